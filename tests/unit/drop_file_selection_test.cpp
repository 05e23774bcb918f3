/*
 * Pins down three things: how a drop-file path maps to a format, which location each format's
 * reader reports for a missing file, and how FindDropFile settles a name against the files
 * actually present. The first two tests are table checks that never touch the disk. The fixture
 * tests create files by relative name and compare the spelling FindDropFile hands back.
 */
#include "dropfile/drop_file_selection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/call_end_helpers.h"

namespace talvo::testing {
namespace {

// Only the end of the path decides, in any letter case. A longer name such as DOOR32.SYS, a suffix
// after the name, a trailing slash or an empty path all give kNoDropFile.
TEST(DropFileSelection, TheFirstNameTestThatHoldsOnThePathsEndWins) {
  const std::vector<std::pair<std::string, DropFileFormat>> cases = {
      {"/bbs/node1/DOOR.SYS", kDoorSys},
      {"/bbs/node1/door.sys", kDoorSys},
      {"DOOR.SYS", kDoorSys},
      {"/bbs/PCBOARD.SYS", kPcboardSys},
      {"/bbs/USERS.SYS", kUsersSys},
      {"/bbs/pcb/users.sys", kUsersSys},
      {"/bbs/CALLINFO.BBS", kCallinfoBbs},
      {"/bbs/DORINFO1.DEF", kDorinfoDef},
      {"/bbs/DORINFO2.DEF", kDorinfoDef},
      {"/bbs/dorinfoa.def", kDorinfoDef},
      {"/bbs/DORINFO/x", kDorinfoDef},
      {"/bbs/DORINFO/data.def", kNoDropFile},
      {"/bbs/SFDOORS.DAT", kSfdoorsDat},
      {"/bbs/USERINFO.DAT", kUserinfoDat},
      {"/bbs/GTUSER.BBS", kGtuserBbs},
      {"/bbs/TRIBBS.SYS", kTribbsSys},
      {"/bbs/DOOR32.SYS", kNoDropFile},
      {"/bbs/DOOR.SYS.bak", kNoDropFile},
      {"/bbs/DOOR.SYS/", kNoDropFile},
      {"", kNoDropFile},
  };
  for (const auto& [path, format] : cases) EXPECT_EQ(SelectDropFileFormat(path), format) << path;
}

TEST(DropFileSelection, EachReaderHasItsLocationForAMissingFile) {
  const std::vector<std::pair<DropFileFormat, int>> cases = {
      {kCallinfoBbs, 20}, {kDoorSys, 30},   {kDorinfoDef, 40},  {kGtuserBbs, 45},
      {kPcboardSys, 50},  {kTribbsSys, 73}, {kUserinfoDat, 75}, {kSfdoorsDat, 120},
      {kUsersSys, 0},     {kNoDropFile, 0},
  };
  for (const auto& [format, location] : cases)
    EXPECT_EQ(DropFileLocation(format), location) << format;
}

class DropFileSelectionOnDisk : public ::testing::Test {
 protected:
  // Each touched file holds one short CRLF line, so it exists and is not empty.
  void Touch(const std::string& name) { std::ofstream(name) << "COM1:\r\n"; }
  ScratchDirectory scratch;
};

TEST_F(DropFileSelectionOnDisk, TheNameIsFoundInAnyCaseInItsDirectory) {
  std::filesystem::create_directory("Node1");
  Touch("Node1/door.sys");
  EXPECT_EQ(FindDropFile("Node1/DOOR.SYS"), "Node1/door.sys");
  EXPECT_EQ(FindDropFile("Node1/door.sys"), "Node1/door.sys");
  // The directory part is taken as written. No node1 exists beside Node1, so the path comes back
  // unchanged, as it does when no spelling of the name exists at all.
  EXPECT_EQ(FindDropFile("node1/DOOR.SYS"), "node1/DOOR.SYS");
  EXPECT_EQ(FindDropFile("Node1/DORINFO1.DEF"), "Node1/DORINFO1.DEF");

  const std::string absolute = std::filesystem::current_path().string() + "/Node1/";
  EXPECT_EQ(FindDropFile(absolute + "Door.Sys"), absolute + "door.sys");

  Touch("Door.Sys");
  EXPECT_EQ(FindDropFile("DOOR.SYS"), "Door.Sys");
}

TEST_F(DropFileSelectionOnDisk, TheExactNameWinsAndSeveralSpellingsGiveTheFirstInByteOrder) {
  Touch("door.sys");
  Touch("Door.sys");
  EXPECT_EQ(FindDropFile("door.sys"), "door.sys");
  // Byte order puts 'D' (0x44) before 'd' (0x64), so Door.sys is the first case-folded match for
  // DOOR.SYS.
  EXPECT_EQ(FindDropFile("DOOR.SYS"), "Door.sys");
}

}  // namespace
}  // namespace talvo::testing
