/*
 * Replaces malloc, calloc, realloc and operator new and delete for the whole binary with versions
 * that bump a counter of the calling thread and then take memory from glibc. A malloc is sorted by
 * its return address, looked up in a table of code ranges that has to be filled beforehand; until
 * then it lands under Other. operator new bypasses the replaced malloc, so one allocation is not
 * counted both ways. The functions in bench fill the table, arm the stack traces, read the
 * counters and turn counts into per-frame figures.
 */
#include "AllocationCounter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

#include <execinfo.h>
#include <link.h>
#include <unistd.h>

// The counts are plain thread-locals and the sorting a few compares, so benchmarks that do not
// look at them pay next to nothing.
#if !defined(__SANITIZE_ADDRESS__)
#define BRIKORA_COUNT_ALLOCATIONS 1
// NOLINTBEGIN(cppcoreguidelines-no-malloc, cppcoreguidelines-owning-memory): this is the allocator

extern "C" {
void* __libc_malloc(std::size_t size);  // NOLINT: glibc's own allocator, which ours forwards to
void* __libc_calloc(std::size_t count, std::size_t size);  // NOLINT
void* __libc_realloc(void* pointer, std::size_t size);     // NOLINT
}

namespace {

// The values index ThreadCounts::mallocs, so they must stay dense from 0 and match that array's
// size.
enum class Caller : std::uint8_t { Program, Sdl, Other };

struct ThreadCounts {
  std::uint64_t news = 0;
  std::array<std::uint64_t, 3> mallocs{};  // by Caller
};
// Constant-initialised and without a destructor, so a malloc that runs before the dynamic
// initialisers can already count here.
thread_local ThreadCounts t_counts;

struct CodeRange {
  std::uintptr_t low = 0;
  std::uintptr_t high = 0;
  Caller caller = Caller::Other;
};
// Executable segments of the program and of the libraries loaded with it, filled once before
// the first window opens (no other thread runs then) and only read after.
std::array<CodeRange, 64> g_codeRanges{};
std::size_t g_codeRangeCount = 0;

// The leading slash ties each pattern to the start of a file name: /usr/lib/libc.so.6 contains
// "/libc.so" and counts as Program.
Caller CallerOfLibrary(const char* path) {
  if (path == nullptr || *path == '\0') return Caller::Program;  // the executable itself
  const std::string_view name(path);
  if (name.find("/libSDL2") != std::string_view::npos) return Caller::Sdl;
  for (const std::string_view runtime : {"/libc.so", "/libstdc++.so", "/libm.so", "/libgcc_s.so"}) {
    if (name.find(runtime) != std::string_view::npos) return Caller::Program;
  }
  return Caller::Other;
}

void FindCodeRangesOnce() {
  // A filled table is kept, so a second call adds no duplicates; a library loaded after the first
  // call stays out and sorts as Other.
  if (g_codeRangeCount > 0) return;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t /*size*/, void* /*data*/) {
        const Caller caller = CallerOfLibrary(info->dlpi_name);
        // Other is what a failed lookup yields anyway, so its segments need no slot. Returning 0
        // tells dl_iterate_phdr to go on with the next object.
        if (caller == Caller::Other) return 0;
        // A full table drops further segments instead of overflowing; mallocs called from those
        // then count as Other.
        for (int i = 0; i < info->dlpi_phnum && g_codeRangeCount < g_codeRanges.size(); ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
          // p_vaddr is relative to the load address: base 0x70000000 with p_vaddr 0x1000 and
          // p_memsz 0x2000 gives the half-open range 0x70001000 to 0x70003000.
          const std::uintptr_t low = info->dlpi_addr + segment.p_vaddr;
          g_codeRanges[g_codeRangeCount++] = {low, low + segment.p_memsz, caller};
        }
        return 0;
      },
      nullptr);
}

