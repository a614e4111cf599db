// The update flow's options over a store numbered by position, through a small test program:
// 36-byte records holding a two-digit number, a name and a code, "00" for a deleted record.
#include "flows/update_flow.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/files.h"
#include "storage/bytes.h"
#include "storage/positional_store.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

using test::ScriptedConsole;
using test::TempDrives;
constexpr int enter = key::enter;
constexpr int esc = key::esc;

constexpr std::size_t size = 36;
constexpr TextField number_text{0, 2};
constexpr TextField name_text{2, 30};
constexpr TextField code_text{32, 4};
using Record = std::array<std::uint8_t, size>;

constexpr PositionalLayout layout{
    .record_size = size,
    .max_number = 3,
    .is_live = [](ConstRecordBytes r) { return get_text(r, number_text) != "00"; },
    .mark_deleted = [](RecordBytes r) { put_text(r, number_text, "00"); },
    .set_number =
        [](RecordBytes r, std::uint32_t n) {
            const char digits[2] = {static_cast<char>('0' + n / 10 % 10),
                                    static_cast<char>('0' + n % 10)};
            put_text(r, number_text, {digits, 2});
        },
};

std::string record(std::string_view number, std::string_view name, std::string_view code) {
    Record r{};
    put_text(r, number_text, number);
    put_text(r, name_text, name);
    put_text(r, code_text, code);
    return {r.begin(), r.end()};
}

constexpr Field fields[] = {
    {"NUMBER [", 9, 0, 8, 2},
    {"  NAME [", 10, 0, 8, 20},
    {"  CODE [", 11, 0, 8, 4},
};
constexpr FormTable form{fields};

constexpr BarEntry update_entries[] = {{"ADD   ", "add", 26},
                                       {"CHANGE", "change", 33},
                                       {"DELETE", "delete", 41},
                                       {"RETURN", "ret", 49}};
constexpr auto update_letters = hot_letter_pairs("AaCcDdRr");
constexpr BarEntry add_entries[] = {{"ADD   ", "a", 30}, {"EDIT  ", "e", 37}, {"RETURN", "r", 45}};
constexpr auto add_letters = hot_letter_pairs("AaEeRr");
constexpr BarEntry change_entries[] = {
    {"CHANGE", "c", 30}, {" EDIT ", "e", 37}, {"BYPASS", "b", 45}, {"RETURN", "r", 53}};
constexpr auto change_letters = hot_letter_pairs("CcEeBbRr");
constexpr BarEntry delete_entries[] = {
    {"DELETE", "d", 34}, {"BYPASS", "b", 42}, {"RETURN", "r", 50}};
constexpr auto delete_letters = hot_letter_pairs("DdBbRr");
constexpr SubAction change_actions[] = {SubAction::confirm, SubAction::edit, SubAction::bypass,
                                        SubAction::leave};
constexpr SubAction delete_actions[] = {SubAction::confirm, SubAction::bypass, SubAction::leave};
constexpr SubAction change_then_bar[] = {SubAction::confirm_then_bar, SubAction::edit,
                                         SubAction::bypass, SubAction::leave};

constexpr std::string_view message_texts[] = {"open", "close", "write", "access"};

const UpdateTables tables{
    .update_bar = {update_entries, update_letters, 6, 0, 3, BarKind::main},
    .add_bar = {add_entries, add_letters, 6, 0, 2, BarKind::sub},
    .change_bar = {change_entries, change_letters, 6, 0, 3, BarKind::sub},
    .delete_bar = {delete_entries, delete_letters, 6, 0, 2, BarKind::sub},
    .change_actions = change_actions,
    .delete_actions = delete_actions,
    .texts = {.program_title = "T E S T",
              .screen_title = "U P D A T E",
              .add_title = "Add test data",
              .add_edit_title = "Edit new test data",
              .change_title = "Change test data",
              .change_edit_title = "Edit test data",
              .delete_title = "Delete test data",
              .change_prompt = "Number to change",
              .delete_prompt = "Number to delete",
              .change_not_found = "Number not found-reenter",
              .delete_not_found = "Number not found-reenter",
              .store_full = "No more numbers: Press <return>"},
    .messages = message_texts,
};

// The test program: its record buffer, form buffer and the flow's view of them. A record
// needs a name (the completeness check sends the user back to NAME without it).
struct TestProgram {
    TempDrives drives;
    ScriptedConsole sc;
    StateRecord state;
    Record rec{};
    FormBuffer buffer{3, 30};
    Handle handle = 0;
    std::vector<std::uint32_t> shown_numbers;

    explicit TestProgram(const std::string& contents = {}) {
        if (!contents.empty()) TempDrives::write(drives.drive('b') / "tst00.dat", contents);
        handle = file_open("b:tst00.dat", "a");
    }
    ~TestProgram() { file_close(handle); }

