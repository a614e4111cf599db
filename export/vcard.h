// The address book as vCard 4.0 cards, for address books and phones: N and FN from the name,
// ADR, TEL, BDAY, ANNIVERSARY and NOTE, each written only when its fields hold something.
// The fields are found by their column names in the kind's column table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "storage/columns.h"

namespace md::exporting {

class VcardWriter {
  public:
    // Nothing when the table lacks a column a card needs (then the kind has no cards).
    static std::optional<VcardWriter> for_kind(const RecordKind& kind);

    // One card, CRLF line ends, long lines folded at 75 octets.
    void card(std::string& out, ConstRecordBytes record) const;

  private:
    const Column* name_ = nullptr;
    const Column* address_ = nullptr;
    const Column* city_ = nullptr;
    const Column* state_ = nullptr;
    const Column* zip_ = nullptr;
    const Column* area_code_ = nullptr;
    const Column* exchange_ = nullptr;
    const Column* number_ = nullptr;
    const Column* birth_ = nullptr;        // date_parts
    const Column* anniversary_ = nullptr;  // date_parts
    const Column* comments_ = nullptr;
};

// The name as family and given names: "Smith, John" and "John Smith" both give family
// "Smith" and given "John"; a single word is the family name.
struct PersonName {
    std::string family;
    std::string given;
};
PersonName split_name(std::string_view name);

// A vCard date from month, day and two-digit year parts: 19860703 when all three name a day
// of the calendar, --0703 for a month and day without a year, --07 for a month alone;
// nothing otherwise.
std::optional<std::string> vcard_date(std::string_view month, std::string_view day,
                                      std::string_view year);

}  // namespace md::exporting
