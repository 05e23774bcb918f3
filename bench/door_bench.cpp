// Whole-process benchmark of the door: runs the real binary on ptys, started as a Linux BBS
// starts a stdio door, and prints one markdown table of start latency, idle cost, key echo
// and memory, each figure next to the target it is held against.

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_sample.h"
#include "pty_process.h"
#include "support/door_sys_sample.h"

namespace talvo::bench {
namespace {

namespace fs = std::filesystem;

// The probe is matched against raw bytes, and kCursorReport is what the benchmark writes back each
// time the probe appears.
constexpr const char* kProbe = "\x1b[6n";
constexpr const char* kCursorReport = "\x1b[24;80R";

// These are the defaults for each command-line option. ParseOptions overwrites only the options
// given, and every number must be above 0.
struct Options {
  std::string talvo = "build/talvo";
  // Long enough to take in the line's first refresh, 50-55 s into an idle stretch.
  int idleSeconds = 60;
  // One fleet is started and measured for each entry, in this order. --doors replaces the whole
  // list.
  std::vector<int> doorCounts = {1, 64, 256};
  int starts = 200;
  // These are the keys typed in MeasureEcho, spread round-robin over the fleet.
  int keys = 2000;
  // When empty, main makes a fresh directory under /tmp and removes it at the end. A directory
  // given here is created if needed and kept.
  std::string work;
};

// One line of the printed table. A measure with no target carries "-" as its target and verdict.
struct Row {
  std::string measure;
  int doors;
  std::string median;
  // Either the 99th percentile or the largest value, as the measure's label says.
  std::string tail;
  std::string target;
  std::string verdict;
};

// For example, Fixed(0.12345, 3) gives "0.123" and Fixed(2, 2) gives "2.00".
std::string Fixed(double value, int decimals) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(decimals);
  text << value;
  return text.str();
}

// Nearest-rank percentile.
double Percentile(std::vector<double> values, double percent) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  // The rank is taken on a sorted copy. For 200 values, p99 gives rank 198 (index 197) and p50
  // gives index 99; a single value is returned for any percent.
  const double rank = std::ceil(percent / 100.0 * static_cast<double>(values.size()));
  const size_t index = static_cast<size_t>(std::max(rank, 1.0)) - 1;
  return values[std::min(index, values.size() - 1)];
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double value : values) sum += value;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// A value equal to the limit counts as met.
std::string Verdict(double value, double limit) {
  return value <= limit ? "met" : "MISSED";
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // The stream state is checked after writing, so a failed open and a failed write both end the
  // run with BenchError.
  if (!file)
    throw BenchError("cannot write " + path.string());
}

// A door directory of its own per node, made afresh for every start: the door writes
// DOOR.SYS back and keeps a record of each caller, and a returning caller is shown other
// screens than a first-time one.
fs::path PrepareDoorDir(const fs::path& work, int index) {
  // Index 0 maps to node1 and always to the same directory, so MeasureStarts reuses node1 on every
  // run.
  const fs::path dir = work / ("node" + std::to_string(index + 1));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path doorSys = dir / "DOOR.SYS";
  // The first line of door.cfg is the DOOR.SYS path; StartDoor passes door.cfg to the door on its
  // command line.
  WriteFile(dir / "door.cfg", doorSys.string() + "\n The Orrery BBS\nErik\nSysop\n3\n");
  // Lines of the sample are replaced by index: index 3 takes the node number (node1 gets "1"), and
  // indexes 17 and 18 get fixed values.
  std::vector<std::string> lines = talvo::testing::DoorSysSampleLines();
  lines[3] = std::to_string(index + 1);
  lines[17] = "59940";
  lines[18] = "999";
  WriteFile(doorSys, talvo::testing::JoinedLines(lines, "\r\n"));
  // This path is relative to the benchmark's own working directory; when the file is missing,
  // nothing is copied and no error is raised.
  const fs::path sample = "samples/orrery.frm";
  if (fs::exists(sample))
    fs::copy_file(sample, dir / "orrery.frm");
  return dir;
}