    UpdateForm update_form() {
        UpdateForm f;
        f.form = form;
        f.buffer = &buffer;
        f.key_field = 0;
        f.blank_key_again = true;
        f.add_start_field = 1;
        f.change_start_field = 1;
        f.record = rec;
        f.reset_record = [this] { rec.fill(' '); };
        f.form_to_record = [this] {
            put_text(rec, name_text, buffer.text(1, 30));
            put_text(rec, code_text, buffer.text(2, 4));
        };
        f.record_to_form = [this] {
            buffer.set_text(0, get_text(rec, number_text));
            buffer.set_text(1, get_text(rec, name_text));
            buffer.set_text(2, get_text(rec, code_text));
        };
        f.form_query = [this]() -> std::optional<Query> {
            if (buffer.used(0) == 0) return std::nullopt;
            return Query{.kind = Query::Kind::number,
                         .number = static_cast<std::uint32_t>(
                             std::stoul(std::string(buffer.text(0, buffer.used(0)))))};
        };
        f.show_number = [this](std::uint32_t n) {
            shown_numbers.push_back(n);
            sc.console.write_at(9, 8, std::to_string(n));
        };
        f.incomplete = [this] {
            if (buffer.used(1) != 0) return -1;
            sc.console.short_message("Enter name");
            return 1;
        };
        return f;
    }

    void run(std::initializer_list<int> keys) { run_with(tables, update_form(), keys); }
    void run_with(const UpdateTables& t, const UpdateForm& f, std::initializer_list<int> keys) {
        sc.device.add(keys);
        PositionalStore store(layout, handle);
        run_update_flow(sc.console, state, store, t, f);
        EXPECT_EQ(sc.device.keys_left(), 0u);
    }
    std::string file() const { return TempDrives::read(drives.drive('b') / "tst00.dat"); }
    const Screen& snap(std::size_t i) const { return sc.device.snapshots().at(i); }
};

TEST(UpdateFlowOptions, AddShowsTheNumberChecksCompletenessAndRepeatsAtOnce) {
    TestProgram p;
    // ADD: the completeness check sends the user back to NAME; then two records; RETURN.
    p.run({'a', esc, 'a', 'A', 'n', 'n', enter, 'x', esc, 'a', 'B', esc, 'a', esc, 'r', 'r'});
    EXPECT_EQ(p.file(), record("01", "Ann", "x") + record("02", "B", ""));
    EXPECT_EQ(p.shown_numbers, (std::vector<std::uint32_t>{1, 2, 3}));
    // The key read after the first ADD on the sub-bar saw the check's message and the cursor
    // in NAME.
    const Screen& back = p.snap(3);
    EXPECT_EQ(back.text(24, 50, 10), "Enter name");
    EXPECT_EQ(back.row(), 10);
}

TEST(UpdateFlowOptions, AddBeyondTheLastNumberIsRefusedBeforeAnythingIsWritten) {
    const std::string three = record("01", "A", "") + record("02", "B", "") + record("03", "C", "");
    TestProgram p(three);
    p.run({'a', enter, 'r'});
    EXPECT_EQ(p.file(), three);
    EXPECT_EQ(p.snap(1).text(24, 0, 31), "No more numbers: Press <return>");
    EXPECT_EQ(p.snap(1).at(24, 0).attr, attr_reverse);
    EXPECT_TRUE(p.shown_numbers.empty());
}

TEST(UpdateFlowOptions, ChangeConfirmsBypassesAndLeavesAsTheBarSays) {
    TestProgram p(record("01", "Ann", "") + record("02", "Bob", ""));
    p.run({
        'c', '1',   enter, enter, 'X', esc, 'c',  // number 1: CODE typed, CHANGE writes
        '2', enter, esc,   'b',                   // number 2: BYPASS, the bar comes back
        'c', '7',   enter,                        // no record 7: re-enter
        '2', enter, esc,   'r',                   // RETURN on the change bar
        'r',
    });
    EXPECT_EQ(p.file(), record("01", "Ann", "X") + record("02", "Bob", ""));
    // After "7" the not-found message stood at (24,50) while the number was typed again.
    bool seen = false;
    for (const Screen& s : p.sc.device.snapshots())
        seen = seen || s.text(24, 50, 24) == "Number not found-reenter";
    EXPECT_TRUE(seen);
}

TEST(UpdateFlowOptions, AKeyThatFindsNothingIsBlankedBeforeItIsTypedAgain) {
    TestProgram p(record("01", "Ann", "") + record("02", "Bob", ""));
    // "12" fills the field and finds nothing; "2" typed after it stands alone (not "22").
    p.run({'c', '1', '2', '2', enter, esc, 'r', 'r'});
    const Screen& retyped = p.snap(3);
    EXPECT_EQ(retyped.text(9, 8, 2), "  ");
    EXPECT_EQ(retyped.text(24, 50, 24), "Number not found-reenter");
    EXPECT_EQ(p.snap(5).text(10, 8, 3), "Bob");
}

TEST(UpdateFlowOptions, DeleteWritesTheMarkAndADeletedNumberIsNotFound) {
    TestProgram p(record("01", "Ann", "") + record("02", "Bob", ""));
    p.run({'d', '2', enter, 'd',  // DELETE 2: the mark is written, the prompt comes again
           '2', enter,            // 2 is gone: not found, the number is edited again
           '1', enter, 'b',       // BYPASS 1
           'r'});
    EXPECT_EQ(p.file(), record("01", "Ann", "") + record("00", "Bob", ""));
}

