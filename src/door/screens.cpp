/*
 * Builds the two opening screens. Every line is sent through ShowLine with its own colour and the
 * same Nl and Ctr style. Both screens share ShowArt: the first block, then the subtitle, then the
 * second block. The two screens differ only in the blanks put before the subtitle. ShowWelcome
 * ends with its own pause, while ShowTitle leaves the pause to its caller.
 */
#include "door/screens.h"

#include <string>

#include "frame/press_enter.h"
#include "term/line_ends.h"
#include "term/show_text.h"

namespace talvo {

namespace {

// Both arrays have this many rows, and ShowArt's loops walk every row of each.
constexpr int kArtRows = 6;

// "ORR" and "ERY" in code page 437 box-drawing characters, each row 31 wide.
constexpr const char* kFirstBlock[kArtRows] = {
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB  \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB  "
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
    "\xBA \xDA\xC4\xC4\xC4\xBF \xBA  \xBA \xDA\xC4\xC4\xC4\xBF \xBA  \xBA \xDA\xC4\xC4\xC4\xBF "
    "\xBA",
    "\xBA \xB3   \xB3 \xBA  \xBA \xC0\xC4\xC4\xC4\xD9 \xBA  \xBA \xC0\xC4\xC4\xC4\xD9 \xBA",
    "\xBA \xB3   \xB3 \xBA  \xBA \xC9\xCD\xBB \xC9\xCD\xBC  \xBA \xC9\xCD\xBB \xC9\xCD\xBC",
    "\xBA \xC0\xC4\xC4\xC4\xD9 \xBA  \xBA \xBA \xBA \xC8\xCD\xBB  \xBA \xBA \xBA \xC8\xCD\xBB",
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC  \xC8\xCD\xBC \xC8\xCD\xCD\xCD\xBC  \xC8\xCD\xBC "
    "\xC8\xCD\xCD\xCD\xBC",
};

// Printed after the subtitle, so the subtitle line sits between the two blocks.
constexpr const char* kSecondBlock[kArtRows] = {
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB  \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB  \xC9\xCD\xBB"
    "   \xC9\xCD\xBB",
    "\xBA \xC9\xCD\xCD\xCD\xCD\xCD\xBC  \xBA \xDA\xC4\xC4\xC4\xBF \xBA  \xBA \xC8\xBB \xC9\xBC "
    "\xBA",
    "\xBA \xC8\xCD\xCD\xCD\xCD\xBB   \xBA \xC0\xC4\xC4\xC4\xD9 \xBA  \xC8\xBB \xC8\xCD\xBC "
    "\xC9\xBC",
    "\xBA \xC9\xCD\xCD\xCD\xCD\xBC   \xBA \xC9\xCD\xBB \xC9\xCD\xBC   \xC8\xBB   \xC9\xBC ",
    "\xBA \xC8\xCD\xCD\xCD\xCD\xCD\xBB  \xBA \xBA \xBA \xC8\xCD\xBB    \xBA   \xBA  ",
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC  \xC8\xCD\xBC \xC8\xCD\xCD\xCD\xBC    \xC8\xCD\xCD\xCD"
    "\xBC  ",
};

constexpr char kSubtitle[] = "The Magazine of BBSes and Online Life";
// These blanks become part of the subtitle's text: 24 + 37 = 61 characters go to ShowText on the
// welcome screen, and 25 + 37 = 62 on the title screen.
constexpr int kWelcomeSubtitleIndent = 24;
constexpr int kTitleSubtitleIndent = 25;

// The text goes out as given, blanks included, with the colour and the Nl and Ctr style.
void ShowLine(Call& call, const std::string& text, int colour) {
  ShowText(call.term, text, TextStyle(colour).Nl().Ctr());
}

// The art rows are shown in colour 12 and the subtitle in colour 11.
void ShowArt(Call& call, int subtitleIndent) {
  for (const char* row : kFirstBlock) ShowLine(call, row, 12);
  ShowLine(call, std::string(subtitleIndent, ' ') + kSubtitle, 11);
  for (const char* row : kSecondBlock) ShowLine(call, row, 12);
}

}  // namespace

void ShowWelcome(Call& call) {
  ShowLine(call, "Welcome to the Orrery Subscription Door where you can attempt to win", 11);
  ShowLine(call, "a FREE Subscription. If you don't WIN, then you could order a subscription", 11);
  // The trailing blanks are part of the text handed to ShowText.
  ShowLine(call, "while you are online using your Visa or MC for only $30.00.               ", 11);
  ShowArt(call, kWelcomeSubtitleIndent);
  ShowLine(call, "Published monthly with topics of interest to people who frequent Bulletin", 11);
  ShowLine(call, "Board Systems. In it, you will find interesting columns such as: Internet", 11);
  ShowLine(call, "made Easy, Commerical Services, BBS Reviews, Shareware Reviews plus more.", 11);
  PressEnter(call);
}

// Shows no pause of its own: RunDoor calls PressEnter right after this.
void ShowTitle(Call& call) {
  ShowArt(call, kTitleSubtitleIndent);
  NewLines(call.term, 1);
  // This differs from ShowLine's style in colour 15 and the added Mk(). The braces in both strings
  // below go to ShowText as they stand.
  const TextStyle closing = TextStyle(15).Nl().Ctr().Mk();
  ShowText(call.term, " The {Object{ now is to pick a {TWO DIGIT{ number and see if", closing);
  ShowText(call.term, " if matches what the computer comes up with.. if it does, {YOU WIN{!",
           closing);
}

}  // namespace talvo
