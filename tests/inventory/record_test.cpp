// The inventory record's byte layout and its conversions to and from the form buffer.
#include "inventory/record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace md::inventory {
namespace {

// The length is passed explicitly, so zero bytes inside the record survive the copy and can be
// compared. offset + n must stay within the record, because nothing here checks it.
std::string bytes(const Record& r, std::size_t offset, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(r.data() + offset), n);
}

// Fills the form as a user would leave it: each field's typed text, then its check.
FormBuffer typed_form(std::initializer_list<std::pair<FormField, std::string_view>> typed) {
    // The check runs on the slot inside the buffer after the text is set, so the returned form
    // carries whatever the check left there. An empty message means the text was accepted.
    FormBuffer buffer{form_field_count, form_slot_width};
    for (auto [field, text] : typed) {
        buffer.set_text(field, text);
        const Field& f = form_fields[field];
        FieldSlot slot = buffer.slot(field);
        if (f.check != nullptr) {
            // A non-fatal EXPECT is needed, since the ASSERT macros return without a value and
            // this function returns the buffer.
            EXPECT_TRUE(f.check(slot).empty()) << text;
        }
    }
    return buffer;
}

// Reads the field's full length, trailing blanks included, so callers compare the padding as well
// as the text.
std::string slot(const FormBuffer& b, FormField f) {
    return std::string(b.text(f, static_cast<std::size_t>(form_fields[f].length)));
}

TEST(InventoryRecord, ResetIsZeroNumbersAndBlanks) {
    Record r;
    // 0xAB is neither zero nor a blank, so a byte that reset_record skipped would show up in the
    // loop.
    r.fill(0xAB);
    reset_record(r);
    for (std::size_t i = 0; i < record_size; ++i) {
        // Bytes 0-3 hold the item number and 232-239 the two four-byte amounts; the rest is text
        // and must be blank.
        bool number = i < 4 || (i >= 232 && i < 240);
        EXPECT_EQ(r[i], number ? 0 : ' ') << "byte " << i;
    }
}

TEST(InventoryRecord, EveryFieldLandsAtItsOffset) {
    FormBuffer form = typed_form({
        {field_item_number, "4660"},
        {field_description, "DESK LAMP"},
        {field_model_id, "M-15"},
        {field_serial_number, "SN123456789012Z"},
        {field_insured_by, "ACME MUTUAL"},
        {field_current_location, "STUDY"},
        {field_purchased_from, "LAMPS INC"},
        {field_purchase_date, "7/4/86"},
        {field_purchase_cost, "$1,250.50"},
        {field_market_value, "2.25"},
        {field_valuation_date, "12-1-86"},
        {field_warranty_date, "01/31/90"},
        {field_comments, "BRASS"},
    });
    Record r;
    reset_record(r);
    form_to_record(form, r);
    // The expected string needs its length of 4, because the literal would otherwise end at its
    // first zero byte. The number is stored low byte first.
    EXPECT_EQ(bytes(r, 0, 4), std::string("\x34\x12\x00\x00", 4));  // 4660 = 0x1234
    EXPECT_EQ(bytes(r, 4, 50), "DESK LAMP" + std::string(41, ' '));
    EXPECT_EQ(bytes(r, 54, 15), "M-15           ");
    EXPECT_EQ(bytes(r, 69, 15), "SN123456789012Z");
    EXPECT_EQ(bytes(r, 84, 50), "ACME MUTUAL" + std::string(39, ' '));
    EXPECT_EQ(bytes(r, 134, 40), "STUDY" + std::string(35, ' '));
    EXPECT_EQ(bytes(r, 174, 50), "LAMPS INC" + std::string(41, ' '));
    EXPECT_EQ(bytes(r, 224, 8), "07/04/86");
    // 1250.5f is 0x449C5000 as a float, so low byte first it reads 00 50 9c 44.
    EXPECT_EQ(bytes(r, 232, 4), std::string("\x00\x50\x9c\x44", 4));  // 1250.5f
    EXPECT_EQ(bytes(r, 236, 4), std::string("\x00\x00\x10\x40", 4));  // 2.25f
    EXPECT_EQ(bytes(r, 240, 8), "12/01/86");
    EXPECT_EQ(bytes(r, 248, 8), "01/31/90");
    EXPECT_EQ(bytes(r, 256, 40), "BRASS" + std::string(35, ' '));
    // The last field ends at 256 + 40 = 296, so these final four bytes of the record belong to no
    // form field and stay blank.
    EXPECT_EQ(bytes(r, 296, 4), "    ");
    EXPECT_EQ(item_number(r), 4660);
    EXPECT_EQ(purchase_cost(r), 1250.5f);

    FormBuffer shown{form_field_count, form_slot_width};
    record_to_form(r, shown);
    EXPECT_EQ(slot(shown, field_item_number), "4660  ");
    EXPECT_EQ(slot(shown, field_purchase_cost), "1250.50   ");
    EXPECT_EQ(slot(shown, field_market_value), "2.25      ");
    EXPECT_EQ(slot(shown, field_purchase_date), "07/04/86");
    EXPECT_EQ(slot(shown, field_serial_number), "SN123456789012Z");
    // A shown number counts as used over its whole width: "4660" with two blanks gives 6, not 4.
    EXPECT_EQ(shown.used(field_item_number), 6);
    EXPECT_EQ(shown.used(field_purchase_cost), 10);
    // Shown and stored again, the record does not change.
    Record again;
    reset_record(again);
    // No checks run on this form, so the conversion itself must accept numbers followed by blanks,
    // such as "1250.50   ".
    form_to_record(shown, again);
    EXPECT_EQ(again, r);
}

