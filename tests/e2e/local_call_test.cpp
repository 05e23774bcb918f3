/*
 * End-to-end tests run the door binary in its local mode on a pseudo-terminal and type replies the
 * way someone at the keyboard would. Each test gets a fresh temporary directory from SetUp as the
 * door's working directory, and TearDown removes it. The order test plays through the welcome
 * screen, the number game, the menu, the address prompts and the card prompts, then checks the
 * ORDER.DAT record and its permission bits. The quit test leaves at the menu and checks that no
 * ORDER.DAT exists.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/e2e_helpers.h"
#include "e2e/pty_session.h"

namespace talvo::e2e {
namespace {

class LocalCall : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the created directory's path; a
    // failure ends the test before any door starts.
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + directory_).c_str()); }

  std::string directory_;
};

TEST_F(LocalCall, PaidOrderTypedAtTheKeyboardIsRecordedAndTheCallEndsCleanly) {
  PtySession door({TALVO_BINARY, "local"}, directory_);

  ASSERT_TRUE(door.WaitForText("Welcome to the Orrery Subscription Door")) << door.Screen();
  // The screen may arrive in several reads; the status rows are the last to come.
  ASSERT_TRUE(door.WaitForText("HOME=Help")) << door.Screen();
  // Rows are 1-based, so rows 24 and 25 are the last two rows of the default 25-row screen.
  EXPECT_NE(door.Row(24).find("Talvo Ver 5.4"), std::string::npos) << door.Row(24);
  EXPECT_NE(door.Row(25).find("HOME=Help"), std::string::npos) << door.Row(25);
  // find gives a 0-based index, so 59 means the text starts in column 60 counting from 1.
  EXPECT_EQ(door.Row(25).find("HOME=Help"), 59u);  // column 60

  Answer(door, "Press <ENTER> to Continue", "\r");
  Answer(door, "pick a TWO DIGIT number and see if", "\r");
  Answer(door, "Please pick a TWO DIGIT number from 00 to 99:", "99\r");
  // An empty reply only waits for this message and types nothing.
  Answer(door, "Sorry, you did not pick the winning number!", "");
  Answer(door, "Please make your selection?", "1\r");
  Answer(door, "Your Name Please?", "John Smith\r");
  Answer(door, "Your Street Address?", "12 Main Street\r");
  Answer(door, "Your City/Town/Village?", "Springfield\r");
  Answer(door, "Your State/Province?", "IL\r");
  // A four-digit code is typed on purpose: it draws the "Answer is required" notice, Enter
  // dismisses it, and the prompt repeats for the full 62704.
  Answer(door, "Your Zip/Postal Code?", "6270\r");
  Answer(door, "Answer is required.. PRESS [Q] to Return to BBS", "\r");
  Answer(door, "Your Zip/Postal Code?", "62704\r");
  Answer(door, "Your Country?", "USA\r");
  Answer(door, "Type of Card <V>isa or <M>astercard:", "v\r");
  Answer(door, "Enter the Credit Card Number:", "4111 1111 1111 1111\r");
  Answer(door, "Card number is Valid, you may continue.", "");
  Answer(door, "The Expiration Date on the Credit Card:", "12/29\r");
  // The blanks around 6 check that they are accepted around the number.
  Answer(door, "Which NUMBER are you ordering?", " 6 \r");
  Answer(door, "Enter Card Number again for Verification:", "4111 1111 1111 1111\r");
  Answer(door, "Is the NAME ON THE CARD the same as you entered above? [Y/n]:", "Y\r");
  Answer(door, "Is everything correct? [Y/n] >", "");
  EXPECT_TRUE(door.WaitForText(" 8. Card Number...... 4111 1111 1111 1111")) << door.Screen();
  door.Send("\r");
  Answer(door, "Are you sure you wish to place this order? [Y/n] >", "\r");
  Answer(door, "Thank you for your order!", "");
  Answer(door, "Press <ENTER> to Continue", "\r");

  EXPECT_EQ(door.WaitExit(), 0);
  EXPECT_NE(door.Screen().find("Returning you to DOS"), std::string::npos) << door.Screen();

  // The names were typed in mixed case but are expected in capitals in the record.
  EXPECT_EQ(ReadFile(directory_ + "/ORDER.DAT"),
            VisaOrderRecord("JOHN SMITH", "12 MAIN STREET", "SPRINGFIELD", "IL", "62704", "USA"));
  struct stat info {};
  ASSERT_EQ(stat((directory_ + "/ORDER.DAT").c_str(), &info), 0);
  // Masking with 0777 keeps only the permission bits; 0600 is read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LocalCall, QuitAtTheMenuWritesNothing) {
  // Upper-case LOCAL, where the first test used lower case, so both spellings reach the same menu.
  PtySession door({TALVO_BINARY, "LOCAL"}, directory_);
  Answer(door, "Press <ENTER> to Continue", "\r");
  Answer(door, "pick a TWO DIGIT number and see if", "\r");
  Answer(door, "Please pick a TWO DIGIT number from 00 to 99:", "99\r");
  Answer(door, "Please make your selection?", "q\r");
  EXPECT_EQ(door.WaitExit(), 0);
  EXPECT_NE(door.Screen().find("Returning you to DOS"), std::string::npos) << door.Screen();
  // access returns non-zero when no ORDER.DAT exists.
  EXPECT_NE(access((directory_ + "/ORDER.DAT").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace talvo::e2e
