// The values of an export as tables: dates and the century rule, code page 437, CSV quoting
// and amounts.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "export/text.h"
#include "export/vcard.h"

namespace md::exporting {
namespace {

// Years 30 to 99 fall in the 1900s and 00 to 29 in the 2000s, so 01/01/30 gives 1930 and 06/15/29
// gives 2029. The day is judged in the full year: 02/29/00 passes because it means 2000.
TEST(ExportText, DatesReadAsTheCalendarHasThem) {
    struct Case {
        const char* stored;
        std::optional<std::string> iso;
    };
    const Case cases[] = {
        {"07/03/86", "1986-07-03"}, {"01/01/30", "1930-01-01"}, {"12/31/99", "1999-12-31"},
        {"01/01/00", "2000-01-01"}, {"06/15/29", "2029-06-15"}, {"02/29/88", "1988-02-29"},
        {"02/29/00", "2000-02-29"},                              // 2000 is a leap year
        {"02/29/87", std::nullopt}, {"02/31/86", std::nullopt},  // the date check lets it pass
        {"13/01/86", std::nullopt}, {"00/10/86", std::nullopt}, {"04/00/86", std::nullopt},
        {"        ", std::nullopt}, {"07-03-86", std::nullopt}, {"7/3/86  ", std::nullopt},
        {"0a/03/86", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(iso_date(c.stored), c.iso) << c.stored;
    EXPECT_EQ(iso_date("07", "03", "86"), "1986-07-03");
    // One blank part makes the whole date absent here, while vcard_date keeps the parts it knows.
    EXPECT_EQ(iso_date("07", "  ", "86"), std::nullopt);
}

TEST(ExportText, CodePage437BecomesUtf8) {
    struct Case {
        std::string cp437;
        std::string utf8;
    };
    // The pound sign and the 5 after it stand in two literals because a hex escape takes every hex
    // digit that follows: run together, they would be one escape too large for a char.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"caf\x82", "caf\u00e9"},
        {"\x9c"
         "5 \xab",
         "\u00a35 \u00bd"},
        {"\xc9\xcd\xbb", "\u2554\u2550\u2557"},
        {"\xe1\xf8", "\u00df\u00b0"},
        {std::string("a\0b", 3), "a b"},  // a NUL shows as a blank
        {"\x01\x7f", "\u263a\u2302"},
        {"\xff", "\u00a0"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_utf8(out, c.cp437);
        EXPECT_EQ(out, c.utf8);
    }
    // The length 6 is given because the text holds a NUL, which would end it early: two letters,
    // two blanks, the NUL and a blank. The NUL is trimmed like a blank, so ab is left.
    EXPECT_EQ(trim_blanks(std::string_view("ab  \0 ", 6)), "ab");
    EXPECT_EQ(trim_blanks("  a b  "), "  a b");
}

// A comma, a quote or a line break puts the field in quotes, and a quote inside it is doubled.
// Leading blanks and an empty value need none.
TEST(ExportText, CsvFieldsAreQuotedOnlyWhereTheyMustBe) {
    struct Case {
        const char* value;
        const char* field;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"  leading blanks", "  leading blanks"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        append_csv_field(out, c.value);
        EXPECT_EQ(out, c.field) << c.value;
    }
}

// The one-pass CSV text is the UTF-8 text put through the CSV quoting, for every byte.
TEST(ExportText, CsvTextIsUtf8ThenQuoting) {
    for (int b = 0; b < 256; ++b)
        for (std::string around : {"x", "a,", "\"q", "  "}) {
            // The byte stands between two copies of the surroundings, so a comma or quote comes
            // both before and after it. The three blanks at the end make append_csv_text do the
            // trimming that the expected text gets from trim_blanks.
            const std::string text = around + static_cast<char>(b) + around + "   ";
            std::string utf8;
            append_utf8(utf8, trim_blanks(text));
            std::string expected;
            append_csv_field(expected, utf8);
            std::string out;
            append_csv_text(out, text);
            ASSERT_EQ(out, expected) << b << " in " << around;
        }
}

TEST(ExportText, AmountsAreDecimalNumbersWithTwoDecimals) {
    struct Case {
        float amount;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0.00"},           {1250.5f, "1250.50"},         {0.1f, "0.10"},
        {999999.0f, "999999.00"}, {1500000.0f, "1500000.00"},   {-3.0f, "-3.00"},
        {19.99f, "19.99"},        {16777216.0f, "16777216.00"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_amount(out, c.amount);
        EXPECT_EQ(out, c.text) << c.amount;
    }
    // Every other amount as the forms show it with %.2f, over a spread of magnitudes.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The mask keeps the sign and the 23 fraction bits. The exponent field becomes 110 to 173,
        // so magnitudes run from 2^-17 to just under 2^47 and no NaN or infinity can arise.
        const float amount =
            std::bit_cast<float>((seed & 0x807FFFFFu) | ((seed >> 8 & 63u) + 110u) << 23);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.2f", static_cast<double>(amount));
        std::string out;
        append_amount(out, amount);
        ASSERT_EQ(out, expected) << amount;
    }
    std::string out;
    append_amount(out, std::numeric_limits<float>::quiet_NaN());
    append_amount(out, std::numeric_limits<float>::infinity());
    EXPECT_EQ(out, "");
}

// With a comma, the family name is what precedes it. Without one it is the last word, and a lone
// word is all family.
TEST(ExportText, NamesSplitIntoFamilyAndGiven) {
    struct Case {
        const char* name;
        const char* family;
        const char* given;
    };
    const Case cases[] = {
        {"Smith, John", "Smith", "John"},           {"John Smith", "Smith", "John"},
        {"Mary Ann Jones   ", "Jones", "Mary Ann"}, {"Cher", "Cher", ""},
        {"  van Dyke,  Dick ", "van Dyke", "Dick"},
    };
    for (const Case& c : cases) {
        const PersonName n = split_name(c.name);
        EXPECT_EQ(n.family, c.family) << c.name;
        EXPECT_EQ(n.given, c.given) << c.name;
    }
}

// A blank year gives the form --MMDD, and a blank day as well gives --MM. With no year, 02/29 is
// accepted since some years have it, but 04/31 is in no year and is refused.
TEST(ExportText, VcardDatesKeepWhatIsKnown) {
    EXPECT_EQ(vcard_date("07", "03", "86"), "19860703");
    EXPECT_EQ(vcard_date("07", "03", "  "), "--0703");
    EXPECT_EQ(vcard_date("02", "29", "  "), "--0229");
    EXPECT_EQ(vcard_date("07", "  ", "  "), "--07");
    EXPECT_EQ(vcard_date("04", "31", "  "), std::nullopt);
    EXPECT_EQ(vcard_date("02", "31", "86"), std::nullopt);
    EXPECT_EQ(vcard_date("  ", "  ", "  "), std::nullopt);
    EXPECT_EQ(vcard_date("13", "  ", "  "), std::nullopt);
}

}  // namespace
}  // namespace md::exporting