TEST(UpdateFlowOptions, FailuresShowTheStoresMessageAgainstTheBarsLastEntry) {
    struct Case {
        FileOp op;
        std::initializer_list<int> keys;
        std::string_view message;
    };
    const Case cases[] = {
        {FileOp::write, {'a', 'Z', esc, 'a'}, "write"},
        {FileOp::write, {'c', '1', enter, esc, 'c'}, "write"},
        {FileOp::write, {'d', '1', enter, 'd'}, "write"},
    };
    for (const Case& c : cases) {
        const std::string before = record("01", "Ann", "");
        TestProgram p(before);
        set_file_fault_hook([&](FileOp op, std::string_view) { return op == c.op; });
        p.sc.device.add(c.keys);
        p.sc.device.add({enter});  // the key the message waits for; the flow then ends
        PositionalStore store(layout, p.handle);
        const UpdateForm f = p.update_form();
        run_update_flow(p.sc.console, p.state, store, tables, f);
        set_file_fault_hook({});
        EXPECT_EQ(p.sc.device.keys_left(), 0u);
        EXPECT_EQ(p.file(), before) << c.message;
        const Screen& shown = p.sc.device.snapshots().back();
        EXPECT_EQ(shown.text(24, 0, c.message.size()), c.message);
        EXPECT_EQ(p.state.selection, 3) << "the flow ends through RETURN";
    }
}

// The options of a screen that goes back to its bar after each action and keeps its screen
// after a failure, with its searches asked for in its own way (several criteria).
UpdateTables bar_after_each_action() {
    UpdateTables t = tables;
    t.add_returns_to_bar = true;
    t.failure_keeps_screen = true;
    t.write_failure_goes_on = true;
    t.texts.scan_not_found = "None found: Press <return>";
    t.texts.scan_not_found_cursor_column = 26;
    t.change_actions = std::span<const SubAction>(change_then_bar);
    return t;
}

TEST(UpdateFlowOptions, AddCanReturnToTheBarAndAFailureCanKeepTheScreen) {
    TestProgram p;
    const UpdateTables t = bar_after_each_action();
    int writes = 0;
    set_file_fault_hook(
        [&](FileOp op, std::string_view) { return op == FileOp::write && writes++ == 1; });
    p.run_with(t, p.update_form(),
               {'a', 'A', esc, 'a',  // stored: the update bar comes back, ADD highlighted
                'a', 'B', esc, 'a',  // the write fails: its message, then a key
                enter,               // the update bar again, RETURN highlighted
                enter});             // RETURN
    set_file_fault_hook({});
    EXPECT_EQ(p.file(), record("01", "A", ""));
    EXPECT_EQ(p.shown_numbers, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(p.snap(4).at(6, 26).attr, attr_reverse) << "ADD highlighted after the first ADD";
    EXPECT_EQ(p.snap(8).text(24, 0, 5), "write");
    const Screen& kept = p.snap(9);
    EXPECT_EQ(kept.at(6, 49).attr, attr_reverse) << "the screen stays, RETURN highlighted";
    EXPECT_EQ(kept.text(9, 0, 8), "NUMBER [");
}

TEST(UpdateFlowOptions, AskedSearchesGoOnAfterAFailedWriteAndSayWhenAScanFindsNothing) {
    TestProgram p(record("01", "Ann", "") + record("02", "Bob", ""));
    const UpdateTables t = bar_after_each_action();
    UpdateForm f = p.update_form();
    int asked = 0;
    f.ask_query = [&](bool) -> std::optional<Query> {
        // The first search takes every record, the second none, the third is left.
        switch (asked++) {
            case 0:
                return Query{.kind = Query::Kind::all};
            case 1:
                return Query{.kind = Query::Kind::criteria,
                             .accept = [](ConstRecordBytes) { return false; }};
            default:
                return std::nullopt;
        }
    };
    int writes = 0;
    set_file_fault_hook(
        [&](FileOp op, std::string_view) { return op == FileOp::write && writes++ == 0; });
    p.run_with(t, f,
               {'c', 'X', esc, 'c',  // record 1: the write fails, its message
                enter,               // and the search goes on with record 2
                'Y', esc, 'c',       // written; the search is over: the update bar
                'c',                 // a search that finds nothing
                enter,               // its prompt waits; then the update bar
                'c',                 // the search is left at once
                'r'});
    set_file_fault_hook({});
    EXPECT_EQ(p.file(), record("01", "Ann", "") + record("02", "Yob", ""));
    EXPECT_EQ(p.snap(4).text(24, 0, 5), "write");
    EXPECT_EQ(p.snap(5).text(10, 8, 3), "Bob");
    const Screen& none = p.snap(9);
    EXPECT_EQ(none.text(24, 0, 26), "None found: Press <return>");
    EXPECT_EQ(none.col(), 26);
    EXPECT_EQ(p.snap(10).at(6, 33).attr, attr_reverse) << "CHANGE highlighted on the bar";
}

}  // namespace
}  // namespace md