// Stacks of the next t_trace counted allocations; backtrace may allocate itself, hence the guard.
thread_local int t_trace = 0;
thread_local bool t_inTrace = false;
void Trace() {
  if (t_trace <= 0 || t_inTrace) return;
  // An allocation made by backtrace comes back through malloc into Trace; the flag makes that
  // inner call return at once, so it neither recurses nor uses up the budget. Each way out below
  // must clear it again.
  t_inTrace = true;
  --t_trace;
  void* frames[24];
  const int n = backtrace(frames, 24);
  static constexpr char kSeparator[] = "--- allocation\n";
  if (::write(STDERR_FILENO, kSeparator, sizeof(kSeparator) - 1) < 0) {
    t_inTrace = false;
    return;
  }
  backtrace_symbols_fd(frames, n, 2);
  t_inTrace = false;
}
void CountMalloc(const void* returnAddress) {
  const auto at = reinterpret_cast<std::uintptr_t>(returnAddress);
  Caller caller = Caller::Other;
  // Runs on each malloc, so it is a plain scan that allocates nothing and stops at the first range
  // holding the address.
  for (std::size_t i = 0; i < g_codeRangeCount; ++i) {
    if (at >= g_codeRanges[i].low && at < g_codeRanges[i].high) {
      caller = g_codeRanges[i].caller;
      break;
    }
  }
  ++t_counts.mallocs[static_cast<std::size_t>(caller)];
  // Calls sorted as Other are counted but not traced, and they leave the remaining trace budget
  // alone.
  if (caller != Caller::Other) Trace();
}

void* CountedNew(std::size_t size) {
  ++t_counts.news;
  Trace();
  // malloc may answer a size of 0 with null, which would look like a failure here, so 0 asks for
  // one byte.
  void* p = __libc_malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* CountedAlignedNew(std::size_t size, std::align_val_t alignment) {
  ++t_counts.news;
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100 bytes
  // at alignment 64 become 163 / 64 * 64 = 128.
  void* p = std::aligned_alloc(align, (size + align - 1) / align * align);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

// Not inlined into callers in this file: the return address must be the caller's.
extern "C" {
__attribute__((noinline)) void* malloc(std::size_t size) noexcept {
  // The address has to be read here and passed on; read inside CountMalloc it could point into
  // this wrapper and make each caller look like Program.
  CountMalloc(__builtin_return_address(0));
  return __libc_malloc(size);
}
__attribute__((noinline)) void* calloc(std::size_t count, std::size_t size) noexcept {
  CountMalloc(__builtin_return_address(0));
  return __libc_calloc(count, size);
}
__attribute__((noinline)) void* realloc(void* pointer, std::size_t size) noexcept {
  CountMalloc(__builtin_return_address(0));
  return __libc_realloc(pointer, size);
}
}

void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++t_counts.news;
  return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++t_counts.news;
  return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return CountedAlignedNew(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return CountedAlignedNew(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  // The function is noexcept, so a bad_alloc that escaped would end the process; it becomes the
  // null result that nothrow callers test for.
  try {
    return CountedAlignedNew(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return CountedAlignedNew(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
// free is not replaced, and the allocation functions above all draw on glibc's heap, so it fits
// plain, array, sized and aligned deletes alike.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
// NOLINTEND(cppcoreguidelines-no-malloc, cppcoreguidelines-owning-memory)
#endif

namespace bench {

void PrepareAllocationCounting() {
#ifdef BRIKORA_COUNT_ALLOCATIONS
  FindCodeRangesOnce();
#endif
}

void TraceNextAllocations(int count) {
#ifdef BRIKORA_COUNT_ALLOCATIONS
  // Replaces what is left of an earlier budget; 0 or less switches tracing off.
  t_trace = count;
#else
  (void)count;
#endif
}

AllocationCounts Allocations() {
#ifdef BRIKORA_COUNT_ALLOCATIONS
  // A snapshot of running totals that are not reset: take one before and one after the code of
  // interest and subtract them.
  return {t_counts.news, t_counts.mallocs[static_cast<std::size_t>(Caller::Program)],
          t_counts.mallocs[static_cast<std::size_t>(Caller::Sdl)],
          t_counts.mallocs[static_cast<std::size_t>(Caller::Other)]};
#else
  return {};
#endif
}

void ReportAllocations(benchmark::State& state, const AllocationCounts& counts, std::uint64_t frames) {
  const auto perFrame = [frames](std::uint64_t n) {
    // Zero frames divide by 1, which keeps the counter finite; 30 allocations over 60 frames
    // report 0.5.
    return static_cast<double>(n) / static_cast<double>(std::max<std::uint64_t>(frames, 1));
  };
  state.counters["allocs_per_frame"] = perFrame(counts.Ours());
  state.counters["driver_mallocs_per_frame"] = perFrame(counts.driverMallocs);
}

}  // namespace bench
