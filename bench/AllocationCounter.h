#pragma once

#include <cstdint>

#include <benchmark/benchmark.h>

// Allocation counting for the whole bench binary: every operator new, and every malloc, calloc
// and realloc on the calling thread, the mallocs sorted by the code that called them. Nothing is
// counted in sanitizer builds (they bring their own allocator): the counts stay 0 there.
namespace bench {

struct AllocationCounts {
  std::uint64_t news = 0;
  std::uint64_t programMallocs = 0;  // this program, the C and C++ runtimes
  std::uint64_t sdlMallocs = 0;
  std::uint64_t driverMallocs = 0;  // anything else: the GL driver and the X libraries

  AllocationCounts operator-(const AllocationCounts& o) const {
    return {news - o.news, programMallocs - o.programMallocs, sdlMallocs - o.sdlMallocs,
            driverMallocs - o.driverMallocs};
  }
  AllocationCounts& operator+=(const AllocationCounts& o) {
    news += o.news;
    programMallocs += o.programMallocs;
    sdlMallocs += o.sdlMallocs;
    driverMallocs += o.driverMallocs;
    return *this;
  }
  // What a frame of ours is answerable for: operator new anywhere, and malloc from this program,
  // its runtimes and SDL.
  std::uint64_t Ours() const { return news + programMallocs + sdlMallocs; }
};

// Reads where the program and its libraries keep their code, so that mallocs can be sorted by
// caller. Call once before the first window opens (before any other thread runs).
void PrepareAllocationCounting();

// The counts of this thread so far.
AllocationCounts Allocations();

// Prints (to standard error) the call stacks of the next `count` allocations counted on this
// thread: what to look at when a frame should allocate nothing and does. BM_Window_GameFrame
// starts it after its warm-up when BRIKORA_ALLOC_TRACE=count is set.
void TraceNextAllocations(int count);

// Sets allocs_per_frame (AllocationCounts::Ours) and driver_mallocs_per_frame.
void ReportAllocations(benchmark::State& state, const AllocationCounts& counts, std::uint64_t frames);

}  // namespace bench
