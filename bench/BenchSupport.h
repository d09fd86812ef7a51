#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

// Small helpers shared by the benchmarks: a private scratch directory and timers that let two
// sides of a ratio take turns, so that load from the rest of the machine hits both alike.
namespace bench {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brikora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  bool Ok() const { return !m_path.empty(); }
  const std::filesystem::path& Path() const { return m_path; }
  std::string String() const { return m_path.string(); }

 private:
  std::filesystem::path m_path;
};

template <class F>
double SecondsOf(F&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Samples of one side of a comparison; the best and the median of the turns are reported.
class Samples {
 public:
  void Add(double value) { m_values.push_back(value); }
  double Best() const {
    return m_values.empty() ? std::numeric_limits<double>::quiet_NaN()
                            : *std::min_element(m_values.begin(), m_values.end());
  }
  double Median() const {
    if (m_values.empty()) return std::numeric_limits<double>::quiet_NaN();
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
  }

 private:
  std::vector<double> m_values;
};

}  // namespace bench
