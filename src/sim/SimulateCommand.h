#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace brikora::sim {

// `brikora simulate`: plays the real game headless under one or more policies and writes a CSV,
// a chart and a one-line summary. Several policies run as parallel processes of the same
// program (the game's controller is process-wide), each writing its part; this process merges
// them. Every option is checked before anything runs: a usage error is status 2, an output or
// folder that cannot be used status 1, each with one "error:" line.
class SimulateCommand {
 public:
  // Adds the subcommand and its options to `cli`.
  explicit SimulateCommand(CLI::App& cli);

  // The command line named the subcommand.
  bool Chosen() const;
  // Runs it after a successful parse; returns the exit status.
  int Run();

 private:
  int RunWorker();
  int RunParent();
  // Checks everything before a run; the exit status of the first problem (after its error
  // line), or 0.
  int Check();

  CLI::App* m_command = nullptr;
  double m_hours = 1.0;
  std::string m_policyList = "greedy";
  std::vector<std::string> m_policies;
  std::uint64_t m_seed = 1;
  int m_taps = 5;
  std::string m_fromDir;
  std::string m_absences;
  std::string m_clock;
  std::string m_csvPath;
  std::string m_plotPath;
  std::string m_plotSize = "1200x900";
  int m_plotWidth = 1200;
  int m_plotHeight = 900;
  std::string m_recordPath;
  std::string m_assetDirOption;
  std::string m_assetDir;
  // A worker: one policy in this process, its rows to m_partPath, its progress on stdout.
  bool m_worker = false;
  std::string m_partPath;
  std::string m_dataDir;
};

}  // namespace brikora::sim
