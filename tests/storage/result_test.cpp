/*
 * Checks the three outcomes a Result can hold: success, nothing found, and failure with a message.
 * Two helpers return them as plain functions would, and the tests read them back through the
 * queries, the message and equality. The assertions on bool stop the build, before any test runs.
 */
#include "storage/result.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace md {
namespace {

// No test may read a result as a bool: "if (!x)" for a success does not compile.
static_assert(!std::is_constructible_v<bool, Result>);
static_assert(!std::is_convertible_v<Result, bool>);
static_assert(!std::is_constructible_v<bool, Shown>);

// A bare message converts to a failure; empty braces make the success.
Result write_that(bool works) {
    if (!works) return msg_write;
    return {};
}

Result look_up(int outcome) {
    if (outcome < 0) return msg_access;
    if (outcome == 0) return Result::nothing_found();
    return {};
}

TEST(ResultTest, EachOutcomeReadsAsItselfOnly) {
    struct Case {
        Result result;
        bool succeeded, found, not_found, failed;
    };
    // In look_up(0) only not_found holds: a missing item is neither a success nor a failure.
    const Case cases[] = {
        {write_that(true), true, true, false, false},
        {write_that(false), false, false, false, true},
        {look_up(1), true, true, false, false},
        {look_up(0), false, false, true, false},
        {look_up(-1), false, false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.succeeded(), c.succeeded);
        EXPECT_EQ(c.result.found(), c.found);
        EXPECT_EQ(c.result.not_found(), c.not_found);
        EXPECT_EQ(c.result.failed(), c.failed);
    }
}

TEST(ResultTest, AFailureCarriesItsMessage) {
    EXPECT_EQ(write_that(false).message(), msg_write);
    EXPECT_EQ(look_up(-1).message(), msg_access);
    // This form compiles only while the conversion from a message stays implicit.
    const Result full = msg_memory_full;
    EXPECT_EQ(full.message(), msg_memory_full);
    EXPECT_EQ(full, Result(msg_memory_full));
    EXPECT_NE(full, Result(msg_write));
    EXPECT_NE(Result::nothing_found(), Result{});
}

}  // namespace
}  // namespace md
