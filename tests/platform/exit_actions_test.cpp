/*
 * Checks the actions registered to run at the end of the program and the way their failures are
 * reported. An ExitAction registers its callable while it lives; run_exit_actions calls those
 * still registered and returns the failure messages, which exit_status_after turns into an exit
 * status and one line of output. message_line trims a screen message for such a line.
 */
#include "platform/exit_actions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace md {
namespace {

std::string written_by(const std::vector<std::string>& failures, int status, int* result) {
    std::FILE* f = std::tmpfile();
    *result = exit_status_after(failures, status, f);
    // Switching a stream from writing to reading needs a reposition, and this one also goes back
    // to the start.
    std::rewind(f);
    std::string text;
    // An int keeps EOF distinct from every byte value.
    for (int ch; (ch = std::fgetc(f)) != EOF;)
        text.push_back(static_cast<char>(ch));
    std::fclose(f);
    return text;
}

TEST(ExitActions, RunNewestFirstOnceAndReportOnlyTheirFailures) {
    std::string order;
    ExitAction plain([&] { order += "p"; });
    ExitAction failing([&]() -> ExitFailure {
        order += "f";
        return "Unable to write inventory file at the end of the update";
    });
    {
        ExitAction gone([&] { order += "g"; });  // left before the end: never runs
    }
    ExitAction fine([&]() -> ExitFailure {
        order += "o";
        return std::nullopt;
    });
    EXPECT_EQ(run_exit_actions(),
              std::vector<std::string>{"Unable to write inventory file at the end of the update"});
    // Newest first: fine, failing, plain. The "g" is absent because its action was destroyed
    // earlier.
    EXPECT_EQ(order, "ofp");
    // The first run used the actions up, so a second one neither calls nor reports anything.
    EXPECT_TRUE(run_exit_actions().empty());
    EXPECT_EQ(order, "ofp");
}

TEST(ExitActions, FailuresGiveTheirOwnStatusAndOneLine) {
    int status = 0;
    // Without failures the given status passes through and nothing is written.
    EXPECT_EQ(written_by({}, 143, &status), "");
    EXPECT_EQ(status, 143);

    const std::string name = program_invocation_short_name;
    EXPECT_EQ(written_by({"Unable to open inventory file"}, 143, &status),
              name + ": Unable to open inventory file\n");
    EXPECT_EQ(status, exit_status_unsaved);
    EXPECT_EQ(written_by({"first", "second"}, 129, &status), name + ": first; second\n");
    EXPECT_EQ(status, exit_status_unsaved);
    EXPECT_NE(exit_status_unsaved, 0);
    EXPECT_NE(exit_status_unsaved, 1);
    // Shells report death by signal n as 128 + n, so a status below 128 cannot be mistaken for
    // one.
    EXPECT_LT(exit_status_unsaved, 128);
}

TEST(ExitActions, MessageLineDropsThePromptAndTheFill) {
    struct Case {
        std::string_view message, line;
    };
    const Case cases[] = {
        {"Unable to write inventory file: Press <return> ", "Unable to write inventory file"},
        {"Dynamic memory full: Press <return>            ", "Dynamic memory full"},
        {"Unable to open recipe file   ", "Unable to open recipe file"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(message_line(c.message), c.line) << c.message;
}

}  // namespace
}  // namespace md
