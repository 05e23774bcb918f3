// Whole-process benchmark of the door: runs the real binary on ptys, started as a Linux BBS
// starts a stdio door, and prints one markdown table of start latency, idle cost, key echo
// and memory, each figure next to the target it is held against.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/door_sys_sample.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kStepTimeoutNs = 10'000'000'000;
constexpr const char* kProbe = "\x1b[6n";
constexpr const char* kCursorReport = "\x1b[24;80R";

struct Options {
  std::string talvo = "build/talvo";
  // Long enough to take in the line's first refresh, 50-55 s into an idle stretch.
  int idleSeconds = 60;
  std::vector<int> doorCounts = {1, 64, 256};
  int starts = 200;
  int keys = 2000;
  std::string work;
};

struct BenchError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PtyProcess {
  std::string name;
  pid_t pid = -1;
  int master = -1;
  std::string received;
  bool hungUp = false;
  bool reaped = false;
  rusage usage{};
};

struct Row {
  std::string measure;
  int doors;
  std::string median;
  std::string tail;
  std::string target;
  std::string verdict;
};

// Every child not yet reaped, so an error can still kill them all.
std::vector<pid_t> liveChildren;

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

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

std::string Verdict(double value, double limit) {
  return value <= limit ? "met" : "MISSED";
}

// The door colours nearly everything it writes, and colour changes carry digits of their
// own, so text is looked for with the escape sequences taken out.
std::string WithoutEscapes(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') {
      text += bytes[i];
    } else if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) ++i;
    } else {
      ++i;
    }
  }
  return text;
}

std::string Printable(const std::string& bytes) {
  const size_t shown = 240;
  const std::string tail = bytes.size() > shown ? bytes.substr(bytes.size() - shown) : bytes;
  std::string text;
  for (unsigned char byte : tail) {
    if (byte == 0x1b) {
      text += "\\e";
    } else if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    }
  }
  return text;
}

[[noreturn]] void Fail(const PtyProcess& p, const std::string& what) {
  throw BenchError(p.name + " " + what + "; last bytes it wrote: \"" + Printable(p.received) +
                   "\"");
}

void OpenPty(PtyProcess& p, int& slave) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  // A BBS hands its door a raw line: no echo or line editing by the tty itself.
  termios raw{};
  cfmakeraw(&raw);
  cfsetspeed(&raw, B115200);
  if (openpty(&p.master, &slave, nullptr, &raw, &size) != 0)
    throw BenchError(Errno("openpty"));
  fcntl(p.master, F_SETFD, FD_CLOEXEC);
  fcntl(p.master, F_SETFL, fcntl(p.master, F_GETFL) | O_NONBLOCK);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
}

// Starts argv on the slave as its controlling terminal; returns the time just before fork.
int64_t Spawn(PtyProcess& p, int slave, const std::vector<std::string>& argv,
              const std::string& dir) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int64_t start = NowNs();
  p.pid = fork();
  if (p.pid == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (chdir(dir.c_str()) == 0)
      execv(args[0], args.data());
    _exit(127);
  }
  close(slave);
  if (p.pid < 0)
    throw BenchError(Errno("fork"));
  liveChildren.push_back(p.pid);
  return start;
}

int64_t Start(PtyProcess& p, const std::vector<std::string>& argv, const std::string& dir) {
  int slave = -1;
  OpenPty(p, slave);
  return Spawn(p, slave, argv, dir);
}

void Drain(PtyProcess& p) {
  char buffer[4096];
  while (!p.hungUp) {
    const ssize_t count = read(p.master, buffer, sizeof buffer);
    if (count > 0) {
      p.received.append(buffer, static_cast<size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && errno == EAGAIN) {
      return;
    } else {
      p.hungUp = true;  // EIO: every slave descriptor is closed
    }
  }
}

void WriteAll(PtyProcess& p, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count = write(p.master, bytes.data() + sent, bytes.size() - sent);
    if (count > 0) {
      sent += static_cast<size_t>(count);
    } else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd out{p.master, POLLOUT, 0};
      poll(&out, 1, 10);
    } else {
      Fail(p, Errno("could not be written to"));
    }
  }
}

// True when the text has arrived; what was received so far is then used up, so the next
// wait looks only at later output.
bool TakeIfSeen(PtyProcess& p, const std::string& text, bool ignoreEscapes) {
  const std::string& seen = ignoreEscapes ? WithoutEscapes(p.received) : p.received;
  if (seen.find(text) == std::string::npos)
    return false;
  p.received.clear();
  return true;
}

int64_t WaitReadable(PtyProcess& p) {
  pollfd in{p.master, POLLIN, 0};
  const int ready = poll(&in, 1, static_cast<int>(kStepTimeoutNs / 1'000'000));
  const int64_t now = NowNs();
  if (ready <= 0)
    Fail(p, "wrote nothing within 10 s");
  return now;
}

