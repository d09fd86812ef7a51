#pragma once

#include <string>
#include <vector>

// Whole-process benchmarks: runs a program to its end and reports its wall time and peak memory.
namespace bench {

struct ProcessRun {
  double seconds = 0.0;
  long peakKb = -1;  // peak resident set; -1 when the process failed or exited non-zero
};

// Runs args[0] with args, the extra environment assignments ("NAME=value") added, standard output
// and error sent to /dev/null.
ProcessRun RunProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

}  // namespace bench
