// The form's checks as a table of typed texts, through the field editor on the scripted
// console, and the conversions between the form and the 200-byte record.
#include <gtest/gtest.h>

#include "address/record.h"
#include "tests/address/session.h"

namespace md::address {
namespace {

struct CheckCase {
    FormField field;
    std::string_view typed;    // keys typed into the empty field, then Enter when it is not full
    std::string_view message;  // empty: passes
};

// The zip must be five digits and may not be empty, while telephone parts and date parts may be
// left empty. A telephone part passes when short ("55") but not with a blank or letter in it, even
// a leading blank (" 123"). A date part needs both digits and a value in range, so "1", "00" and
// "13" fail as months. Name and comments take any text, even blanks alone.
constexpr CheckCase check_cases[] = {
    {field_zip, "12345", ""},
    {field_zip, "", zip_message},
    {field_zip, "1234", zip_message},
    {field_zip, "1234a", zip_message},
    {field_zip, " 2345", zip_message},
    {field_area_code, "55", ""},
    {field_area_code, "", ""},
    {field_area_code, "5 5", phone_message},
    {field_exchange, "55x", phone_message},
    {field_number, "1234", ""},
    {field_number, " 123", phone_message},
    {field_birth_month, "12", ""},
    {field_birth_month, "13", date_part_message},
    {field_birth_month, "00", date_part_message},
    {field_birth_month, "1", date_part_message},
    {field_birth_month, "", ""},
    {field_anniversary_month, "02", ""},
    {field_anniversary_month, "1a", date_part_message},
    {field_birth_day, "31", ""},
    {field_birth_day, "32", date_part_message},
    {field_anniversary_day, "00", date_part_message},
    {field_birth_year, "99", ""},
    {field_birth_year, "00", date_part_message},
    {field_anniversary_year, "8", date_part_message},
    {field_anniversary_year, "86", ""},
    {field_name, "  ", ""},
    {field_comments, "anything at all", ""},
};

// Each case gets its own console and buffer, so the beep count starts at zero and no message or
// exit key is carried over from the case before.
TEST(AddressForm, ChecksEachFieldAsTyped) {
    for (const CheckCase& c : check_cases) {
        md::test::ScriptedConsole sc;
        sc.device.type(c.typed);
        const Field& f = form_fields[c.field];
        // A full field ends the edit by itself: "12345" fills the five zip columns and gets no
        // Enter, "1234" needs one. An Enter added after a full field would stay unread in the
        // script.
        if (static_cast<int>(c.typed.size()) < f.length) sc.device.add({key::enter});
        FormBuffer buffer(form_field_count, form_slot_width);
        sc.console.move(f.row, f.input_column);
        edit_field(sc.console, f, buffer.slot(c.field));
        const bool passed = check_field(sc.console, f, buffer.slot(c.field), &buffer);
        SCOPED_TRACE(std::string(c.typed) + " in field " + std::to_string(c.field));
        EXPECT_EQ(passed, c.message.empty());
        const std::string shown = sc.screen().text(24, 50, 30);
        if (c.message.empty()) {
            EXPECT_EQ(shown, std::string(30, ' '));
            // The verdict is kept in the buffer as well as returned: a refused field has its exit
            // key replaced by exit_rejected, a passed one must not.
            EXPECT_NE(buffer.exit_key(c.field), exit_rejected);
        } else {
            EXPECT_EQ(shown.substr(0, c.message.size()), c.message);
            EXPECT_EQ(sc.screen().at(24, 50).attr, attr_reverse);
            EXPECT_EQ(buffer.exit_key(c.field), exit_rejected);
            EXPECT_EQ(sc.device.beeps(), 1);
        }
    }
}

TEST(AddressForm, RecordAndFormHoldTheSameFieldsAtTheirWidths) {
    Record r;
    reset_record(r);
    EXPECT_EQ(std::string(r.begin(), r.end()), std::string(200, ' '));
    const std::string stored = test::person("JOHN SMITH", {{field_address, "12 ELM ST"},
                                                           {field_zip, "02139"},
                                                           {field_area_code, "617"},
                                                           {field_birth_year, "47"},
                                                           {field_comments, std::string(60, 'c')}});
    std::copy(stored.begin(), stored.end(), r.begin());
    FormBuffer buffer(form_field_count, form_slot_width);
    record_to_form(r, buffer);
    EXPECT_EQ(buffer.text(field_name, 30), test::name30("JOHN SMITH"));
    // The used length stops at the last nonblank character: 10 for JOHN SMITH in its 30 columns,
    // the full 60 for the comments, 0 for a blank city.
    EXPECT_EQ(buffer.used(field_name), 10);
    EXPECT_EQ(buffer.used(field_comments), 60);
    EXPECT_EQ(buffer.used(field_city), 0);
    Record back;
    // The filler shows up any byte that form_to_record writes beyond the form's 182.
    back.fill('x');  // bytes 182-199 are not the form's
    form_to_record(buffer, back);
    EXPECT_EQ(std::string(back.begin(), back.begin() + 182), stored.substr(0, 182));
    EXPECT_EQ(std::string(back.begin() + 182, back.end()), std::string(18, 'x'));
    // Field i of the form lies at the record's offsets.
    EXPECT_EQ(stored.substr(95, 5), "02139");
    EXPECT_EQ(stored.substr(100, 3), "617");
    // The birth year follows area code, exchange, number, month and day: 100 + 3 + 3 + 4 + 2 + 2 =
    // 114.
    EXPECT_EQ(stored.substr(114, 2), "47");
}

}  // namespace
}  // namespace md::address
