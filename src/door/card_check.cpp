/*
 * Tests a typed card number with the mod-10 check digit rule over 16 places.
 */
#include "door/card_check.h"

#include "door/answers.h"

namespace talvo {

namespace {

constexpr size_t kShortNumberLength = 13;
constexpr size_t kCheckedPlaces = 16;

int PlaceValue(const std::string& digits, size_t place) {
  if (place >= digits.size())
    return 0;
  const char c = digits[place];
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

bool CardNumberIsValid(const std::string& entry) {
  std::string digits;
  for (char c : TrimBlanks(entry)) {
    if (c != ' ' && c != '-')
      digits += c;
  }
  // The leading 0 puts the 13 digits on the places the 16-place rule doubles, and the trailing 00
  // add nothing.
  if (digits.size() == kShortNumberLength)
    digits = "0" + digits + "00";

  // For 4111-1111-1111-1111 the doubled 4 and seven 1s give 22 and the other eight 1s give 8, so
  // the total is 30 and the number passes.
  int total = 0;
  for (size_t place = 0; place < kCheckedPlaces; place += 2) {
    int doubled = PlaceValue(digits, place) * 2;
    if (doubled > 9)
      doubled -= 9;
    total += doubled + PlaceValue(digits, place + 1);
  }
  return total % 10 == 0;
}

}  // namespace talvo