// Returns Start's time taken just before fork. The door runs with its node directory as its
// working directory.
int64_t StartDoor(PtyProcess& door, const Options& options, const fs::path& dir) {
  return Start(door, {options.talvo, (dir / "door.cfg").string(), "/FD"}, dir.string());
}

// One step of the opening screens: wait until expect shows in the door's output, then write reply.
struct Step {
  const char* expect;
  bool ignoreEscapes;
  const char* reply;
};

// The first step compares raw bytes because WithoutEscapes would strip out the probe itself. Later
// steps search escape-free text so that colour codes between words do not break a match. The last
// reply is empty, so WriteAll sends nothing.
const Step kToPrompt[] = {
    {kProbe, false, kCursorReport},
    {"to Continue", true, "\r"},           // welcome screen
    {"to Continue", true, "\r"},           // title screen
    {"number from 00 to 99: ", true, ""},  // the draw's question: the door waits for keys
};

// Drives all doors through the opening screens at once, so no door waits on another for
// its probe reply.
void BringToPrompt(std::vector<PtyProcess>& doors) {
  // For each door, this tracks the index of its next step and when it reached that step, which
  // drives its own 10 s timeout. Every timer starts here, not at the door's launch, so late
  // starters in a large fleet are not penalised.
  const size_t stepCount = std::size(kToPrompt);
  std::vector<size_t> step(doors.size(), 0);
  std::vector<int64_t> stepStart(doors.size(), NowNs());
  size_t atPrompt = 0;
  while (atPrompt < doors.size()) {
    std::vector<pollfd> waiting;
    for (size_t i = 0; i < doors.size(); ++i) {
      if (step[i] == stepCount)
        continue;
      PtyProcess& door = doors[i];
      Drain(door);
      const Step& current = kToPrompt[step[i]];
      // On a match, TakeIfSeen clears everything received so far, so the next step only sees
      // output read after this point.
      if (TakeIfSeen(door, current.expect, current.ignoreEscapes)) {
        WriteAll(door, current.reply);
        stepStart[i] = NowNs();
        // A finished door is counted exactly once and is then skipped, including in the poll set.
        if (++step[i] == stepCount) {
          ++atPrompt;
          continue;
        }
      } else if (door.hungUp) {
        Fail(door, "hung up before showing \"" + Printable(current.expect) + "\"");
      } else if (NowNs() - stepStart[i] > kStepTimeoutNs) {
        Fail(door, "did not show \"" + Printable(current.expect) + "\" within 10 s");
      }
      // Doors still on a step are polled, including one that just advanced. poll returns on any
      // output or after 100 ms, so hang-ups and timeouts are checked at least that often.
      waiting.push_back({door.master, POLLIN, 0});
    }
    if (!waiting.empty())
      poll(waiting.data(), waiting.size(), 100);
  }
}

