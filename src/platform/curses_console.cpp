/*
 * Draws the door's screen images on the sysop's terminal through ncursesw and reads its keys,
 * while keeping a curses-free way to give the terminal back. The constructor sets the character
 * locale, saves the terminal modes, opens the curses screen and precomputes the byte sequence that
 * leaves it; only then does it mark the terminal as held. RestoreTerminal uses those file-scope
 * values from atexit or signal handlers. Present draws only cells that differ from shown_, and
 * RedrawAll forces every cell. ReadKey turns curses input into keys through decoder_, queues them
 * in waiting_, and sets held_ so the epoll descriptor from PollFd stays readable while keys wait.
 */
#include "platform/curses_console.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <sys/epoll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/cp437.h"

namespace talvo {
namespace {

// What RestoreTerminal needs, kept where a signal handler may read it.
volatile std::sig_atomic_t holdingTerminal = 0;
int terminalInputFd = STDIN_FILENO;
int terminalOutputFd = STDOUT_FILENO;
struct termios modesFound;
char leaveSequence[512];
std::size_t leaveSequenceLength = 0;

constexpr int kEscapeDelayMs = 25;
constexpr short kCursesColourOfPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                        COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Colour pair 0 cannot be changed and stands for the PC's normal light grey on black, so the
// pair of a colour combination counts from there: the 8x8 combinations fit the 64 pairs of
// the smallest colour terminals.
short PairOf(int foreground, int background, int foregrounds) {
  // Foreground 7 on background 0 gives (7^7)+0 = 0, the fixed pair. Bright white on blue with 16
  // foregrounds gives (15^7)+16*1 = 24, and the largest, foreground 8 on background 7, gives
  // 15+112 = 127, below 128.
  return static_cast<short>((foreground ^ 7) + foregrounds * background);
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Only the character type: the door's number formatting must stay in the C locale. Box
// drawing needs a UTF-8 terminal; one without a UTF-8 locale set is still taken to be one.
void ChooseCharacterLocale() {
  // The empty name takes LC_CTYPE from the environment; C.UTF-8 is tried only when that codeset is
  // not "UTF-8".
  std::setlocale(LC_CTYPE, "");
  if (!LocaleIsUtf8())
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

// A terminfo string without its padding ("$<5>"), which only a terminal driver honours.
std::string CapabilityWithoutPadding(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr gives null for an absent capability and (char*)-1 for a name that is not a string
  // capability; either gives an empty text.
  if (value == nullptr || value == reinterpret_cast<char*>(-1))
    return {};
  std::string text;
  for (const char* p = value; *p != '\0'; ++p) {
    // "\E[H$<5>" becomes "\E[H"; a "$<" without a closing '>' is kept as typed.
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    text += *p;
  }
  return text;
}

// Precomputed, since a signal handler may not ask terminfo.
void PrepareLeaveSequence() {
  std::string sequence;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    sequence += CapabilityWithoutPadding(name);
  }
  // A sequence longer than the 512-byte buffer is cut at 512 bytes.
  leaveSequenceLength = std::min(sequence.size(), sizeof leaveSequence);
  std::memcpy(leaveSequence, sequence.data(), leaveSequenceLength);
}

void WriteFully(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, data, length);
    if (written < 0 && errno == EINTR)
      continue;
    // A failed or zero write gives up, since a signal handler has no way to report it.
    if (written <= 0)
      return;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

void RestoreAndReraise(int signalNumber) {
  const int savedErrno = errno;
  CursesConsole::RestoreTerminal();
  // The handler was reset to the default on entry, so this ends the process as it would have.
  std::raise(signalNumber);
  errno = savedErrno;
}

}  // namespace

CursesConsole::CursesConsole() {
  ChooseCharacterLocale();
  // The modes are saved before newterm changes them, so RestoreTerminal puts back those found at
  // start.
  if (tcgetattr(terminalInputFd, &modesFound) != 0) {
    throw std::runtime_error("the sysop console needs a terminal on standard input");
  }
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr)
    throw std::runtime_error("curses does not know this terminal");
  // holdingTerminal is still 0 here, so RestoreTerminal does nothing for a console that failed to
  // start.
  if (CapabilityWithoutPadding("cup").empty()) {
    endwin();
    delscreen(screen_);
    throw std::runtime_error("this terminal cannot place the cursor");
  }
  PrepareLeaveSequence();
  // Set only once the leave sequence is ready, so a handler never writes a half-built one.
  holdingTerminal = 1;

