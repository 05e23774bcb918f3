/*
 * Builds the ORDER.DAT record from the door's state and appends it. OrderRecord always writes the
 * address lines. It then adds the prize-claim note or, for a paid order, the card lines and a
 * price that PlanPrice looks up from the plan's years and region.
 */
#include "door/order_file.h"

#include "door/answers.h"
#include "platform/locked_file.h"

namespace talvo {

namespace {

const std::string kLineEnd = "\r\n";

std::string LabelledLine(const std::string& label, const std::string& field) {
  return label + field + kLineEnd;
}

}  // namespace

std::string PlanPrice(int years, int region) {
  // Rows are years 1 and 2 and columns are the regions in kRegion order, so 2 years in
  // Canada/Mexico gives kPrices[1][1], "$90.00".
  static const char* const kPrices[2][3] = {
      {"$30.00", "$50.00", "$100.00"},
      {"$50.00", "$90.00", "$185.00"},
  };
  // Out-of-range values give an empty price, which leaves the Total Charged line out of the
  // record.
  if (years < 1 || years > 2 || region < kRegionUsa || region > kRegionElsewhere)
    return "";
  return kPrices[years - 1][region - 1];
}

std::string OrderRecord(const DoorState& state) {
  const SubscriptionOrder& order = state.order;
  // Each record begins with a line holding one blank, which separates it from the record before.
  std::string record = " " + kLineEnd;
  record += LabelledLine("Name ................. ", order.Name);
  record += LabelledLine("Address .............. ", order.Street);
  record += LabelledLine("City/Town/Village .... ", order.City);
  record += LabelledLine("State/Province ....... ", order.State);
  record += LabelledLine("Zip/Postal Code ...... ", order.Zip);
  record += LabelledLine("Country .............. ", order.Country);
  // An undecided basis writes the address lines only.
  if (state.WinnerFlag == OrderBasis::kPrizeWon) {
    record += "This caller has won a FREE SUBSCRIPTION to the Orrery. Please send" + kLineEnd;
    record +=
        "this file as soon as possible to the Halvard Media BBS at (555) 014-2390." + kLineEnd;
  }
  if (state.WinnerFlag == OrderBasis::kPaid) {
    record += LabelledLine("Type of Card ......... ", order.CardType);
    record += LabelledLine("Card Number .......... ", order.CardNumber);
    record += LabelledLine("Expiration Date ...... ", order.CardExpiry);
    record += LabelledLine("Subscription Yr(s).... ", order.PlanYears);
    // The years come from the number LeadingNumber reads off the blank-padded PlanYears field.
    const std::string price =
        PlanPrice(static_cast<int>(LeadingNumber(order.PlanYears)), state.PlanRegion);
    if (!price.empty())
      record += LabelledLine("Total Charged ........ ", price);
  }
  return record;
}

void WriteOrder(const DoorState& state, const LockWait& wait) {
  AppendRecord(kOrderFileName, OrderRecord(state), wait, FileAccess::kOwnerOnly);
}

}  // namespace talvo
