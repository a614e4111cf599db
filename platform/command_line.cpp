/*
 * Answers the command-line arguments before a program's real work begins. Both argument functions
 * return nothing when the caller should go on, and otherwise an exit status: 0 after printing, 1
 * when the output could not be flushed, and 2 for a usage error, which only
 * screen_program_arguments reports. That function expects the program name at index 0, while
 * help_or_version takes the arguments without it.
 */
#include "platform/command_line.h"

#include <string>

#ifndef MERIDALE_VERSION
#error "MERIDALE_VERSION is set by the build"
#endif

namespace md {

std::string_view suite_version() {
    return MERIDALE_VERSION;
}

void print_version(std::FILE* out, std::string_view program) {
    // A string_view need not end in a NUL, so its length is passed along as the int that %.*s
    // requires.
    std::fprintf(out, "%.*s (MERIDALE) %.*s\n", static_cast<int>(program.size()), program.data(),
                 static_cast<int>(suite_version().size()), suite_version().data());
}

std::optional<int> help_or_version(std::span<const std::string_view> args, std::string_view program,
                                   void (*print_help)(std::FILE* out), std::FILE* out) {
    if (args.size() != 1 || (args[0] != "--help" && args[0] != "--version")) return std::nullopt;
    if (args[0] == "--help")
        print_help(out);
    else
        print_version(out, program);
    // Output may still sit in the stream's buffer, so only the flush shows whether it could be
    // written.
    return std::fflush(out) == 0 ? 0 : 1;
}

std::optional<int> screen_program_arguments(std::span<char*> args, const ProgramAbout& about,
                                            std::FILE* out, std::FILE* err) {
    if (args.size() <= 1) return std::nullopt;
    // A string_view must not be built from a null pointer.
    const std::string_view first = args[1] != nullptr ? args[1] : "";
    // %s needs a terminated string; the temporary copy lives until the fprintf call that uses it
    // is done.
    const auto name = [&] { return std::string(about.name); };
    if (args.size() == 2 && first == "--help") {
        std::fprintf(out,
                     "Usage: %s [--help | --version]\n"
                     "%s: %.*s, a full-screen program of the MERIDALE suite.\n"
                     "Run it without arguments in a terminal of at least 80 x 25.\n",
                     name().c_str(), name().c_str(), static_cast<int>(about.purpose.size()),
                     about.purpose.data());
        if (!about.details.empty())
            std::fprintf(out, "%.*s", static_cast<int>(about.details.size()), about.details.data());
        std::fprintf(out, "See the man page or README for its keys and settings.\n");
        return std::fflush(out) == 0 ? 0 : 1;
    }
    if (args.size() == 2 && first == "--version") {
        print_version(out, about.name);
        return std::fflush(out) == 0 ? 0 : 1;
    }
    // Also reached by "--help" with a further argument, which counts as too many.
    const std::string shown =
        args.size() == 2 ? "unknown argument '" + std::string(first) + "'" : "too many arguments";
    std::fprintf(err, "%s: %s; usage: %s [--help | --version]\n", name().c_str(), shown.c_str(),
                 name().c_str());
    return 2;
}

std::optional<std::uint32_t> option_number(std::string_view text, std::uint32_t max) {
    // Two digits keep n at 99 or less, so it cannot overflow. "07" gives 7, while "0" and "100"
    // give nothing, whatever max is.
    if (text.empty() || text.size() > 2) return std::nullopt;
    std::uint32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (n < 1 || n > max) return std::nullopt;
    return n;
}

}  // namespace md
