/*
 * Reads a process's per-thread counters from /proc. Sample lists /proc/<pid>/task and, together
 * with a timestamp, adds up each thread's CPU time and context switches. CpuPercent turns two
 * samples of the same process into CPU used as a share of one core.
 */
#include "process_sample.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_process.h"

namespace talvo::bench {

namespace {

namespace fs = std::filesystem;

// CPU time of one thread: the scheduler's figure in ns, or else utime and stime (the 14th
// and 15th fields of stat) in clock ticks.
int64_t CpuNs(const fs::path& task) {
  std::ifstream schedstat(task / "schedstat");
  int64_t ns = 0;
  if (schedstat >> ns)
    return ns;
  std::ifstream stat(task / "stat");
  std::string line;
  std::getline(stat, line);
  // The name in parentheses may contain spaces or ')', so fields are counted from the last ')';
  // the first token after it is field 3.
  const size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos)
    throw BenchError("cannot read " + (task / "stat").string());
  std::istringstream fields(line.substr(nameEnd + 1));
  std::string skipped;
  for (int field = 3; field < 14; ++field) fields >> skipped;
  int64_t utime = 0, stime = 0;
  if (!(fields >> utime >> stime))
    throw BenchError("cannot read " + (task / "stat").string());
  // Ticks are converted to ns: 250 ticks at 100 per second gives 2.5e9.
  return (utime + stime) * 1'000'000'000 / sysconf(_SC_CLK_TCK);
}

int64_t Wakeups(const fs::path& task) {
  std::ifstream status(task / "status");
  std::string key;
  int64_t total = 0;
  int found = 0;
  while (status >> key) {
    int64_t count = 0;
    if ((key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") &&
        status >> count) {
      total += count;
      ++found;
    }
  }
  // Both context-switch lines must be present, or the read fails.
  if (found != 2)
    throw BenchError("cannot read " + (task / "status").string());
  return total;
}

}  // namespace

ProcSample Sample(pid_t pid) {
  ProcSample sample;
  sample.at = NowNs();
  for (const fs::directory_entry& task :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    sample.cpuNs += CpuNs(task.path());
    sample.wakeups += Wakeups(task.path());
  }
  return sample;
}

double CpuPercent(const ProcSample& before, const ProcSample& after) {
  // For example, 6 ms of CPU over a 60 s window gives 0.01.
  return 100.0 * static_cast<double>(after.cpuNs - before.cpuNs) /
         static_cast<double>(after.at - before.at);
}

}  // namespace talvo::bench