// /bin/echo measures what this machine charges for fork, exec and a first byte on a pty.
// Subtracting its median from the door's leaves what the door itself adds.
void MeasureStarts(const Options& options, const fs::path& work, std::vector<Row>& rows) {
  std::vector<double> echoMs, doorMs, welcomeMs;
  for (int run = 0; run < options.starts; ++run) {
    PtyProcess echo;
    echo.name = "/bin/echo";
    const int64_t echoStart = Start(echo, {"/bin/echo", "x"}, work.string());
    echoMs.push_back(static_cast<double>(WaitReadable(echo) - echoStart) / 1e6);
    ReapAll({&echo});

    // Node1 is wiped and rebuilt on every run, so all runs begin from the same files.
    const fs::path dir = PrepareDoorDir(work, 0);
    PtyProcess door;
    door.name = "door on node 1";
    const int64_t doorStart = StartDoor(door, options, dir);
    doorMs.push_back(static_cast<double>(WaitReadable(door) - doorStart) / 1e6);
    // As in the first step of kToPrompt, the probe is matched raw. Welcome time counts from the
    // moment the reply was written.
    WaitFor(door, kProbe, false);
    WriteAll(door, kCursorReport);
    const int64_t replied = NowNs();
    WaitFor(door, "to Continue", true);
    welcomeMs.push_back(static_cast<double>(NowNs() - replied) / 1e6);
    // The door is ended while on its welcome screen. ReapAll keeps reading its output until it
    // exits.
    kill(door.pid, SIGTERM);
    ReapAll({&door});
  }
  const double echoMedian = Percentile(echoMs, 50);
  const double doorMedian = Percentile(doorMs, 50);
  const double welcomeMedian = Percentile(welcomeMs, 50);
  rows.push_back({"start to first byte, /bin/echo (ms)", 1, Fixed(echoMedian, 3),
                  Fixed(Percentile(echoMs, 99), 3), "-", "-"});
  rows.push_back({"start to first byte, door (ms)", 1, Fixed(doorMedian, 3),
                  Fixed(Percentile(doorMs, 99), 3), "-", "-"});
  // Only the medians are subtracted, and the 1 ms target applies to that difference, so there is
  // no tail figure.
  rows.push_back({"start to first byte, door minus echo (ms)", 1, Fixed(doorMedian - echoMedian, 3),
                  "-", "median <= 1 ms", Verdict(doorMedian - echoMedian, 1.0)});
  rows.push_back({"welcome after probe reply (ms)", 1, Fixed(welcomeMedian, 3),
                  Fixed(Percentile(welcomeMs, 99), 3), "median <= 50 ms",
                  Verdict(welcomeMedian, 50.0)});
}

// A process that does nothing but sleep in poll() until the next half minute of the clock,
// when an idle door wakes for its status line: what this machine charges any process for
// such a wake, to read the doors' idle figures against.
pid_t StartSleeper() {
  // The child loops until StopSleeper's SIGKILL and never returns from this function.
  const pid_t pid = fork();
  if (pid == 0) {
    for (;;) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      // This is the number of ms to the next multiple of 30 s. At 12.250 s past such a mark it
      // gives (30 - 12) * 1000 - 250 = 17750; exactly on a mark it gives 30000.
      const int64_t ms = (30 - now.tv_sec % 30) * 1000 - now.tv_nsec / 1'000'000;
      poll(nullptr, 0, static_cast<int>(ms));
    }
  }
  if (pid < 0)
    throw BenchError(Errno("fork"));
  // The sleeper is registered so that KillAll ends it if a later step throws.
  TrackChild(pid);
  return pid;
}

// The sleeper is reaped before it is dropped from the child list.
void StopSleeper(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ForgetChild(pid);
}

// The sleeper and every door are sampled before and after the same sleep. Each figure uses its own
// sample timestamps as its window.
void MeasureIdle(std::vector<PtyProcess>& doors, int seconds, std::vector<Row>& rows) {
  // Output left over from the opening screens is read and discarded before the window starts.
  for (PtyProcess& door : doors) {
    Drain(door);
    door.received.clear();
  }
  const pid_t sleeper = StartSleeper();
  const ProcSample sleeperBefore = Sample(sleeper);
  std::vector<ProcSample> before;
  for (const PtyProcess& door : doors) before.push_back(Sample(door.pid));
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  std::vector<double> cpuPercent, wakeupsPerSecond;
  for (size_t i = 0; i < doors.size(); ++i) {
    const ProcSample after = Sample(doors[i].pid);
    // The window is in ns, so wake-ups per second is delta * 1e9 / window; for example, 60 context
    // switches over 60e9 ns gives 1.0.
    const double window = static_cast<double>(after.at - before[i].at);
    cpuPercent.push_back(CpuPercent(before[i], after));
    wakeupsPerSecond.push_back(static_cast<double>(after.wakeups - before[i].wakeups) * 1e9 /
                               window);
  }
  // The sleeper is sampled last, so its window is slightly longer than the doors' but covers the
  // same sleep.
  const double sleeperPercent = CpuPercent(sleeperBefore, Sample(sleeper));
  StopSleeper(sleeper);
  const int count = static_cast<int>(doors.size());
  rows.push_back({"idle CPU of a bare poll() sleeper waking every 30 s, % (control)", count,
                  Fixed(sleeperPercent, 4), "-", "-", "-"});
  rows.push_back({"idle CPU per door, % of a core (mean; max)", count, Fixed(Mean(cpuPercent), 4),
                  Fixed(Max(cpuPercent), 4), "mean <= 0.01 %", Verdict(Mean(cpuPercent), 0.01)});
  rows.push_back({"idle wake-ups per door per s (mean; max)", count,
                  Fixed(Mean(wakeupsPerSecond), 3), Fixed(Max(wakeupsPerSecond), 3), "mean <= 1 /s",
                  Verdict(Mean(wakeupsPerSecond), 1.0)});
}

