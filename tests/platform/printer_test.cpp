/*
 * Checks which reason printer_failure() gives after file_open() on "prn". A PrinterSetting puts a
 * path or command into MERIDALE_PRINTER for one scope, the open runs under it, and a result of 0
 * means it failed. The reason has to be read before the next open, which replaces or clears it.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "tests/support/scripted.h"

namespace md {
namespace {

// Sets the variable for the whole process and removes it at scope end. An earlier value is not put
// back, so two settings must not overlap.
struct PrinterSetting {
    explicit PrinterSetting(const std::string& value) {
        ::setenv("MERIDALE_PRINTER", value.c_str(), 1);
    }
    ~PrinterSetting() { ::unsetenv("MERIDALE_PRINTER"); }
};

// A printer that cannot be opened says why, in at most 30 characters for row 24.
TEST(Printer, AFailedOpenSaysWhatFailed) {
    test::TempDrives drives;
    std::filesystem::create_directories(drives.root() / "folder");
    struct Case {
        std::string setting;
        std::string_view reason;
    } cases[] = {
        {(drives.root() / "no-such-dir" / "p.txt").string(), "Printer: no such folder"},
        {(drives.root() / "folder").string(), "Printer: names a folder"},
        {"|   ", "Printer: no command given"},
    };
    for (const auto& c : cases) {
        PrinterSetting setting(c.setting);
        EXPECT_EQ(file_open("prn", "w"), 0) << c.setting;
        EXPECT_EQ(printer_failure(), c.reason) << c.setting;
        EXPECT_LE(printer_failure().size(), 30u);
    }
    if (::geteuid() != 0) {  // permissions do not stop the superuser
        std::filesystem::create_directories(drives.root() / "locked");
        // Read permission without search permission lets nobody but the superuser reach a file
        // inside the folder.
        std::filesystem::permissions(drives.root() / "locked", std::filesystem::perms::owner_read);
        PrinterSetting setting((drives.root() / "locked" / "p.txt").string());
        EXPECT_EQ(file_open("prn", "w"), 0);
        EXPECT_EQ(printer_failure(), "Printer: permission denied");
        std::filesystem::permissions(drives.root() / "locked", std::filesystem::perms::owner_all);
    }
}

// The reason belongs to the last open only: an open that works, or one refused before the
// printer was tried, leaves none.
TEST(Printer, TheReasonGoesWithTheNextOpen) {
    test::TempDrives drives;
    {
        PrinterSetting missing((drives.root() / "no-such-dir" / "p.txt").string());
        EXPECT_EQ(file_open("prn", "w"), 0);
        EXPECT_FALSE(printer_failure().empty());
    }
    {
        PrinterSetting good((drives.root() / "p.txt").string());
        const Handle h = file_open("prn", "w");
        // Stops here on a failed open, so that file_close gets a real handle.
        ASSERT_GT(h, 0);
        EXPECT_TRUE(printer_failure().empty());
        EXPECT_EQ(file_close(h), 0);
    }
    {
        PrinterSetting missing((drives.root() / "no-such-dir" / "p.txt").string());
        // Leaves a reason behind first, so that the empty one below shows that the refused open
        // cleared it.
        EXPECT_EQ(file_open("prn", "w"), 0);
        set_file_fault_hook([](FileOp op, std::string_view) { return op == FileOp::open; });
        EXPECT_EQ(file_open("prn", "w"), 0);
        // The hook outlives this scope, so it is taken off before other opens run.
        set_file_fault_hook(nullptr);
        EXPECT_TRUE(printer_failure().empty());
    }
}

}  // namespace
}  // namespace md
