#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/pty_session.h"

namespace talvo::e2e {

// A whole file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Text blank-padded on the right to a record field's width.
inline std::string Padded(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// A steady clock for timing how soon the door ends.
inline int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Answers one prompt once it is on the screen.
inline void Answer(PtySession& door, const std::string& prompt, const std::string& keys) {
  ASSERT_TRUE(door.WaitForText(prompt)) << "waiting for: " << prompt << "\n" << door.Screen();
  door.Send(keys);
}

// From the card type to the confirmation of a two-year order by Visa 4111 1111 1111 1111,
// expiring 12/29, every answer accepted with Enter.
inline void AnswerVisaCardQuestions(PtySession& door) {
  Answer(door, "Type of Card <V>isa or <M>astercard:", "v\r");
  Answer(door, "Enter the Credit Card Number:", "4111 1111 1111 1111\r");
  Answer(door, "The Expiration Date on the Credit Card:", "12/29\r");
  Answer(door, "Which NUMBER are you ordering?", "6\r");
  Answer(door, "Enter Card Number again for Verification:", "4111 1111 1111 1111\r");
  Answer(door, "Is the NAME ON THE CARD the same as you entered above? [Y/n]:", "Y\r");
  Answer(door, "Is everything correct? [Y/n] >", "\r");
  Answer(door, "Are you sure you wish to place this order? [Y/n] >", "\r");
}

// The ORDER.DAT record of that order, for an address as the door stores it (upper case).
inline std::string VisaOrderRecord(const std::string& name, const std::string& street,
                                   const std::string& city, const std::string& state,
                                   const std::string& zip, const std::string& country) {
  return std::string(" \r\n") + "Name ................. " + Padded(name, 35) + "\r\n" +
         "Address .............. " + Padded(street, 35) + "\r\n" + "City/Town/Village .... " +
         Padded(city, 25) + "\r\n" + "State/Province ....... " + Padded(state, 20) + "\r\n" +
         "Zip/Postal Code ...... " + Padded(zip, 10) + "\r\n" + "Country .............. " +
         Padded(country, 25) + "\r\n" + "Type of Card ......... " + Padded("Visa", 10) + "\r\n" +
         "Card Number .......... " + "4111 1111 1111 1111" + "\r\n" + "Expiration Date ...... " +
         "12/29" + "\r\n" + "Subscription Yr(s).... " + Padded("2", 5) + "\r\n" +
         "Total Charged ........ $185.00\r\n";
}

}  // namespace talvo::e2e
