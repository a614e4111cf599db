// The command line of the suite's programs. The screen programs take no arguments but
// --help and --version, which print without starting the screen; anything else is a one-line
// usage error on standard error and exit status 2.
//
//   int main(int argc, char** argv) {
//       if (auto status = md::screen_program_arguments(argc, argv, about)) return *status;
//       ... start the terminal and run the program as before ...
//   }
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

namespace md {

// The suite's version, from the build ("0.1").
std::string_view suite_version();

struct ProgramAbout {
    std::string_view name;     // "mdinv"
    std::string_view purpose;  // one line: "the household inventory"
    std::string_view details;  // further lines of --help (files, settings), may be empty
};

// Nothing when the program should start (no arguments); otherwise the exit status, after
// --help or --version was printed on out, or a usage error on err.
std::optional<int> screen_program_arguments(std::span<char*> args, const ProgramAbout& about,
                                            std::FILE* out = stdout, std::FILE* err = stderr);
inline std::optional<int> screen_program_arguments(int argc, char** argv,
                                                   const ProgramAbout& about) {
    return screen_program_arguments(std::span<char*>(argv, static_cast<std::size_t>(argc)), about);
}

// "mdinv (MERIDALE) 0.1"
void print_version(std::FILE* out, std::string_view program);

// When the arguments are "--help" or "--version" alone: that printed on out (the help by
// print_help), and the exit status (1 when out could not be written). Nothing otherwise.
std::optional<int> help_or_version(std::span<const std::string_view> args, std::string_view program,
                                   void (*print_help)(std::FILE* out), std::FILE* out);

// The number of an option that names a vehicle or a hobby ("--hobby 7"): one or two digits
// from 1 to max, or nothing.
std::optional<std::uint32_t> option_number(std::string_view text, std::uint32_t max);

}  // namespace md