// Key k goes to door k % n and types the digit '1' + k % 9, so key 10 types "2".
void MeasureEcho(std::vector<PtyProcess>& doors, int keys, std::vector<Row>& rows) {
  for (PtyProcess& door : doors) {
    Drain(door);
    door.received.clear();
  }
  std::vector<double> echoMs;
  for (int key = 0; key < keys; ++key) {
    PtyProcess& door = doors[static_cast<size_t>(key) % doors.size()];
    const std::string digit(1, static_cast<char>('1' + key % 9));
    const int64_t typed = NowNs();
    WriteAll(door, digit);
    // The time from the write to the matching echo is this key's figure.
    WaitFor(door, digit, true);
    echoMs.push_back(static_cast<double>(NowNs() - typed) / 1e6);
    // Each digit is erased again and the "\b \b" echo awaited before the next key. This undoes the
    // digit and consumes its output, so no earlier echo is left to match.
    WriteAll(door, "\b");
    WaitFor(door, "\b \b", true);
  }
  const double median = Percentile(echoMs, 50);
  rows.push_back({"key echo at the prompt (ms)", static_cast<int>(doors.size()), Fixed(median, 3),
                  Fixed(Percentile(echoMs, 99), 3), "median <= 0.3 ms", Verdict(median, 0.3)});
}

// Memory must be measured last because it ends the fleet. The peak resident set comes from the
// rusage that wait4 fills in as ReapAll collects each door.
void MeasureMemory(std::vector<PtyProcess>& doors, std::vector<Row>& rows) {
  std::vector<PtyProcess*> all;
  for (PtyProcess& door : doors) {
    kill(door.pid, SIGTERM);
    all.push_back(&door);
  }
  ReapAll(all);
  std::vector<double> peakMiB;
  for (const PtyProcess& door : doors)
    peakMiB.push_back(static_cast<double>(door.usage.ru_maxrss) / 1024.0);
  const double max = Max(peakMiB);
  rows.push_back({"peak resident set per door, MiB (median; max)", static_cast<int>(doors.size()),
                  Fixed(Percentile(peakMiB, 50), 2), Fixed(max, 2), "max <= 2 MiB",
                  Verdict(max, 2.0)});
}

// Each door gets its own node directory, numbered from 1. Once all reach the prompt, idle, echo
// and memory are measured in that fixed order.
void MeasureFleet(const Options& options, const fs::path& work, int count, std::vector<Row>& rows) {
  std::vector<PtyProcess> doors(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    PtyProcess& door = doors[static_cast<size_t>(i)];
    door.name = "door on node " + std::to_string(i + 1);
    StartDoor(door, options, PrepareDoorDir(work, i));
  }
  BringToPrompt(doors);
  std::cerr << count << " door(s) at the prompt; idle for " << options.idleSeconds << " s\n";
  MeasureIdle(doors, options.idleSeconds, rows);
  MeasureEcho(doors, options.keys, rows);
  MeasureMemory(doors, rows);
}

// Prints the core count and kernel release, then one markdown row per Row in the order the rows
// were measured.
void PrintTable(const std::vector<Row>& rows) {
  utsname system{};
  uname(&system);
  std::cout << "cores: " << std::thread::hardware_concurrency() << "  kernel: " << system.release
            << "\n\n";
  std::cout << "| measure | doors | median | p99 or max | target | verdict |\n";
  std::cout << "|---|---:|---:|---:|---|---|\n";
  for (const Row& row : rows)
    std::cout << "| " << row.measure << " | " << row.doors << " | " << row.median << " | "
              << row.tail << " | " << row.target << " | " << row.verdict << " |\n";
}

