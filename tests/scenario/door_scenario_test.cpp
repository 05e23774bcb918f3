/*
 * Drives the whole door through local calls: every answer is typed at the fake console in advance,
 * then the tests check the screen rows and the bytes of ORDER.DAT. RunCall queues the keys, runs
 * RunDoor with a draw source that defaults to a fixed digit 4, and returns the ending code.
 * ExpectEndedByTheDoor then checks that every key was used, that no keyboard timeout happened and
 * that the local goodbye appeared. Each test builds its key stream from shared fragments for a
 * lost draw, a paid address and a Visa card, and inspects the files the call leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "door/run_door.h"
#include "support/door_support.h"

namespace talvo::testing {
namespace {

// Answers in the order the door asks, each ended with ENTER; "" is ENTER alone.
std::string Answers(std::initializer_list<const char*> answers) {
  // Each answer gets a carriage return, so {"", "", "99"} becomes "\r\r99\r": two bare ENTERs,
  // then 99 followed by ENTER.
  std::string keys;
  for (const char* answer : answers) keys += std::string(answer) + "\r";
  return keys;
}

// The expected record lines pad each value to a fixed width, and the tests spell out the padding
// with this helper: Blanks(3) is three spaces.
std::string Blanks(size_t count) {
  return std::string(count, ' ');
}

// Welcome pause, title pause, then a pick that the draw of 4s can never match.
const std::string kLosingStart = Answers({"", "", "99"});

// Shared answers for a paid order after a lost draw: the menu choice 1, then name, street, city,
// state, zip and country.
const std::string kPaidAddress =
    Answers({"1", "John Smith", "12 Main Street", "Springfield", "IL", "62704", "USA"});

// The expected order record for kPaidAddress up to the country line, which each test adds itself.
// It starts with a space line, then each value is upper-cased and padded: name and street to 35
// characters (JOHN SMITH 10 + 25), city to 25, state to 20 and zip to 10.
const std::string kPaidAddressLines =
    std::string(" \r\n") + "Name ................. JOHN SMITH" + Blanks(25) + "\r\n" +
    "Address .............. 12 MAIN STREET" + Blanks(21) + "\r\n" +
    "City/Town/Village .... SPRINGFIELD" + Blanks(14) + "\r\n" + "State/Province ....... IL" +
    Blanks(18) + "\r\n" + "Zip/Postal Code ...... 62704" + Blanks(5) + "\r\n";

// Card type, number, expiry, plan, the number again, name on card.
const std::string kVisaCard =
    Answers({"v", "4111 1111 1111 1111", "12/29", " 6 ", "4111 1111 1111 1111", "Y"});

// Combines gtest's Test with CallFixture, whose call, console and LocalRow the helpers below use.
struct DoorScenario : ::testing::Test, CallFixture {
  // Types the keys at the sysop's keyboard and runs a local call to its end.
  int RunCall(const std::string& keys, UniformSource draw = FixedDigit(4)) {
    // The keys are queued before the door runs, so the door reads them in order as if they had
    // been typed. Any keys it never reads stay queued, and ExpectEndedByTheDoor reports them.
    console.Type(keys);
    // EndingCode catches the end of the call and yields its exit code. The default FixedDigit(4)
    // draw makes the pick 44 a win and 99 a loss, and a test can move in another source.
    return EndingCode([&] { RunDoor(call, {"LOCAL"}, std::move(draw)); });
  }
  // Joins local rows 1 to 23, each followed by a newline, for searching and for failure messages.
  std::string Screen() const {
    std::string text;
    for (int row = 1; row <= 23; ++row) text += LocalRow(row) + "\n";
    return text;
  }
  // Searches the whole 23-row screen at once, so a match may come from any row.
  bool OnScreen(const std::string& text) const { return Screen().find(text) != std::string::npos; }
  // The call ended on the door's own path: every key was taken where it was meant, and no
  // watch of the frame had to end a call waiting for more.
  void ExpectEndedByTheDoor() const {
    // A leftover key means a prompt the test expected was never reached, or the call ended earlier
    // than planned.
    EXPECT_TRUE(console.keys.empty()) << console.keys.size() << " keys left\n" << Screen();
    // A keyboard timeout would mean the door waited for keys the test never gave. A local call
    // must show the local goodbye, not the remote "Thank you for using".
    EXPECT_FALSE(OnScreen("Keyboard timeout")) << Screen();
    EXPECT_TRUE(OnScreen("Returning you to DOS")) << Screen();
    EXPECT_FALSE(OnScreen("Thank you for using")) << Screen();
  }

  // Scratch area for the files the door writes during each test.
  ScratchDirectory directory;
};

// With the draw of 4s the pick 44 wins. After the ENTER that follows it, the prize claim asks
// name, street, city, state, zip and country, and the final empty answer takes the default Y at
// the review.
TEST_F(DoorScenario, WonDrawRecordsAPrizeClaimAfterASixItemReview) {
  const int exitCode = RunCall(
      Answers({"", "", "44", "", "Ann Lee", "1 Elm Road", "Bergen", "V", "N-5003", "Norway", ""}));
  EXPECT_EQ(exitCode, 0);
  ExpectEndedByTheDoor();

  // The review lists country as item 5 on row 8 and zip as item 6 on row 9, the reverse of the
  // order in which they were asked.
  EXPECT_EQ(LocalRow(2), "Let's see if I have the correct information.");
  EXPECT_EQ(LocalRow(4), " 1. Name............. ANN LEE");
  EXPECT_EQ(LocalRow(8), " 5. Country.......... NORWAY");
  EXPECT_EQ(LocalRow(9), " 6. Zip/Postal CODE.. N-5003");
  EXPECT_EQ(LocalRow(10), "");
  EXPECT_EQ(LocalRow(11), "Is everything correct? [Y/n] >");

  // A prize record holds the address block, including country, padded like a paid one, then two
  // fixed lines about the prize, and no card lines.
  const std::string expected =
      std::string(" \r\n") + "Name ................. ANN LEE" + Blanks(28) + "\r\n" +
      "Address .............. 1 ELM ROAD" + Blanks(25) + "\r\n" + "City/Town/Village .... BERGEN" +
      Blanks(19) + "\r\n" + "State/Province ....... V" + Blanks(19) + "\r\n" +
      "Zip/Postal Code ...... N-5003" + Blanks(4) + "\r\n" + "Country .............. NORWAY" +
      Blanks(19) + "\r\n" +
      "This caller has won a FREE SUBSCRIPTION to the Orrery. Please send\r\n"
      "this file as soon as possible to the Halvard Media BBS at (555) 014-2390.\r\n";
  EXPECT_EQ(FileBytes("ORDER.DAT"), expected);
}

// A losing pick leads to the menu, where q leaves the door before any order file is created.
TEST_F(DoorScenario, LostDrawThenQuitAtTheMenuWritesNothing) {
  EXPECT_EQ(RunCall(kLosingStart + Answers({"q"})), 0);
  ExpectEndedByTheDoor();
  EXPECT_FALSE(FileExists("ORDER.DAT"));
}

// The four-digit zip 6270 is not kept. The empty answer after it is used up before 62704 is asked
// for again, as the recorded zip shows.
TEST_F(DoorScenario, PaidOrderIsRecordedByteForByte) {
  const std::string keys = kLosingStart +
                           Answers({"1", "John Smith", "12 Main Street", "Springfield", "IL",
                                    "6270", "", "62704", "USA"}) +
                           kVisaCard + Answers({"", "", ""});
  EXPECT_EQ(RunCall(keys), 0);
  ExpectEndedByTheDoor();
  EXPECT_TRUE(OnScreen("Thank you for your order!")) << Screen();

  // The plan answer " 6 " from kVisaCard, surrounding spaces included, is recorded as 2 years with
  // a total of $185.00.
  const std::string expected = kPaidAddressLines + "Country .............. USA" + Blanks(22) +
                               "\r\n" + "Type of Card ......... Visa" + Blanks(6) + "\r\n" +
                               "Card Number .......... 4111 1111 1111 1111\r\n" +
                               "Expiration Date ...... 12/29\r\n" + "Subscription Yr(s).... 2" +
                               Blanks(4) + "\r\n" + "Total Charged ........ $185.00\r\n";
  EXPECT_EQ(FileBytes("ORDER.DAT"), expected);
}

// Q typed at the street question, right after the name Jo, ends the call at once; the door still
// takes its own ending path.
TEST_F(DoorScenario, QuitAtAnswerRequiredEndsAtOnceWithNothingWritten) {
  EXPECT_EQ(RunCall(kLosingStart + Answers({"1", "Jo", "Q"})), 0);
  ExpectEndedByTheDoor();
  EXPECT_FALSE(FileExists("ORDER.DAT"));
}

// The n answers the confirmation, so the call goes back to the BBS without the thank-you line and
// without ORDER.DAT.
TEST_F(DoorScenario, NoAtTheConfirmationWritesNothing) {
  EXPECT_EQ(RunCall(kLosingStart + kPaidAddress + kVisaCard + Answers({"", "n", ""})), 0);
  ExpectEndedByTheDoor();
  EXPECT_TRUE(OnScreen("Returning you to the BBS..")) << Screen();
  EXPECT_FALSE(OnScreen("Thank you for your order!")) << Screen();
  EXPECT_FALSE(FileExists("ORDER.DAT"));
}

TEST_F(DoorScenario, ReviewChangesAskTheirOwnQuestion) {
  // 5 is the country and 6 the zip; 8 checks a new card number without a second entry.
  const std::string keys = kLosingStart + kPaidAddress + kVisaCard +
                           Answers({"n", "5", "Canada", "n", "6", "K1A 0B1", "n", "8",
                                    "5105 1051 0510 5100", "", "", ""});
  EXPECT_EQ(RunCall(keys), 0);
  ExpectEndedByTheDoor();
  // Only the changed lines are checked, and they carry the same padding as first entries: CANADA
  // gets 19 blanks and K1A 0B1 gets 3, filling 25 and 10 characters.
  const std::string record = FileBytes("ORDER.DAT");
  EXPECT_NE(record.find("Country .............. CANADA" + Blanks(19) + "\r\n"), std::string::npos)
      << record;
  EXPECT_NE(record.find("Zip/Postal Code ...... K1A 0B1" + Blanks(3) + "\r\n"), std::string::npos)
      << record;
  EXPECT_NE(record.find("Card Number .......... 5105 1051 0510 5100\r\n"), std::string::npos)
      << record;
}

// In the six-item prize review, each of 7, 8, 9, 12, 0 and x is refused and the item is asked for
// again until 5 is chosen. The test passes only if every one of those keys is used up.
TEST_F(DoorScenario, PrizeClaimReviewRefusesTheCardItems) {
  const std::string keys =
      Answers({"",  "",  "44", "",  "Ann Lee", "1 Elm Road", "Bergen", "V", "N-5003", "Norway",
               "n", "7", "8",  "9", "12",      "0",          "x",      "5", "Sweden", ""});
  EXPECT_EQ(RunCall(keys), 0);
  ExpectEndedByTheDoor();
  const std::string record = FileBytes("ORDER.DAT");
  EXPECT_NE(record.find("Country .............. SWEDEN" + Blanks(19) + "\r\n"), std::string::npos)
      << record;
  // Nine CR LF pairs: the space line, six address lines and the two prize lines, so no card line
  // was added.
  EXPECT_EQ(Occurrences(record, "\r\n"), 9u);
}

// The number ending in 2 fails the card check. The ENTER after it dismisses the failure, the
// questions restart at the card type, and only the second card, a MasterCard on plan 1, reaches
// the record.
TEST_F(DoorScenario, FailedCardCheckRunsTheCardQuestionsAgainFromTheType) {
  const std::string keys =
      kLosingStart + kPaidAddress + Answers({"v", "4111 1111 1111 1112", ""}) +
      Answers({"m", "5105105105105100", "08/28", "1", "5105105105105100", "Y"}) +
      Answers({"", "", ""});
  EXPECT_EQ(RunCall(keys), 0);
  ExpectEndedByTheDoor();
  const std::string record = FileBytes("ORDER.DAT");
  // The record from the card type onward: the card number typed without spaces is padded with 3
  // blanks to the 19 characters of a spaced number, and plan 1 records 1 year at $30.00.
  const std::string card = record.substr(record.find("Type of Card"));
  EXPECT_EQ(card,
            "Type of Card ......... MasterCard\r\n"
            "Card Number .......... 5105105105105100   \r\n"
            "Expiration Date ...... 08/28\r\n"
            "Subscription Yr(s).... 1    \r\n"
            "Total Charged ........ $30.00\r\n");
}

// The second entry differs from the first by its dashes, so the two entries do not match. The N
// that follows ends the order with the refusal message and no file.
TEST_F(DoorScenario, DifferingCardEntriesDeclinedEndWithNothingWritten) {
  const std::string keys =
      kLosingStart + kPaidAddress +
      Answers({"v", "4111111111111111", "12/29", "2", "4111-1111-1111-1111", "N"});
  EXPECT_EQ(RunCall(keys), 0);
  ExpectEndedByTheDoor();
  EXPECT_TRUE(OnScreen("Thanks for the thought.....")) << Screen();
  EXPECT_FALSE(FileExists("ORDER.DAT"));
}

TEST_F(DoorScenario, UnusableCardTypeFromTheReviewRunsAllCardQuestionsThenTheReviewAgain) {
  // After the card questions the review comes back: N and Q there record the order at once,
  // without the confirmation.
  const std::string keys =
      kLosingStart + kPaidAddress + kVisaCard + Answers({"n", "7", "Visa", ""}) +
      Answers({"m", "5105105105105100", "01/30", "3", "5105105105105100", "N", "Card Holder"}) +
      Answers({"n", "q"});
  // Choosing item 7 and typing Visa at the card-type prompt is not accepted, so every card
  // question runs again. The N at the name-on-card question leads to a holder name that replaces
  // the name line of the record, and plan 3 records $50.00.
  EXPECT_EQ(RunCall(keys), 0);
  ExpectEndedByTheDoor();
  EXPECT_FALSE(OnScreen("Thank you for your order!")) << Screen();
  const std::string record = FileBytes("ORDER.DAT");
  EXPECT_NE(record.find("Name ................. CARD HOLDER" + Blanks(24) + "\r\n"),
            std::string::npos)
      << record;
  EXPECT_NE(record.find("Type of Card ......... MasterCard\r\n"), std::string::npos) << record;
  EXPECT_NE(record.find("Total Charged ........ $50.00\r\n"), std::string::npos) << record;
}

// A directory named ORDER.DAT makes opening the order file fail. The error trap shows the access
// error on row 20, ends with code 2 and starts LINTEL.ERR with error 75.
TEST_F(DoorScenario, OrderFileThatCannotBeWrittenEndsInTheErrorTrap) {
  std::filesystem::create_directory("ORDER.DAT");
  const int exitCode = RunCall(
      Answers({"", "", "44", "", "Ann Lee", "1 Elm Road", "Bergen", "V", "N-5003", "Norway", ""}));
  EXPECT_EQ(exitCode, 2);
  EXPECT_NE(LocalRow(20).find("Path/File access error"), std::string::npos) << Screen();
  EXPECT_EQ(FileBytes("LINTEL.ERR").rfind("Lintel: ERROR #  75 ", 0), 0u)
      << FileBytes("LINTEL.ERR");
}

}  // namespace
}  // namespace talvo::testing