  // Raw mode makes Ctrl-C a key; nodelay makes wget_wch return ERR at once instead of waiting,
  // which ReadKey relies on.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);
  StartColours();

  // The set holds the keyboard and held_, so it is readable when either is.
  pollFd_ = epoll_create1(EPOLL_CLOEXEC);
  for (int fd : {terminalInputFd, held_.Fd()}) {
    struct epoll_event event {};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(pollFd_, EPOLL_CTL_ADD, fd, &event);
  }
}

CursesConsole::~CursesConsole() {
  // After Suspend, endwin has already run and holdingTerminal is already 0.
  if (!suspended_) {
    holdingTerminal = 0;
    endwin();
  }
  delscreen(screen_);
  close(pollFd_);
}

void CursesConsole::StartColours() {
  if (!has_colors() || start_color() != OK)
    return;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  // Sixteen foregrounds need 16 colours and 128 pairs; otherwise eight need 8 colours and 64
  // pairs, and with less colourMode_ stays kNone.
  const int foregrounds = (COLORS >= 16 && COLOR_PAIRS >= 16 * 8) ? 16 : 8;
  if (COLORS < 8 || COLOR_PAIRS < foregrounds * 8)
    return;
  colourMode_ = foregrounds == 16 ? ColourMode::kSixteen : ColourMode::kEight;
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
      const short pair = PairOf(foreground, background, foregrounds);
      if (pair == 0)
        continue;
      // PC colours 8-15 map to the curses colour 8 higher, e.g. 9 gives COLOR_BLUE+8.
      const short bright = (foreground & 8) ? 8 : 0;
      init_pair(pair, static_cast<short>(kCursesColourOfPc[foreground & 7] + bright),
                kCursesColourOfPc[background]);
    }
  }
}

void CursesConsole::DrawCell(int row, int column, uint16_t cell) {
  // Low byte is the code page 437 character, high byte the PC attribute: bits 0-3 foreground, 4-6
  // background, 7 blink. 0x1F41 is 'A', white (15) on blue (1).
  const int attribute = cell >> 8;
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  attr_t look = (attribute & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  switch (colourMode_) {
    case ColourMode::kSixteen:
      pair = PairOf(foreground, background, 16);
      break;
    case ColourMode::kEight:
      // With eight colours, the bright half of the foreground shows as bold.
      pair = PairOf(foreground & 7, background, 8);
      if (foreground & 8)
        look |= A_BOLD;
      break;
    case ColourMode::kNone:
      if (foreground & 8)
        look |= A_BOLD;
      // Without colour, any non-black background shows as reverse video.
      if (background != 0)
        look |= A_REVERSE;
      break;
  }
  const wchar_t text[] = {static_cast<wchar_t>(Cp437ToUnicode(cell & 0xFF)), L'\0'};
  cchar_t shown;
  setcchar(&shown, text, look, pair, nullptr);
  // The bottom right cell reports an error because the cursor cannot wrap; it is drawn all the
  // same.
  mvwadd_wch(stdscr, row, column, &shown);
}

void CursesConsole::DrawSizeNotice(int line) {
  const std::string notice = " 80x25 is needed to see everything (this terminal is " +
                             std::to_string(COLS) + "x" + std::to_string(LINES) + ") ";
  wmove(stdscr, line, 0);
  wclrtoeol(stdscr);
  wattr_set(stdscr, A_REVERSE, 0, nullptr);
  waddnstr(stdscr, notice.c_str(), std::min(COLS, static_cast<int>(notice.size())));
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

void CursesConsole::PlaceCursor(const ScreenImage& image, int rows, int columns) {
  // The image counts rows and columns from 1; curses counts from 0.
  const int row = image.cursorRow - 1;
  const int column = image.cursorColumn - 1;
  const bool fits = row >= 0 && row < rows && column >= 0 && column < columns;
  if (image.cursorVisible && fits) {
    curs_set(1);
    wmove(stdscr, row, column);
  } else {
    curs_set(0);
  }
}

void CursesConsole::Present(const ScreenImage& image) {
  const bool tooSmall = LINES < ScreenImage::kRows || COLS < ScreenImage::kColumns;
  // When the terminal is too small its last line carries the notice instead of a row.
  const int rows = std::min(ScreenImage::kRows, tooSmall ? LINES - 1 : LINES);
  const int columns = std::min(ScreenImage::kColumns, COLS);
  if (everythingStale_)
    werase(stdscr);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int index = row * ScreenImage::kColumns + column;
      if (everythingStale_ || image.cells[index] != shown_.cells[index]) {
        DrawCell(row, column, image.cells[index]);
      }
    }
  }
  // The notice is drawn only after werase; later frames leave it alone because rows stop above it.
  if (tooSmall && everythingStale_ && LINES > 0)
    DrawSizeNotice(LINES - 1);
  PlaceCursor(image, rows, columns);
  wrefresh(stdscr);
  // The whole image is kept, including cells that did not fit, so a redraw after a resize can show
  // them.
  shown_ = image;
  everythingStale_ = false;
}

