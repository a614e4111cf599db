// The review and print screens on a small numbered file of three six-byte records ("01AAAA"
// ...): the walk rules the programs choose between, the failure step, the print mode and the
// printer frame's failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "flows/print_screen.h"
#include "flows/review_screen.h"
#include "platform/files.h"
#include "storage/positional_store.h"
#include "tests/support/scripted.h"
#include "ui/form.h"

namespace md {
namespace {

using test::ScriptedConsole;
using test::TempDrives;

constexpr int enter = key::enter;
constexpr int esc = key::esc;

// The table has no other key than position, so the order of the texts matters: the failing read
// further down is reported with the fourth one. The first four are padded to 26 characters, the
// width the tests read from row 24.
constexpr std::string_view message_texts[] = {
    "Unable to open test file  ",
    "Unable to close test file ",
    "Unable to write test file ",
    "Unable to access test file",
    "m4",
    "m5",
    "m6",
};
constexpr MessageTable messages{message_texts};

// The two keywords stand at indexes 1 and 2 between blank entries. The tests look at columns 33
// and 41 of row 6 to tell which of them is highlighted, so moving an entry here means changing the
// expected columns too.
constexpr BarEntry bar_entries[] = {
    blank_bar_entry(26),
    {"VIEW", "Press <return> to view", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
constexpr auto bar_letters = hot_letter_pairs("VvRr", 1);
constexpr Bar bar{bar_entries, bar_letters, 6, 1, 2, BarKind::main};

// Each prompt is six characters long, so the input starts at column 6. The number field on row 9
// takes five characters, enough for ALL as well as a number, and the text field on row 10 takes
// the record's other four bytes.
constexpr Field fields[] = {{"  NO [", 9, 0, 6, 5}, {"TEXT [", 10, 0, 6, 4}};
constexpr FormTable form{fields};

// A number of 00 means the slot holds no live record. mark() writes exactly this pattern, so the
// two must change together.
bool live(ConstRecordBytes r) {
    return !(r[0] == '0' && r[1] == '0');
}
void mark(RecordBytes r) {
    r[0] = r[1] = '0';
}
// Writes two decimal digits, so 42 becomes '4' and '2'. It holds only up to 99, the same figure as
// in the layout below: 100 would give a first character past '9'.
void number(RecordBytes r, std::uint32_t n) {
    r[0] = static_cast<std::uint8_t>('0' + n / 10);
    r[1] = static_cast<std::uint8_t>('0' + n % 10);
}
const PositionalLayout layout{6, 99, live, mark, number};

// Everything except the walk rules is the same for every test, so a difference between two cases
// comes from the rules alone.
RecordScreen screen_with(WalkRules rules) {
    return RecordScreen{.bar = bar,
                        .prompt = {.prompt = "Enter number or ALL",
                                   .not_found = "Number not found",
                                   .blank_key_again = true,
                                   .unreadable_key_not_found = true},
                        .rules = rules,
                        .messages = messages};
}

// The small program: its file, form buffer and record buffer, and the page frame of its list.
struct Small : PrintScreenOps {
    // The order of the members matters. The handle's initializer writes the file from drives and
    // records, the store takes the handle, and the page frame takes the sink, so each must be
    // declared after what it uses.
    TempDrives drives;
    ScriptedConsole sc;
    StateRecord state;
    // Four slots of six bytes. The second has the number 00, so live() rejects it and a walk over
    // ALL shows three records: 01, 03 and 04.
    std::string_view records = "01AAAA00GONE03CCCC04DDDD";
    FormBuffer buffer{2, 5};
    std::array<std::uint8_t, 6> rec{};
    Handle handle = [this] {
        TempDrives::write(drives.drive('b') / "t.dat", records);
        return file_open("b:t.dat", "a");
    }();
    PositionalStore positions{layout, handle};
    PrinterSink sink;
    PageFrame page{sink, PagePolicy{.blocks_per_page = 2},
                   [](PageFrame& f) { f.line("HEAD " + std::to_string(f.page())); }};
    int shown = 0;

    // Runs after the sink member is built but before a screen can open it. The variable belongs to
    // the whole process, so the latest Small decides where printing goes.
    Small() { ::setenv("MERIDALE_PRINTER", (drives.root() / "printed.txt").c_str(), 1); }
    ~Small() override {
        file_close(handle);
        // The fault hook is global and would otherwise still be failing file calls in the next
        // case or test.
        set_file_fault_hook(nullptr);
    }

    void draw_title(Console& c) override { c.write_at(2, 30, "SMALL"); }
    RecordStore& store() override { return positions; }
    RecordBytes record() override { return rec; }
    ViewForm view_form() override {
        return ViewForm{.form = form,
                        .buffer = &buffer,
                        .key_field = 0,
                        .reset_record = [this] { rec.fill(' '); },
                        .form_query = [this]() -> std::optional<Query> {
                            // The text is copied into a string because atoi needs a terminating
                            // NUL, which a view does not promise. Trailing blanks are ignored, so
                            // "3" followed by spaces gives 3, while "00" gives 0, which matches no
                            // record.
                            const std::string_view t = buffer.text(0, 5);
                            const auto n =
                                static_cast<std::uint32_t>(std::atoi(std::string(t).c_str()));
                            return Query{.kind = Query::Kind::number, .number = n};
                        },
                        .blank_form = {}};
    }
    // Counts each display, which is how the tests know how many records a walk reached. Bytes 0
    // and 1 go to the number field and bytes 2 to 5 to the text field: "03CCCC" shows as 03 and
    // CCCC.
    void show_record(Console& c) override {
        ++shown;
        buffer.set_text(0, std::string_view(reinterpret_cast<const char*>(rec.data()), 2));
        buffer.set_text(1, std::string_view(reinterpret_cast<const char*>(rec.data()) + 2, 4));
        // The md:: is needed because this member hides the free function of the same name.
        md::show_record(c, form, buffer);
    }
    PrinterSink& printer() override { return sink; }
    PageFrame& frame() override { return page; }
    void print_block(PageFrame& f) override {
        f.line(std::string(reinterpret_cast<const char*>(rec.data()), 6));
    }

    // The whole script is queued before the screen runs. A key left over means the screen ended
    // too early, so a script must stop at exactly the key that ends the screen.
    void review(const RecordScreen& s, std::initializer_list<int> keys) {
        sc.device.add(keys);
        run_review_screen(sc.console, state, s, *this);
        EXPECT_EQ(sc.device.keys_left(), 0u) << "the screen ended before its last key";
    }
    // The device keeps one snapshot for each key read, taken before the key acts, so this is the
    // screen the user saw when pressing the last key.
    const Screen& last() const { return sc.device.snapshots().back(); }
    std::string printed() const { return TempDrives::read(drives.root() / "printed.txt"); }
};

std::string line_ends(int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "\r\n";
    return out;
}

constexpr WalkRules leave_on_esc{};  // one key and the prompt again; ALL and the bar
constexpr WalkRules bar_on_esc{.after_key = AfterWalk::ask_again,
                               .after_all = AfterWalk::ask_again,
                               .key_stopped = AfterWalk::bar,
                               .all_stopped = AfterWalk::bar,
                               .failure_selects_return = false};
constexpr WalkRules return_after_all{.after_key = AfterWalk::ask_again,
                                     .after_all = AfterWalk::bar,
                                     .key_stopped = AfterWalk::leave,
                                     .all_stopped = AfterWalk::bar_on_return};

TEST(RecordScreens, TheWalkRulesDecideWhatComesAfterAWalk) {
    // Each script ends exactly where the screen ends; the entry highlighted at the last key
    // read says whether the bar came back with VIEW or RETURN.
    struct Case {
        const char* what;
        WalkRules rules;
        std::vector<int> keys;
        int shown;
        int highlighted;  // column of the reverse keyword at the last key read; 0: not checked
    } cases[] = {
        {"Esc on a key's record leaves", leave_on_esc, {enter, '3', enter, esc}, 1, 0},
        {"a key, then the prompt again",
         leave_on_esc,
         {enter, '1', enter, enter, enter, 'r'},
         1,
         33},
        {"ALL shows the live ones, then the bar",
         leave_on_esc,
         {enter, 'a', 'l', 'l', enter, enter, enter, enter, 'r'},
         3,
         33},
        {"Esc brings the bar back as it is", bar_on_esc, {enter, '4', enter, esc, 'r'}, 1, 33},
        {"ALL asks again",
         bar_on_esc,
         {enter, 'A', 'L', 'L', enter, enter, enter, enter, enter, 'r'},
         3,
         33},
        {"Esc in ALL brings the bar with RETURN",
         return_after_all,
         {enter, 'a', 'L', 'l', enter, esc, enter},
         1,
         41},
        {"Esc on a key's record still leaves", return_after_all, {enter, '1', enter, esc}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Small s;
        const RecordScreen screen = screen_with(c.rules);
        for (int k : c.keys)
            s.sc.device.add({k});
        run_review_screen(s.sc.console, s.state, screen, s);
        EXPECT_EQ(s.sc.device.keys_left(), 0u);
        EXPECT_EQ(s.shown, c.shown);
        // Where Esc on a record ends the screen, the last key is not read at the bar, so there is
        // no highlight to compare.
        if (c.highlighted != 0) {
            EXPECT_EQ(s.last().at(6, c.highlighted).attr, attr_reverse) << test::render(s.last());
        }
    }
}

TEST(RecordScreens, ARecordShownWaitsAtTheKeyFieldAndANumberNotFoundIsTypedAgain) {
    Small s;
    const RecordScreen screen = screen_with(leave_on_esc);
    s.sc.device.add({enter, '0', '0', enter, '3', enter, esc});
    // Counted from zero: Enter on VIEW is 0, the two zeros are 1 and 2, the Enter that submits
    // them is 3, and the '3' that starts the next number is 4.
    const std::size_t not_found = 4;  // the key read after the number that finds nothing
    run_review_screen(s.sc.console, s.state, screen, s);
    const Screen& again = s.sc.device.snapshots().at(not_found);
    EXPECT_EQ(again.text(24, 50, 16), "Number not found");
    EXPECT_EQ(again.text(9, 6, 5), "     ") << "the key field is blanked for the next number";
    const Screen& shown = s.last();
    EXPECT_EQ(shown.text(10, 6, 4), "CCCC");
    EXPECT_EQ(shown.text(24, 0, 26), "Press <return> to continue");
    EXPECT_EQ(shown.row(), 9);
    EXPECT_EQ(shown.col(), 6);
}

TEST(RecordScreens, AFailureIsShownOnTheBarTheWayTheRulesSay) {
    for (bool selects_return : {true, false}) {
        SCOPED_TRACE(selects_return);
        Small s;
        WalkRules rules = bar_on_esc;
        rules.failure_selects_return = selects_return;
        const RecordScreen screen = screen_with(rules);
        // Set only after Small has written and opened its file, and limited to reads, so nothing
        // but the walk itself fails.
        set_file_fault_hook([](FileOp op, std::string_view) { return op == FileOp::read; });
        // ALL cannot be read: the message waits for a key, then the bar is back.
        s.review(screen, {enter, 'A', 'L', 'L', enter, enter, 'r'});
        // The last snapshot belongs to the 'r' typed at the bar, so the one before it shows the
        // message waiting for its key. The highlight has already moved by then.
        const Screen& message = s.sc.device.snapshots().at(s.sc.device.snapshots().size() - 2);
        EXPECT_EQ(message.text(24, 0, 26), "Unable to access test file");
        EXPECT_EQ(message.at(6, selects_return ? 41 : 33).attr, attr_reverse);
        EXPECT_EQ(message.at(6, selects_return ? 33 : 41).attr, attr_normal);
    }
}

TEST(RecordScreens, APrintRunPrintsItsRecordsOnPagesAndEndsWithThePrintMode) {
    Small s;
    const PrintScreen print{.screen = screen_with(return_after_all),
                            .opening = PrinterOpening::at_first_record,
                            .open_failure = msg_access,
                            .progress_text = "Printing ",
                            .progress_column = 8,
                            .esc_stops = true,
                            .show_each = true,
                            .once_a_visit = false};
    // Unlike a review, the printed records wait for no key, so one Enter after ALL is enough. The
    // rules then bring back the bar, where 'r' ends the screen.
    s.sc.device.add({enter, 'A', 'L', 'L', enter, 'r'});
    run_print_screen(s.sc.console, s.state, print, s);
    // Two blocks to a page; each page is completed to 66 lines.
    EXPECT_EQ(s.printed(), "HEAD 1\r\n01AAAA\r\n03CCCC\r\n" + line_ends(63) +
                               "HEAD 2\r\n04DDDD\r\n" + line_ends(64));
    EXPECT_EQ(s.state.print_mode, print_finish);
    EXPECT_EQ(s.shown, 3);

    // Esc typed while the first record prints stops the run after it; the page is completed.
    Small stopped;
    stopped.sc.device.add({enter, '1', enter, test::key_typed, esc});
    // No 'r' is needed at the end: key_stopped is leave in these rules, so the Esc that stops the
    // printing also ends the screen.
    run_print_screen(stopped.sc.console, stopped.state, print, stopped);
    EXPECT_EQ(stopped.printed().substr(0, 16), "HEAD 1\r\n01AAAA\r\n");
    // The heading and the record take 8 bytes each with their line ends, and the 64 empty lines
    // that complete the page take 2 bytes each.
    EXPECT_EQ(stopped.printed().size(), 16u + 64u * 2u);
    EXPECT_EQ(stopped.sc.device.keys_left(), 0u);
}

TEST(RecordScreens, ThePrinterFrameShowsEachFailureOnce) {
    struct Case {
        const char* what;
        bool missing_folder;
        bool close_fails;
        Result written;
        std::vector<Message> shown;
        bool ok;
    } cases[] = {
        {"printed", false, false, {}, {}, true},
        {"no printer", true, false, {}, {msg_open}, false},
        {"a report that fails", false, false, msg_access, {msg_access}, false},
        {"a printer that does not close", false, true, {}, {msg_close}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrives drives;
        // The folder "none" is never created, so opening a file inside it must fail.
        const auto path =
            c.missing_folder ? drives.root() / "none" / "p.txt" : drives.root() / "p.txt";
        ::setenv("MERIDALE_PRINTER", path.c_str(), 1);
        if (c.close_fails)
            set_file_fault_hook([](FileOp op, std::string_view name) {
                // Only the close of the printer is made to fail; opening and writing still
                // succeed, so the report is written before the failure shows.
                return op == FileOp::close && name == "prn";
            });
        PrinterSink printer;
        std::vector<Message> shown;
        std::vector<std::string> notes;  // what failed, beside each message
        int writes = 0;
        const Shown ok = print_on_printer(
            printer,
            [&](LineSink& sink) {
                ++writes;
                sink.line("LINE");
                sink.end_run();
                return c.written;
            },
            [&](Message m, std::string_view note) {
                shown.push_back(m);
                notes.emplace_back(note);
            });
        // Cleared before the checks so that reading the output back, and the next case, run
        // without the fault.
        set_file_fault_hook(nullptr);
        EXPECT_EQ(ok == Shown::nothing, c.ok);
        EXPECT_EQ(shown, c.shown);
        // Only a printer that could not be opened says what failed.
        for (std::size_t i = 0; i < notes.size(); ++i)
            EXPECT_EQ(notes[i], c.missing_folder ? "Printer: no such folder" : "") << i;
        // The report must not be called at all when the printer cannot be opened, and must run
        // exactly once otherwise.
        EXPECT_EQ(writes, c.missing_folder ? 0 : 1);
        EXPECT_FALSE(printer.is_open());
        // A report that returns a failure is included here: its line was written before it
        // returned, and it must still reach the file.
        if (!c.missing_folder && !c.close_fails) {
            EXPECT_EQ(TempDrives::read(path), "LINE\r\n");
        }
    }
}

}  // namespace
}  // namespace md
