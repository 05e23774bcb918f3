// What /proc tells of a process's CPU time and wake-ups.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace talvo::bench {

struct ProcSample {
  int64_t at = 0;
  int64_t cpuNs = 0;
  int64_t wakeups = 0;
};

// Summed over the process's threads, since each thread sleeps and wakes on its own.
ProcSample Sample(pid_t pid);
// CPU time between two samples as a percentage of one core.
double CpuPercent(const ProcSample& before, const ProcSample& after);

}  // namespace talvo::bench