[[noreturn]] void Usage() {
  std::cerr << "usage: door_bench [--talvo PATH] [--idle-seconds N] [--doors 1,64,256]\n"
               "                  [--starts N] [--keys N] [--work DIR]\n";
  std::exit(2);
}

// The whole string must be parsed and the value must be above 0. "12x" stops after 2 characters
// and "0" fails the check. Text stoi cannot parse or hold throws and is caught. Each of these ends
// in Usage with exit code 2.
int PositiveNumber(const std::string& text) {
  try {
    size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used == text.size() && value > 0)
      return value;
  } catch (const std::exception&) {
  }
  Usage();
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // Every option takes a value, so an option given last with nothing after it ends in Usage.
    if (i + 1 == argc)
      Usage();
    const std::string value = argv[++i];
    if (name == "--talvo") {
      options.talvo = value;
    } else if (name == "--idle-seconds") {
      options.idleSeconds = PositiveNumber(value);
    } else if (name == "--doors") {
      // The given list replaces the defaults: "1,8" gives {1, 8}, an empty item as in "1,,8" ends
      // in Usage, and an empty value leaves no fleet to measure.
      options.doorCounts.clear();
      std::istringstream list(value);
      std::string count;
      while (std::getline(list, count, ',')) options.doorCounts.push_back(PositiveNumber(count));
    } else if (name == "--starts") {
      options.starts = PositiveNumber(value);
    } else if (name == "--keys") {
      options.keys = PositiveNumber(value);
    } else if (name == "--work") {
      options.work = value;
    } else {
      Usage();
    }
  }
  // The doors run in directories of their own.
  options.talvo = fs::absolute(options.talvo).string();
  // The path is checked once, before any work directory is made.
  if (access(options.talvo.c_str(), X_OK) != 0) {
    std::cerr << "door_bench: " << options.talvo << " is not an executable\n";
    std::exit(2);
  }
  return options;
}

// Hundreds of doors need a pty master each.
void RaiseFileLimit() {
  // The soft limit is raised to the hard one; if either call fails, the run continues with the old
  // limit.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

fs::path MakeWorkDir(const Options& options, bool& made) {
  // made is true only for a temporary directory, and it tells main whether to delete that
  // directory afterwards.
  made = options.work.empty();
  if (!made) {
    fs::create_directories(options.work);
    return fs::absolute(options.work);
  }
  // mkdtemp replaces the X's in place, so pattern holds the new path.
  char pattern[] = "/tmp/talvo-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr)
    throw BenchError(Errno("mkdtemp"));
  return pattern;
}

}  // namespace
}  // namespace talvo::bench

int main(int argc, char** argv) {
  using namespace talvo::bench;
  const Options options = ParseOptions(argc, argv);
  RaiseFileLimit();
  // Doors are measured as a BBS runs them, without a sysop console attached.
  unsetenv("TALVO_SYSOP");
  // These are declared outside try so the cleanup below still reaches the directory after a
  // failure.
  bool madeWork = false;
  fs::path work;
  int exitCode = 0;
  try {
    work = MakeWorkDir(options, madeWork);
    std::vector<Row> rows;
    std::cerr << "start latency: " << options.starts << " runs each of /bin/echo and the door\n";
    MeasureStarts(options, work, rows);
    for (int count : options.doorCounts) MeasureFleet(options, work, count, rows);
    PrintTable(rows);
  } catch (const std::exception& error) {
    std::cerr << "door_bench: " << error.what() << "\n";
    // Children left running by the failed step are killed and reaped.
    KillAll();
    exitCode = 1;
  }
  // A --work directory is kept. Removal errors are ignored so they cannot change the exit code.
  if (madeWork) {
    std::error_code ignored;
    fs::remove_all(work, ignored);
  }
  return exitCode;
}
