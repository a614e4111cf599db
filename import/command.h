// mdimport's command line and its run, apart from main so that tests run it in-process:
//
//   mdimport KIND FILE [--dry-run] [--vehicle NN] [--drive X]
//
// Every row of FILE (CSV, or vCard for addresses) is checked as the program's form checks
// what is typed into it before anything is stored. Any row that cannot be stored is listed as
// FILE:LINE: column: reason on err and nothing is written (exit status 1); --dry-run only
// checks. Otherwise every row is stored through the program's record store (exit status 0);
// a file that fails meanwhile is said with the number of rows stored by then (exit status
// 74). Usage errors give exit status 2.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string_view>

namespace md::importing {

int run_import(std::span<const std::string_view> args, std::FILE* out, std::FILE* err);

// The exit status of a file failure while storing (EX_IOERR).
inline constexpr int status_stored_in_part = 74;

// Test hooks. spill_file makes the file the checked records are kept in until they are stored
// (std::tmpfile when null, or for a sorted index's empty files a file beside the record file
// that takes its place); one that gives null, or a file whose writes fail, makes the import
// read and check the rows again to store them. threads: how many threads fill the rows' forms
// (a few by the machine's cores when negative; 0 fills them on the caller's thread).
// piece_bytes: about how much of a CSV file one thread reads at a time (32 KiB when 0).
struct ImportHooks {
    std::FILE* (*spill_file)() = nullptr;
    int threads = -1;
    std::size_t piece_bytes = 0;
};
void set_import_hooks(const ImportHooks& hooks);

}  // namespace md::importing