void WaitFor(PtyProcess& p, const std::string& text, bool ignoreEscapes) {
  const int64_t deadline = NowNs() + kStepTimeoutNs;
  for (;;) {
    Drain(p);
    if (TakeIfSeen(p, text, ignoreEscapes))
      return;
    if (p.hungUp)
      Fail(p, "hung up before showing \"" + Printable(text) + "\"");
    const int64_t left = deadline - NowNs();
    if (left <= 0)
      Fail(p, "did not show \"" + Printable(text) + "\" within 10 s");
    pollfd in{p.master, POLLIN, 0};
    poll(&in, 1, static_cast<int>(left / 1'000'000) + 1);
  }
}

// Waits for every process to end, reading their output meanwhile so none blocks writing.
void ReapAll(const std::vector<PtyProcess*>& processes) {
  const int64_t deadline = NowNs() + kStepTimeoutNs;
  for (;;) {
    std::vector<pollfd> open;
    for (PtyProcess* p : processes) {
      if (p->reaped)
        continue;
      Drain(*p);
      int status = 0;
      if (wait4(p->pid, &status, WNOHANG, &p->usage) == p->pid) {
        p->reaped = true;
        liveChildren.erase(std::find(liveChildren.begin(), liveChildren.end(), p->pid));
        close(p->master);
        continue;
      }
      if (NowNs() > deadline)
        Fail(*p, "did not end within 10 s");
      open.push_back({p->hungUp ? -1 : p->master, POLLIN, 0});
    }
    if (open.empty())
      return;
    poll(open.data(), open.size(), 2);
  }
}

void KillAll() {
  for (pid_t pid : liveChildren) kill(pid, SIGKILL);
  for (pid_t pid : liveChildren) waitpid(pid, nullptr, 0);
  liveChildren.clear();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file)
    throw BenchError("cannot write " + path.string());
}

// A door directory of its own per node, made afresh for every start: the door writes
// DOOR.SYS back and keeps a record of each caller, and a returning caller is shown other
// screens than a first-time one.
fs::path PrepareDoorDir(const fs::path& work, int index) {
  const fs::path dir = work / ("node" + std::to_string(index + 1));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path doorSys = dir / "DOOR.SYS";
  WriteFile(dir / "door.cfg", doorSys.string() + "\n The Orrery BBS\nErik\nSysop\n3\n");
  std::vector<std::string> lines = talvo::testing::DoorSysSampleLines();
  lines[3] = std::to_string(index + 1);
  lines[17] = "59940";
  lines[18] = "999";
  WriteFile(doorSys, talvo::testing::JoinedLines(lines, "\r\n"));
  const fs::path sample = "samples/orrery.frm";
  if (fs::exists(sample))
    fs::copy_file(sample, dir / "orrery.frm");
  return dir;
}

int64_t StartDoor(PtyProcess& door, const Options& options, const fs::path& dir) {
  return Start(door, {options.talvo, (dir / "door.cfg").string(), "/FD"}, dir.string());
}

struct Step {
  const char* expect;
  bool ignoreEscapes;
  const char* reply;
};

const Step kToPrompt[] = {
    {kProbe, false, kCursorReport},
    {"to Continue", true, "\r"},           // welcome screen
    {"to Continue", true, "\r"},           // title screen
    {"number from 00 to 99: ", true, ""},  // the draw's question: the door waits for keys
};

// Drives all doors through the opening screens at once, so no door waits on another for
// its probe reply.
void BringToPrompt(std::vector<PtyProcess>& doors) {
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
      if (TakeIfSeen(door, current.expect, current.ignoreEscapes)) {
        WriteAll(door, current.reply);
        stepStart[i] = NowNs();
        if (++step[i] == stepCount) {
          ++atPrompt;
          continue;
        }
      } else if (door.hungUp) {
        Fail(door, "hung up before showing \"" + Printable(current.expect) + "\"");
      } else if (NowNs() - stepStart[i] > kStepTimeoutNs) {
        Fail(door, "did not show \"" + Printable(current.expect) + "\" within 10 s");
      }
      waiting.push_back({door.master, POLLIN, 0});
    }
    if (!waiting.empty())
      poll(waiting.data(), waiting.size(), 100);
  }
}

