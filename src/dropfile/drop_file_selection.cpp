#include "dropfile/drop_file_selection.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "dropfile/text_file.h"

namespace talvo {

namespace {

// The last count characters, or the whole text when it is shorter.
std::string LastCharacters(const std::string& text, size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

bool Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

}  // namespace

DropFileFormat SelectDropFileFormat(const std::string& dropFilePath) {
  const std::string path = UpperCaseLetters(dropFilePath);
  struct NameTest {
    size_t length;
    const char* name;  // nullptr: "DORINFO" anywhere in those last characters
    DropFileFormat format;
  };
  // The order matters: the first test that holds wins.
  static const NameTest kTests[] = {
      {11, "PCBOARD.SYS", kPcboardSys},   {9, "USERS.SYS", kUsersSys},
      {8, "DOOR.SYS", kDoorSys},          {12, "CALLINFO.BBS", kCallinfoBbs},
      {12, nullptr, kDorinfoDef},         {11, "SFDOORS.DAT", kSfdoorsDat},
      {12, "USERINFO.DAT", kUserinfoDat}, {10, "GTUSER.BBS", kGtuserBbs},
      {10, "TRIBBS.SYS", kTribbsSys},
  };
  for (const NameTest& test : kTests) {
    const std::string end = LastCharacters(path, test.length);
    const bool holds = test.name ? end == test.name : end.find("DORINFO") != std::string::npos;
    if (holds)
      return test.format;
  }
  return kNoDropFile;
}

std::string FindDropFile(const std::string& dropFilePath) {
  if (dropFilePath.empty() || Exists(dropFilePath))
    return dropFilePath;
  const size_t slash = dropFilePath.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : dropFilePath.substr(0, slash + 1);
  const std::string wanted = UpperCaseLetters(dropFilePath.substr(directory.size()));
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(
      opendir(directory.empty() ? "." : directory.c_str()), closedir);
  if (!listing)
    return dropFilePath;
  // Several spellings of the name may lie there; the first in byte order is taken, so the
  // choice does not depend on the order the directory lists them in.
  std::string found;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (UpperCaseLetters(name) == wanted && (found.empty() || name < found))
      found = name;
  }
  return found.empty() ? dropFilePath : directory + found;
}

int DropFileLocation(DropFileFormat format) {
  switch (format) {
    case kCallinfoBbs:
      return 20;
    case kDoorSys:
      return 30;
    case kDorinfoDef:
      return 40;
    case kGtuserBbs:
      return 45;
    case kPcboardSys:
      return 50;
    case kTribbsSys:
      return 73;
    case kUserinfoDat:
      return 75;
    case kSfdoorsDat:
      return 120;
    default:
      return 0;
  }
}

int DropFileWriteLocation(DropFileFormat format) {
  return DropFileLocation(format) + 1;
}

}  // namespace talvo
