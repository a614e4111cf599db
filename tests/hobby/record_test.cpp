// The hobby program's field checks, amounts, period parts and record conversions as tables of
// inputs: what each check accepts, how it rewrites the text, and the bytes a form becomes.
#include <gtest/gtest.h>

#include <string>

#include "hobby/record.h"
#include "hobby/report.h"
#include "hobby/tables.h"
#include "tests/hobby/session.h"

namespace md::hobby {
namespace {

// A refused row repeats the typed text as its result, because a check that says no must leave the
// text alone. In an accepted row the result is the text as the check rewrote it.
struct CheckCase {
    const char* typed;
    bool accepted;
    const char* result;  // the text afterwards (the used part)
};

// Runs a text check on a slot of the given width holding typed.
std::pair<bool, std::string> run_check(bool (*check)(FieldSlot&), std::string_view typed,
                                       std::size_t width) {
    std::string text(typed);
    text.resize(width, ' ');
    std::uint8_t exit = 0;
    std::uint16_t used = used_length(text);
    // The slot looks into text and has to hand its length back through used, since the return
    // takes that many characters. For "5" used starts at 1 and must end at 2, or "05" would come
    // back as "0".
    FieldSlot slot{std::span<char>(text.data(), text.size()), exit, used};
    const bool ok = check(slot);
    return {ok, std::string(text.data(), used)};
}

TEST(HobbyChecks, DateParts) {
    struct PartCase {
        bool (*check)(FieldSlot&);
        const char* typed;
        bool accepted;
        const char* result;
    };
    // A blank part passes and stays blank, and a single digit gains a leading zero, but a digit
    // behind a blank is refused. The parts are judged one at a time, so day 31 passes with no
    // month to compare it with.
    const PartCase cases[] = {
        {check_month_text, "5", true, "05"},   {check_month_text, "12", true, "12"},
        {check_month_text, "13", false, "13"}, {check_month_text, "00", false, "00"},
        {check_month_text, "1a", false, "1a"}, {check_month_text, " 5", false, " 5"},
        {check_day_text, "7", true, "07"},     {check_day_text, "31", true, "31"},
        {check_day_text, "30", true, "30"},    {check_day_text, "32", false, "32"},
        {check_day_text, "40", false, "40"},   {check_day_text, "00", false, "00"},
        {check_day_text, "29", true, "29"},    {check_year_text, "6", true, "06"},
        {check_year_text, "86", true, "86"},   {check_year_text, "8x", false, "8x"},
        {check_month_text, "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto [ok, text] = run_check(c.check, c.typed, 2);
        EXPECT_EQ(ok, c.accepted);
        EXPECT_EQ(text, c.result);
    }
}

TEST(HobbyChecks, DollarAmountsThatFitTheirTenCharacters) {
    // The limit of ten counts the text after "$" and commas are dropped and ".00" is added:
    // 1234567 becomes exactly ten characters, 12345678 would need eleven. One digit after the
    // point is refused, while none or two pass. A refused amount keeps its "$" and commas.
    const CheckCase cases[] = {
        {"1,234", true, "1234.00"},
        {"$1,250.00", true, "1250.00"},
        {"12.5", false, "12.5"},
        {"12.", true, "12."},  // kept as typed
        {".50", true, ".50"},
        {"1234567", true, "1234567.00"},
        // Eight digits without a point would be cut to seven: refused instead.
        {"12345678", false, "12345678"},
        {"$12,345,678", false, "$12,345,678"},
        {"1234567.00", true, "1234567.00"},
        {"1.2.3", false, "1.2.3"},
        {"-5", false, "-5"},
        {"12a", false, "12a"},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The lambda fixes the limit at 10 and captures nothing, so it converts to the plain
        // function pointer run_check takes. The slot is 30 wide so that "$12,345,678", eleven
        // characters, arrives uncut.
        const auto [ok, text] =
            run_check([](FieldSlot& s) { return check_amount_text(s, 10); }, c.typed, 30);
        EXPECT_EQ(ok, c.accepted);
        EXPECT_EQ(text, c.result);
    }
}

TEST(HobbyAmounts, CentsAndTheirText) {
    // The conversion takes more than the field check does: "12.5" counts as 1250 cents here
    // although typing it is refused. A blank amount is zero, so it adds nothing to a total.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"1250.00   ", 125000}, {"0.00      ", 0}, {"12.       ", 1200},  // whole dollars
        {".50       ", 50},     {"          ", 0}, {"1234567.00", 123456700}, {"12.5      ", 1250},
    };
    for (const auto& [text, cents] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(amount_cents(text), cents);
    }
    // Cents keep two digits, so 5 gives "$0.05", and large amounts get no commas.
    EXPECT_EQ(dollar_text(5), "$0.05");
    EXPECT_EQ(dollar_text(0), "$0.00");
    EXPECT_EQ(dollar_text(123456700), "$1234567.00");
}

TEST(HobbyPeriod, PartsAsTyped) {
    struct PartCase {
        const char* typed;
        const char* filler;
        bool accepted;
        const char* result;
    };
    // The filler replaces a part that is wholly blank and nothing else: "5 " with filler "00"
    // becomes "05". A digit in either position is accepted here, unlike in check_month_text, which
    // refuses " 5".
    const PartCase cases[] = {
        {"  ", "00", true, "00"},  {"  ", "99", true, "99"}, {"5 ", "00", true, "05"},
        {" 5", "99", true, "05"},  {"12", "00", true, "12"}, {"1a", "00", false, "1a"},
        {"/ ", "99", false, "/ "}, {"45", "00", true, "45"},  // ranges are not tested
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The part is two characters without a terminator and is changed in place, so the result
        // below is built with an explicit length of 2.
        char part[2] = {c.typed[0], c.typed[1]};
        EXPECT_EQ(complete_period_part(part, c.filler), c.accepted);
        EXPECT_EQ(std::string(part, 2), c.result);
    }
}

TEST(HobbyPeriod, ComparesYearMonthDayText) {
    Period period;
    // Never set: all zero bytes, so nothing lies in it, not even a blank date.
    EntryRecord e{};
    // The builder returns 300 bytes, the fields' 252 and 48 blanks, and the copy relies on the
    // record having room for them.
    const std::string blank = test::entry({.number = 1, .item_date = "061585"});
    std::copy(blank.begin(), blank.end(), e.begin());
    EXPECT_FALSE(in_period(e, period));

    // The period is held as YYMMDD while records hold MMDDYY, so a date is reordered before the
    // text compare: "011586" becomes 860115, between 851201 and 860131. Both end dates belong to
    // the period, and a blank date sorts below the digits and falls outside.
    period.start = {'8', '5', '1', '2', '0', '1'};
    period.end = {'8', '6', '0', '1', '3', '1'};
    const std::pair<const char*, bool> cases[] = {
        {"061585", false}, {"011586", true},  {"120185", true},
        {"013186", true},  {"020186", false}, {"      ", false},
    };
    for (const auto& [date, in] : cases) {
        SCOPED_TRACE(date);
        const std::string r = test::entry({.number = 1, .item_date = date});
        std::copy(r.begin(), r.end(), e.begin());
        EXPECT_EQ(in_period(e, period), in);
    }
}

TEST(HobbyRecords, EntryFormToRecordByteForByte) {
    FormBuffer buffer(entry_field_count, entry_slot_width);
    buffer.set_text(efield_number, "00000250");
    buffer.set_text(efield_description, "Silver dollar");
    buffer.set_text(efield_classification, "Old coins");
    buffer.set_text(efield_item_month, "07");
    buffer.set_text(efield_item_day, "04");
    buffer.set_text(efield_item_year, "76");
    buffer.set_text(efield_valuation_amount, "125.00");
    EntryRecord record{};
    // A byte among the first 252 that the conversion forgot to write would still be 'x' and fail
    // the comparison below.
    record.fill('x');  // whatever the buffer held before
    entry_form_to_record(buffer, record);
    // The number goes from eight typed digits to four bytes, lowest first: 250 is FA 00 00 00.
    // Fields not set in the form must come out blank, except the purchase cost.
    const std::string expected = test::entry({.number = 250,
                                              .description = "Silver dollar",
                                              .classification = "Old coins",
                                              .item_date = "070476",
                                              .valuation_amount = "125.00"});
    // The 48 bytes no field uses keep what the record buffer held.
    EXPECT_EQ(std::string(record.begin(), record.begin() + 252), expected.substr(0, 252));
    // The cost starts at 4 + 50 + 20 + 6 + 30 + 30 + 6 + 30 = 176. The form never set it, so the
    // conversion itself must supply "0.00".
    EXPECT_EQ(std::string(record.begin() + 176, record.begin() + 186), "0.00      ");

    FormBuffer back(entry_field_count, entry_slot_width);
    entry_record_to_form(record, back);
    EXPECT_EQ(back.text(efield_number, 8), "00000250");
    EXPECT_EQ(back.text(efield_classification, 20), "Old coins           ");
}

TEST(HobbyRecords, OwnerKeepsItsTwentyTypedCharacters) {
    FormBuffer buffer(hobby_field_count, hobby_slot_width);
    buffer.set_text(hfield_number, "03");
    buffer.set_text(hfield_name, "Coins");
    // The record's owner field is 30 wide, yet 20 characters are kept, so its last ten bytes must
    // be blank. Start date and value were not set and stay blank too; a hobby's value gets no
    // "0.00".
    buffer.set_text(hfield_owner, "A very long owner name here");  // more than 20
    HobbyRecord record{};
    hobby_form_to_record(buffer, record);
    EXPECT_EQ(std::string(record.begin(), record.end()),
              test::hobby({.number = "03", .name = "Coins", .owner = "A very long owner na"}));
}

}  // namespace
}  // namespace md::hobby