void MeasureStarts(const Options& options, const fs::path& work, std::vector<Row>& rows) {
  std::vector<double> echoMs, doorMs, welcomeMs;
  for (int run = 0; run < options.starts; ++run) {
    PtyProcess echo;
    echo.name = "/bin/echo";
    const int64_t echoStart = Start(echo, {"/bin/echo", "x"}, work.string());
    echoMs.push_back(static_cast<double>(WaitReadable(echo) - echoStart) / 1e6);
    ReapAll({&echo});

    const fs::path dir = PrepareDoorDir(work, 0);
    PtyProcess door;
    door.name = "door on node 1";
    const int64_t doorStart = StartDoor(door, options, dir);
    doorMs.push_back(static_cast<double>(WaitReadable(door) - doorStart) / 1e6);
    WaitFor(door, kProbe, false);
    WriteAll(door, kCursorReport);
    const int64_t replied = NowNs();
    WaitFor(door, "to Continue", true);
    welcomeMs.push_back(static_cast<double>(NowNs() - replied) / 1e6);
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
  rows.push_back({"start to first byte, door minus echo (ms)", 1, Fixed(doorMedian - echoMedian, 3),
                  "-", "median <= 1 ms", Verdict(doorMedian - echoMedian, 1.0)});
  rows.push_back({"welcome after probe reply (ms)", 1, Fixed(welcomeMedian, 3),
                  Fixed(Percentile(welcomeMs, 99), 3), "median <= 50 ms",
                  Verdict(welcomeMedian, 50.0)});
}

struct ProcSample {
  int64_t at = 0;
  int64_t cpuNs = 0;
  int64_t wakeups = 0;
};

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
  const size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos)
    throw BenchError("cannot read " + (task / "stat").string());
  std::istringstream fields(line.substr(nameEnd + 1));
  std::string skipped;
  for (int field = 3; field < 14; ++field) fields >> skipped;
  int64_t utime = 0, stime = 0;
  if (!(fields >> utime >> stime))
    throw BenchError("cannot read " + (task / "stat").string());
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
  if (found != 2)
    throw BenchError("cannot read " + (task / "status").string());
  return total;
}

// Summed over the process's threads, since each thread sleeps and wakes on its own.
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

// A process that does nothing but sleep in poll() until the next half minute of the clock,
// when an idle door wakes for its status line: what this machine charges any process for
// such a wake, to read the doors' idle figures against.
pid_t StartSleeper() {
  const pid_t pid = fork();
  if (pid == 0) {
    for (;;) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      const int64_t ms = (30 - now.tv_sec % 30) * 1000 - now.tv_nsec / 1'000'000;
      poll(nullptr, 0, static_cast<int>(ms));
    }
  }
  if (pid < 0)
    throw BenchError(Errno("fork"));
  liveChildren.push_back(pid);
  return pid;
}

void StopSleeper(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  liveChildren.erase(std::find(liveChildren.begin(), liveChildren.end(), pid));
}

double CpuPercent(const ProcSample& before, const ProcSample& after) {
  return 100.0 * static_cast<double>(after.cpuNs - before.cpuNs) /
         static_cast<double>(after.at - before.at);
}

void MeasureIdle(std::vector<PtyProcess>& doors, int seconds, std::vector<Row>& rows) {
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
    const double window = static_cast<double>(after.at - before[i].at);
    cpuPercent.push_back(CpuPercent(before[i], after));
    wakeupsPerSecond.push_back(static_cast<double>(after.wakeups - before[i].wakeups) * 1e9 /
                               window);
  }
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
    WaitFor(door, digit, true);
    echoMs.push_back(static_cast<double>(NowNs() - typed) / 1e6);
    WriteAll(door, "\b");
    WaitFor(door, "\b \b", true);
  }
  const double median = Percentile(echoMs, 50);
  rows.push_back({"key echo at the prompt (ms)", static_cast<int>(doors.size()), Fixed(median, 3),
                  Fixed(Percentile(echoMs, 99), 3), "median <= 0.3 ms", Verdict(median, 0.3)});
}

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
    if (i + 1 == argc)
      Usage();
    const std::string value = argv[++i];
    if (name == "--talvo") {
      options.talvo = value;
    } else if (name == "--idle-seconds") {
      options.idleSeconds = PositiveNumber(value);
    } else if (name == "--doors") {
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
  if (access(options.talvo.c_str(), X_OK) != 0) {
    std::cerr << "door_bench: " << options.talvo << " is not an executable\n";
    std::exit(2);
  }
  return options;
}

// Hundreds of doors need a pty master each.
void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

fs::path MakeWorkDir(const Options& options, bool& made) {
  made = options.work.empty();
  if (!made) {
    fs::create_directories(options.work);
    return fs::absolute(options.work);
  }
  char pattern[] = "/tmp/talvo-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr)
    throw BenchError(Errno("mkdtemp"));
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  RaiseFileLimit();
  // Doors are measured as a BBS runs them, without a sysop console attached.
  unsetenv("TALVO_SYSOP");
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
    KillAll();
    exitCode = 1;
  }
  if (madeWork) {
    std::error_code ignored;
    fs::remove_all(work, ignored);
  }
  return exitCode;
}