TEST(InventoryRecord, OnlyItemNumberGivesBlanksAndZeroAmounts) {
    Record r;
    reset_record(r);
    form_to_record(typed_form({{field_item_number, "42"}}), r);
    Record expected;
    reset_record(expected);
    // Built from a reset record plus the key, so the comparison covers the whole record and shows
    // that blank amounts become zero.
    set_item_number(expected, 42);
    EXPECT_EQ(r, expected);
    FormBuffer shown{form_field_count, form_slot_width};
    record_to_form(r, shown);
    EXPECT_EQ(slot(shown, field_item_number), "42    ");
    EXPECT_EQ(slot(shown, field_purchase_cost), "0.00      ");
    EXPECT_EQ(slot(shown, field_market_value), "0.00      ");
    EXPECT_EQ(slot(shown, field_description), std::string(50, ' '));
}

TEST(InventoryRecord, AmountsAndNumbersAsShown) {
    struct Case {
        const char* typed;
        float stored;
        const char* shown;
    };
    // Cents are shown for 999999 but dropped for 1500000. The last case shows float rounding: near
    // 123456789 neighbouring floats are 8 apart, and the nearest is 123456792.
    const Case amounts[] = {
        {"1500000", 1500000.0f, "1500000   "},
        {"999999", 999999.0f, "999999.00 "},
        {"12.", 12.0f, "12.00     "},
        {".50", 0.5f, "0.50      "},
        {"", 0.0f, "0.00      "},
        {"123456789", 123456789.0f, "123456792 "},
    };
    for (const auto& c : amounts) {
        Record r;
        reset_record(r);
        form_to_record(typed_form({{field_market_value, c.typed}}), r);
        EXPECT_EQ(market_value(r), c.stored) << c.typed;
        FormBuffer shown{form_field_count, form_slot_width};
        record_to_form(r, shown);
        EXPECT_EQ(slot(shown, field_market_value), c.shown) << c.typed;
    }

    Record r;
    reset_record(r);
    // Leading zeros are read as decimal, giving 123, and are not shown again.
    form_to_record(typed_form({{field_item_number, "000123"}}), r);
    EXPECT_EQ(item_number(r), 123);
    FormBuffer shown{form_field_count, form_slot_width};
    record_to_form(r, shown);
    EXPECT_EQ(slot(shown, field_item_number), "123   ");
}

TEST(InventoryRecord, DamagedNumbersStayInsideTheirFields) {
    Record r;
    reset_record(r);
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // literal.
    set_item_number(r, -2147483647 - 1);
    set_purchase_cost(r, 3.0e38f);
    set_market_value(r, -1.0e20f);
    FormBuffer shown{form_field_count, form_slot_width};
    record_to_form(r, shown);
    // The text is cut at the field's six positions: "-2147483648" keeps only "-21474".
    EXPECT_EQ(slot(shown, field_item_number), "-21474");
    EXPECT_EQ(slot(shown, field_purchase_cost), "3000000005");
    EXPECT_EQ(slot(shown, field_market_value), "-100000002");
    // The slot is wider than the amount's ten positions; the 40 behind them must stay blank
    // although the full number is much longer.
    EXPECT_EQ(std::string(shown.text(field_purchase_cost)).substr(10), std::string(40, ' '));
}

TEST(InventoryRecord, KeyOfTheForm) {
    std::uint8_t key[4] = {9, 9, 9, 9};
    EXPECT_FALSE(form_key(typed_form({}), key));
    // ASSERT stops the test here on failure, as the comparison below only means something once a
    // key was written.
    ASSERT_TRUE(form_key(typed_form({{field_item_number, "999999"}}), key));
    EXPECT_EQ(std::memcmp(key, "\x3f\x42\x0f\x00", 4), 0);  // 999999 = 0x0F423F
}

TEST(InventoryRecord, ItemNumberCheckMessage) {
    FormBuffer b{form_field_count, form_slot_width};
    b.set_text(field_item_number, "12x");
    FieldSlot s = b.slot(field_item_number);
    EXPECT_EQ(form_fields[field_item_number].check(s), "Enter numeric item number");
}

TEST(InventoryForm, FieldTableGeometry) {
    // "]" stands at 24 for the item number, 68 for 50-position fields, 58 for 40, 33 for 15,
    // 26 for dates and 28 for amounts.
    const int closing[] = {24, 68, 33, 33, 68, 58, 68, 26, 28, 28, 26, 26, 58};
    for (int i = 0; i < form_field_count; ++i) {
        EXPECT_EQ(form_fields[i].row, 9 + i);
        EXPECT_EQ(form_fields[i].label.size(), 18u);
        // The closing bracket follows the last input position, for example 18 + 6 = 24 for the
        // item number.
        EXPECT_EQ(form_fields[i].input_column + form_fields[i].length, closing[i]) << i;
    }
    // An entry is four key bytes, one flag byte and a four-byte position, which puts the position
    // at 4 + 1 = 5.
    EXPECT_EQ(index_layout.entry_size, 9u);
    EXPECT_EQ(index_layout.position_offset, 5u);
}

}  // namespace
}  // namespace md::inventory