void CursesConsole::RedrawAll() {
  everythingStale_ = true;
  clearok(stdscr, TRUE);
  Present(shown_);
}

std::string CursesConsole::ReadKey() {
  while (waiting_.empty()) {
    wint_t character = 0;
    const int kind = wget_wch(stdscr, &character);
    if (kind == ERR) {
      // ERR means no input now; the decoder may still complete a key from bytes it held, such as a
      // lone ESC.
      std::string alone = decoder_.InputDrained();
      if (alone.empty())
        return {};
      waiting_.push_back(alone);
    } else if (kind == KEY_CODE_YES && character == KEY_RESIZE) {
      RedrawAll();
    } else {
      const CursesInput input{kind == KEY_CODE_YES, static_cast<int>(character)};
      for (std::string& key : decoder_.Take(input)) waiting_.push_back(std::move(key));
    }
  }
  std::string key = std::move(waiting_.front());
  waiting_.pop_front();
  // Keeps PollFd readable while decoded keys wait, since the terminal itself may have no input
  // left.
  held_.Set(!waiting_.empty());
  return key;
}

void CursesConsole::FlushKeyboard() {
  flushinp();
  waiting_.clear();
  // Clearing the decoder keeps a half-read sequence from joining later bytes.
  decoder_.Reset();
  held_.Set(!waiting_.empty());
}

void CursesConsole::Bell() {
  beep();
}

void CursesConsole::Suspend() {
  if (suspended_)
    return;
  // def_prog_mode saves curses' modes for Resume; the flag is cleared before endwin so a handler
  // does not restore twice.
  def_prog_mode();
  holdingTerminal = 0;
  endwin();
  suspended_ = true;
}

void CursesConsole::Resume() {
  if (!suspended_)
    return;
  suspended_ = false;
  reset_prog_mode();
  holdingTerminal = 1;
  // The terminal may have been changed while suspended, so every cell is drawn again.
  RedrawAll();
}

int CursesConsole::PollFd() const {
  return pollFd_;
}

void CursesConsole::RestoreTerminal() {
  if (!holdingTerminal)
    return;
  // Cleared before writing, so a later call from atexit after a handled signal does nothing.
  holdingTerminal = 0;
  WriteFully(terminalOutputFd, leaveSequence, leaveSequenceLength);
  tcsetattr(terminalInputFd, TCSANOW, &modesFound);
}

void InstallTerminalRestoreHandlers() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  std::atexit(CursesConsole::RestoreTerminal);
  for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    // A signal ignored when the door started keeps being ignored.
    if (current.sa_handler == SIG_IGN)
      continue;
    struct sigaction action {};
    action.sa_handler = RestoreAndReraise;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND puts the default action back on entry, which lets the raise in the handler end
    // the process.
    action.sa_flags = SA_RESETHAND;
    sigaction(signalNumber, &action, nullptr);
  }
}

std::unique_ptr<SysopConsole> OpenSysopConsole() {
  const char* term = std::getenv("TERM");
  const bool onTerminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  // Any std::runtime_error from the constructor drops through to the NullConsole below.
  if (onTerminal && term != nullptr && *term != '\0') {
    try {
      return std::make_unique<CursesConsole>();
    } catch (const std::runtime_error&) {
      // Falls through to the console without a screen.
    }
  }
  return std::make_unique<NullConsole>();
}

}  // namespace talvo
