/*
 * Asks the six address questions and handles refused answers. Each question repeats until its
 * answer is longer than its shortestRefused length. The accepted answer is stored upper-cased and
 * fitted to its field's width. After each refusal, AnswerRequired lets the caller quit the call
 * instead.
 */
#include "door/questions.h"

#include <string>

#include "door/answers.h"
#include "frame/door_end.h"
#include "term/line_ends.h"

namespace talvo {

namespace {

struct AddressQuestion {
  const char* text;
  // An answer must be longer than this, blanks included.
  size_t shortestRefused;
  size_t width;
};

constexpr AddressQuestion kName{"Your Name Please? ", 2, kNameWidth};
constexpr AddressQuestion kStreet{"Your Street Address? ", 2, kStreetWidth};
constexpr AddressQuestion kCity{"Your City/Town/Village? ", 2, kCityWidth};
constexpr AddressQuestion kState{"Your State/Province? ", 0, kStateWidth};
constexpr AddressQuestion kZip{"Your Zip/Postal Code? ", 4, kZipWidth};
constexpr AddressQuestion kCountry{"Your Country? ", 0, kCountryWidth};

void AskAddressItem(Door& door, const AddressQuestion& question, std::string& field) {
  while (true) {
    const std::string answer = Ask(door.call, question.text, TextStyle(15).Bell());
    // The length counts blanks: zip's limit of 4 refuses "1234" and takes "12345", and a limit of
    // 0 takes any non-empty answer.
    if (answer.size() > question.shortestRefused) {
      // An answer longer than the field is cut, so a 40-character name keeps its first 35.
      field = FitToWidth(UpperCaseLetters(answer), question.width);
      return;
    }
    AnswerRequired(door);
  }
}

}  // namespace

void AnswerRequired(Door& door) {
  Terminal& term = door.call.term;
  NewLines(term, 1);
  ShowText(term, "Answer is required.. PRESS [Q] to Return to BBS", TextStyle(12).Nl());
  const std::string answer =
      Ask(door.call, "or ANY other key to re-enter the information. ", TextStyle(12));
  // q quits as well; any other answer, an empty one included, returns to the question.
  if (UpperCaseLetters(answer) == "Q") {
    // Marked first so that nothing of the half-entered order is recorded.
    door.state.OrderStatus = OrderRecording::kNothingMore;
    DoorEnd(door.call, Farewell::kWithGoodbye);
  }
}

void AskName(Door& door) {
  AskAddressItem(door, kName, door.state.order.Name);
}

void AskStreet(Door& door) {
  AskAddressItem(door, kStreet, door.state.order.Street);
}

void AskCity(Door& door) {
  AskAddressItem(door, kCity, door.state.order.City);
}

void AskState(Door& door) {
  AskAddressItem(door, kState, door.state.order.State);
}

void AskZip(Door& door) {
  AskAddressItem(door, kZip, door.state.order.Zip);
}

void AskCountry(Door& door) {
  AskAddressItem(door, kCountry, door.state.order.Country);
}

void AskAddress(Door& door) {
  AskName(door);
  AskStreet(door);
  AskCity(door);
  AskState(door);
  AskZip(door);
  AskCountry(door);
}

}  // namespace talvo
