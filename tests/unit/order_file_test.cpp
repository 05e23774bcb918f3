/*
 * Checks the text records of subscription orders and how they are appended to files. OrderRecord
 * begins each record tested here with a blank line and six dot-led address lines. A paid order
 * then gets four card and years lines plus a price line, and a prize claim gets a two-line note.
 * AppendRecord adds a record to the end of a file and creates the file owner-only; WriteOrder does
 * the same for ORDER.DAT.
 */
#include "door/order_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/call_end.h"
#include "support/door_support.h"

namespace talvo::testing {
namespace {

std::string Blanks(size_t count) {
  return std::string(count, ' ');
}

// Fields carry trailing blanks to widths of 35, 35, 25, 20, 10 and 25, and the record keeps them
// as they are.
DoorState Address(OrderBasis basis) {
  DoorState state;
  state.WinnerFlag = basis;
  state.order.Name = "ANN" + Blanks(32);
  state.order.Street = "1 ELM ROAD" + Blanks(25);
  state.order.City = "BERGEN" + Blanks(19);
  state.order.State = "V" + Blanks(19);
  state.order.Zip = "5003" + Blanks(6);
  state.order.Country = "NORWAY" + Blanks(19);
  return state;
}

// Seven CRLF-ended lines shared by both kinds of record: the blank first line and the six address
// fields.
const std::string kAddressLines =
    " \r\n"
    "Name ................. ANN" +
    Blanks(32) + "\r\n" + "Address .............. 1 ELM ROAD" + Blanks(25) + "\r\n" +
    "City/Town/Village .... BERGEN" + Blanks(19) + "\r\n" + "State/Province ....... V" +
    Blanks(19) + "\r\n" + "Zip/Postal Code ...... 5003" + Blanks(6) + "\r\n" +
    "Country .............. NORWAY" + Blanks(19) + "\r\n";

DoorState PaidOrder(int region, const std::string& years) {
  DoorState state = Address(OrderBasis::kPaid);
  state.OrderKind = kPaidOrder;
  state.order.CardType = "MasterCard";
  state.order.CardNumber = "5105-1051-0510-5100";
  state.order.CardExpiry = "09/27";
  // Padded to five characters, which shows in the record as "2    ".
  state.order.PlanYears = years + Blanks(4);
  state.PlanRegion = static_cast<int16_t>(region);
  return state;
}

TEST(OrderFile, PaidOrderIsTwelveLinesWithFieldsAtFullWidth) {
  const std::string expected = kAddressLines +
                               "Type of Card ......... MasterCard\r\n"
                               "Card Number .......... 5105-1051-0510-5100\r\n"
                               "Expiration Date ...... 09/27\r\n"
                               "Subscription Yr(s).... 2    \r\n"
                               "Total Charged ........ $185.00\r\n";
  // Elsewhere for two years gives the highest price in the table, $185.00.
  EXPECT_EQ(OrderRecord(PaidOrder(kRegionElsewhere, "2")), expected);
}

TEST(OrderFile, PrizeClaimIsNineLinesEndingWithTheNoteForTheSysop) {
  const std::string record = OrderRecord(Address(OrderBasis::kPrizeWon));
  ASSERT_EQ(record.substr(0, kAddressLines.size()), kAddressLines);
  const std::string note = record.substr(kAddressLines.size());
  // Seven address lines plus the two note lines make nine.
  EXPECT_EQ(Occurrences(record, "\r\n"), 9u);
  EXPECT_EQ(note.substr(0, note.find("\r\n")),
            "This caller has won a FREE SUBSCRIPTION to the Orrery. Please send");
  const std::string lastLine = note.substr(note.find("\r\n") + 2);
  EXPECT_NE(lastLine.find("BBS"), std::string::npos) << lastLine;
  EXPECT_NE(lastLine.find("(555) 014-2390"), std::string::npos) << lastLine;
  EXPECT_EQ(lastLine.substr(lastLine.size() - 2), "\r\n");
}

TEST(OrderFile, PriceFollowsYearsAndRegion) {
  struct PriceCase {
    int region;
    const char* years;
    const char* price;
  };
  // Each region has its own one-year and two-year price, and here two years never cost twice one
  // year: 50 against 60, 90 against 100, 185 against 200.
  const PriceCase cases[] = {
      {kRegionUsa, "1", "$30.00"},          {kRegionUsa, "2", "$50.00"},
      {kRegionCanadaMexico, "1", "$50.00"}, {kRegionCanadaMexico, "2", "$90.00"},
      {kRegionElsewhere, "1", "$100.00"},   {kRegionElsewhere, "2", "$185.00"},
  };
  for (const PriceCase& c : cases) {
    const std::string record = OrderRecord(PaidOrder(c.region, c.years));
    EXPECT_EQ(record.substr(record.rfind("Total Charged")),
              std::string("Total Charged ........ ") + c.price + "\r\n")
        << "region " << c.region << ", " << c.years << " year(s)";
  }
}

TEST(OrderFile, PlanOutsideThePriceTableLeavesThePriceLineOut) {
  // Region 0 is not in the table, so the paid record ends after the years line, with eleven lines.
  const std::string record = OrderRecord(PaidOrder(0, "2"));
  EXPECT_EQ(Occurrences(record, "\r\n"), 11u);
  EXPECT_EQ(record.find("Total Charged"), std::string::npos);
}

TEST(OrderFile, AppendCreatesAnOwnerOnlyFileAndKeepsEveryRecord) {
  ScratchDirectory directory;
  const std::string first = OrderRecord(Address(OrderBasis::kPrizeWon));
  const std::string second = OrderRecord(PaidOrder(kRegionUsa, "1"));
  AppendRecord("ORDER.DAT", first);
  AppendRecord("ORDER.DAT", second);
  EXPECT_EQ(FileBytes("ORDER.DAT"), first + second);
  struct stat info {};
  ASSERT_EQ(stat("ORDER.DAT", &info), 0);
  // Only the permission bits are compared: read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(OrderFile, WriteOrderAppendsToOrderDatInTheCurrentDirectory) {
  ScratchDirectory directory;
  WriteOrder(Address(OrderBasis::kPrizeWon));
  EXPECT_EQ(FileBytes("ORDER.DAT"), OrderRecord(Address(OrderBasis::kPrizeWon)));
}

TEST(OrderFile, FileThatCannotBeOpenedIsARunTimeError) {
  ScratchDirectory directory;
  try {
    // The missing directory makes the open fail.
    AppendRecord("missing/ORDER.DAT", " \r\n");
    FAIL() << "no error raised";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, 53);  // File not found
  }
}

}  // namespace
}  // namespace talvo::testing
