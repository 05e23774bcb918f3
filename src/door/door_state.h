#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frame/call.h"
#include "frame/call_signals.h"
#include "platform/child_process.h"

namespace talvo {

// Widths of the order fields: shown in the review and written to ORDER.DAT at full width.
constexpr size_t kNameWidth = 35;
constexpr size_t kStreetWidth = 35;
constexpr size_t kCityWidth = 25;
constexpr size_t kStateWidth = 20;
constexpr size_t kZipWidth = 10;
constexpr size_t kCountryWidth = 25;
constexpr size_t kCardTypeWidth = 10;
constexpr size_t kCardNumberWidth = 19;
constexpr size_t kCardExpiryWidth = 5;
constexpr size_t kPlanYearsWidth = 5;

// Cuts text to width, or pads it with blanks on the right up to width.
std::string FitToWidth(const std::string& text, size_t width);

// What the caller has entered for an order or a prize claim. Every text field always holds
// exactly its width in characters.
struct SubscriptionOrder {
  std::string Name = FitToWidth("", kNameWidth);
  std::string Street = FitToWidth("", kStreetWidth);
  std::string City = FitToWidth("", kCityWidth);
  std::string State = FitToWidth("", kStateWidth);
  std::string Zip = FitToWidth("", kZipWidth);
  std::string Country = FitToWidth("", kCountryWidth);
  std::string CardType = FitToWidth("", kCardTypeWidth);
  std::string CardNumber = FitToWidth("", kCardNumberWidth);
  std::string CardExpiry = FitToWidth("", kCardExpiryWidth);
  std::string PlanYears = FitToWidth("", kPlanYearsWidth);
  std::string CardNumberAgain = FitToWidth("", kCardNumberWidth);
};

// OrderKind values.
constexpr int16_t kPrizeClaim = 1;
constexpr int16_t kPaidOrder = 2;

// PlanRegion values.
constexpr int16_t kRegionUsa = 1;
constexpr int16_t kRegionCanadaMexico = 2;
constexpr int16_t kRegionElsewhere = 3;

// Whether FinishCall still records the order or prize claim: nothing more once it has been
// recorded or the caller has left it.
enum class OrderRecording { kOnFinish, kNothingMore };

// Which record the caller is heading for: a prize claim after a won draw, a paid order once
// one begins.
enum class OrderBasis { kUndecided, kPrizeWon, kPaid };

// The door's own values for one call.
struct DoorState {
  // The door's configuration line after the frame's; empty when there is none.
  std::string AttemptLimitText;
  std::string CallerPick;
  std::string DrawNumber;
  OrderBasis WinnerFlag = OrderBasis::kUndecided;
  int16_t OrderKind = 0;
  OrderRecording OrderStatus = OrderRecording::kOnFinish;
  SubscriptionOrder order;
  int16_t PlanRegion = 0;
};

// Uniform values in [0, 1) for the prize draw.
using UniformSource = std::function<double()>;

// Runs an outside program (archiver, file transfer) and waits for it; its exit status.
using ChildRunner = std::function<int(const std::vector<std::string>&, const ChildStdio&)>;

// One caller's pass through the door: the call, the door's values, the draw's source and the
// way outside programs are run.
struct Door {
  Door(Call& c, UniformSource source) : call(c), random(std::move(source)) {}
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  Call& call;
  DoorState state;
  UniformSource random;
  ChildRunner runChild = RunForCall;
};

}  // namespace talvo
