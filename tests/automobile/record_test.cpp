// The transaction form's field checks with their rewrites and messages, the completeness
// check, and the conversions between records and the form.
#include "automobile/record.h"

#include <gtest/gtest.h>

#include "tests/automobile/session.h"

namespace md::automobile {
namespace {

using test::Tx;

// The stored and the shown text are separate because a check may rewrite the form buffer, the
// screen or both.
struct CheckCase {
    int field;
    std::string_view typed;
    bool passes;
    std::string_view stored;  // the field's text afterwards (its width)
    std::string_view shown;   // what stands in the input area afterwards
};

TEST(TransactionChecks, EachFieldIsCheckedRewrittenAndShown) {
    // A date typed as 1-5-86 is stored as 01/05/86 and mileage loses its comma, but the screen
    // keeps both as typed; an amount is rewritten in both places. The day is not checked against
    // the month: 02/31 passes and 02/32 fails. Amounts gain .00 when no point was typed, so 12345
    // just fits the eight places, while 123456 would need nine.
    const CheckCase cases[] = {
        {tfield_date, "1-5-86", true, "01/05/86", "1-5-86  "},
        {tfield_date, "02/31/86", true, "02/31/86", "02/31/86"},
        {tfield_date, "13/01/86", false, "13/01/86", "13/01/86"},
        {tfield_date, "02/32/86", false, "02/32/86", "02/32/86"},
        {tfield_date, "1/5", false, "1/5     ", "1/5     "},
        {tfield_date, "1/5/86/1", false, "1/5/86/1", "1/5/86/1"},
        {tfield_type, "1", true, "1", "1"},
        {tfield_type, "4", false, "4", "4"},
        {tfield_mileage, "12,345", true, "12345  ", "12,345 "},
        {tfield_mileage, "1,234,5", false, "1,234,5", "1,234,5"},
        {tfield_mileage, "12a", false, "12a    ", "12a    "},
        {tfield_quantity, "10.5", true, "10.5", "10.5"},
        {tfield_quantity, "1.2.", false, "1.2.", "1.2."},
        {tfield_amount, "$1,234", true, "1234.00 ", "1234.00 "},
        {tfield_amount, "5", true, "5.00    ", "5.00    "},
        {tfield_amount, "12345", true, "12345.00", "12345.00"},
        {tfield_amount, "12.5", false, "12.5    ", "12.5    "},
        {tfield_amount, "12.", false, "12.     ", "12.     "},
        {tfield_amount, "1.2.34", false, "1.2.34  ", "1.2.34  "},
        // Whole-dollar parts longer than the field holds are refused, never cut.
        {tfield_amount, "123456", false, "123456  ", "123456  "},
        {tfield_amount, "98765432", false, "98765432", "98765432"},
        {tfield_amount, "$123,456", false, "$123,456", "$123,456"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        md::test::ScriptedConsole sc;
        FormBuffer buffer(transaction_field_count, transaction_slot_width);
        // The quantity check looks at the type to choose its unit, so a valid type is set first.
        // The type cases overwrite it below.
        buffer.set_text(tfield_type, "1");
        const Field& f = transaction_fields[static_cast<std::size_t>(c.field)];
        // The check is called without the form editor, so the test has to put the typed text on
        // the screen as well as in the buffer.
        sc.console.write_at(f.row, f.input_column, c.typed);
        buffer.set_text(static_cast<std::size_t>(c.field), c.typed);
        EXPECT_EQ(check_transaction_field(sc.console, buffer, c.field), c.passes);
        // The text is read at the full width of the expected string, so the blanks that pad a
        // shortened value are compared too.
        EXPECT_EQ(buffer.text(static_cast<std::size_t>(c.field), c.stored.size()), c.stored);
        EXPECT_EQ(sc.screen().text(f.row, f.input_column, static_cast<int>(c.shown.size())),
                  c.shown);
        // A rejected field is marked through its exit key exactly when the check fails, and a
        // failure beeps once.
        EXPECT_EQ(buffer.exit_key(static_cast<std::size_t>(c.field)) == exit_rejected, !c.passes);
        EXPECT_EQ(sc.device.beeps(), c.passes ? 0 : 1);
        if (!c.passes) {
            EXPECT_EQ(sc.screen().at(24, 50).attr, attr_reverse);
        }
    }
}

TEST(TransactionChecks, MessagesAndTheWordsBesideTypeAndQuantity) {
    struct Case {
        int field;
        std::string_view typed;
        std::string_view type;
        std::string_view message;
        std::string_view word;  // at (11,22)
        std::string_view unit;  // at (13,25)
    };
    // A row of # means that the check must leave that place alone, while blanks mean that it must
    // erase it. An unknown type clears both words. A quantity with the unknown type 9 still passes
    // but clears the unit, and a bad quantity leaves the unit as it was.
    const Case cases[] = {
        {tfield_type, "1", "1", "", "GAS  ", "GALLONS"},
        {tfield_type, "2", "2", "", "OIL  ", "QUARTS "},
        {tfield_type, "3", "3", "", "OTHER", "OTHER  "},
        {tfield_type, "x", "x", "Enter transaction type", "     ", "       "},
        {tfield_quantity, "4", "2", "", "#####", "QUARTS "},
        {tfield_quantity, "4", "9", "", "#####", "       "},
        {tfield_quantity, "4x", "1", "Enter quantity", "#####", "#######"},
        {tfield_mileage, "1,2,3", "1", "Enter mileage", "#####", "#######"},
        {tfield_date, "1/5", "1", "Enter date - mm/dd/yy", "#####", "#######"},
        {tfield_amount, "1x", "1", "Enter a dollar value", "#####", "#######"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        md::test::ScriptedConsole sc;
        sc.console.write_at(11, 22, "#####");
        sc.console.write_at(13, 25, "#######");
        // The old message shows that a check which passes clears the message area.
        sc.console.write_at(24, 50, "old message");
        FormBuffer buffer(transaction_field_count, transaction_slot_width);
        buffer.set_text(tfield_type, c.type);
        buffer.set_text(static_cast<std::size_t>(c.field), c.typed);
        check_transaction_field(sc.console, buffer, c.field);
        // The expected message is padded to 30 places, so any remainder of the old one would be
        // noticed.
        EXPECT_EQ(sc.screen().text(24, 50, 30), test::fit(c.message, 30));
        EXPECT_EQ(sc.screen().text(11, 22, 5), c.word);
        EXPECT_EQ(sc.screen().text(13, 25, 7), c.unit);
    }
}

TEST(TransactionChecks, AnEmptyFieldPassesEveryCheck) {
    // The loop relies on the field constants from the date to the second description being
    // consecutive. Blank fields are not refused here; the completeness check deals with them.
    for (int f = tfield_date; f <= tfield_description2; ++f) {
        md::test::ScriptedConsole sc;
        FormBuffer buffer(transaction_field_count, transaction_slot_width);
        EXPECT_TRUE(check_transaction_field(sc.console, buffer, f)) << f;
        EXPECT_EQ(sc.device.beeps(), 0);
    }
}

TEST(TransactionChecks, CompletenessGoesBackToTheFirstFieldMissing) {
    struct Case {
        std::string_view date, type, quantity, amount;
        int field;
        std::string_view message;
    };
    // The result is the field to go back to, or -1 when the form is complete. With quantity and
    // amount both missing, quantity is reported first, and type 3 needs neither. A zero counts as
    // missing: 0.0 and 0.00 bring their message, while 0000 and 00000.00, which fill the whole
    // field, go back without one.
    const Case cases[] = {
        {"", "1", "10", "5.00", tfield_date, "Enter date - mm/dd/yy"},
        {"01/05/86", "", "10", "5.00", tfield_type, "Enter transaction type"},
        {"01/05/86", "1", "", "", tfield_quantity, "Enter quantity"},
        {"01/05/86", "2", "10", "", tfield_amount, "Enter a dollar value"},
        {"01/05/86", "1", "0.0", "5.00", tfield_quantity, "Enter quantity"},
        {"01/05/86", "1", "0000", "5.00", tfield_quantity, ""},
        {"01/05/86", "1", "10", "0.00", tfield_amount, "Enter a dollar value"},
        {"01/05/86", "1", "10", "00000.00", tfield_amount, ""},
        {"01/05/86", "3", "", "", -1, ""},
        {"01/05/86", "1", "10", "5.00", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + std::string(c.quantity) + "/" +
                     std::string(c.amount));
        md::test::ScriptedConsole sc;
        FormBuffer buffer(transaction_field_count, transaction_slot_width);
        buffer.set_text(tfield_date, c.date);
        buffer.set_text(tfield_type, c.type);
        buffer.set_text(tfield_quantity, c.quantity);
        buffer.set_text(tfield_amount, c.amount);
        EXPECT_EQ(incomplete_transaction(sc.console, buffer), c.field);
        EXPECT_EQ(sc.screen().text(24, 50, 30), test::fit(c.message, 30));
    }
}

TEST(TransactionRecord, FormAndRecordConvertEveryFieldAtItsWidth) {
    const TransactionRecord r = test::transaction_record(
        {7, "01/05/86", "1", "12345", "10.5", "12.00", "FILL UP", "SHELL"});
    FormBuffer buffer(transaction_field_count, transaction_slot_width);
    transaction_record_to_form(r, buffer);
    EXPECT_EQ(buffer.text(tfield_number, 5), "7    ");
    EXPECT_EQ(buffer.text(tfield_mileage, 7), "12345  ");
    // The record starts out zeroed, so a field that the conversion forgot would differ from the
    // original.
    TransactionRecord back{};
    transaction_form_to_record(buffer, back);
    EXPECT_EQ(back, r);
}

// Blank input gives no value, which is distinct from 0, the result for text that is not a number
// or is negative. Leading zeros and trailing blanks do not matter. A number that is too large is
// held at 4294967295, the 32-bit maximum, and does not wrap round.
TEST(TransactionRecord, TypedNumbers) {
    EXPECT_EQ(typed_number("     "), std::nullopt);
    EXPECT_EQ(typed_number("7    "), 7u);
    EXPECT_EQ(typed_number("00007"), 7u);
    EXPECT_EQ(typed_number("-1   "), 0u);
    EXPECT_EQ(typed_number("ab"), 0u);
    EXPECT_EQ(typed_number("99999999999"), 4294967295u);
}

}  // namespace
}  // namespace md::automobile
