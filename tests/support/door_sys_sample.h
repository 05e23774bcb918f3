#pragma once

#include <string>
#include <vector>

namespace talvo::testing {

// The 52 lines of a DOOR.SYS as a Linux BBS writes it for a caller on node 2.
inline std::vector<std::string> DoorSysSampleLines() {
  return {
      "COM1:",              // 1 port
      "57600",              // 2 speed
      "8",                  // 3 data bits
      "2",                  // 4 node
      "115200",             // 5 locked rate
      "Y",                  // 6 screen
      "N",                  // 7 printer
      "Y",                  // 8 page bell
      "Y",                  // 9 caller alarm
      "Maria Lindqvist",    // 10 name
      "Uppsala, Sweden",    // 11 city
      "018-555-0142",       // 12 home phone
      "018-555-0199",       // 13 data phone
      "SECRET",             // 14 password
      "60",                 // 15 security
      "132",                // 16 times on
      "05/30/26",           // 17 last call
      "2700",               // 18 seconds left
      "45",                 // 19 minutes left
      "GR",                 // 20 graphics
      "24",                 // 21 page length
      "N",                  // 22 expert
      "1,2,7",              // 23 conferences
      "7",                  // 24 conference exited
      "01/01/99",           // 25 expiration
      "88",                 // 26 record number
      "Z",                  // 27 protocol
      "14",                 // 28 uploads
      "203",                // 29 downloads
      "512",                // 30 K today
      "8192",               // 31 K a day
      "04/12/81",           // 32 birth date
      "/sbbs/data/",        // 33 main directory
      "/sbbs/ctrl/",        // 34 general directory
      "Erik Sysop",         // 35 sysop
      "Mia",                // 36 alias
      "02:30",              // 37 event
      "Y",                  // 38 error corrected
      "N",                  // 39 ANSI NG
      "Y",                  // 40 record locking
      "7",                  // 41 default colour
      "0",                  // 42 time credits
      "05/29/26",           // 43 last scan
      "11:58",              // 44 logon time
      "20:14",              // 45 last call time
      "999",                // 46 files a day
      "1",                  // 47 files today
      "3100",               // 48 K up
      "48211",              // 49 K down
      "Reads every issue",  // 50 comment
      "9",                  // 51 doors
      "57",                 // 52 messages
  };
}

// Lines joined with a line end after each.
inline std::string JoinedLines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

}  // namespace talvo::testing
