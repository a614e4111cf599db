// Opening the recipe files: created on the first choice, never before; recipes that no index
// entry reaches are indexed again with the notice worded for recipes; a lost index is built
// again from the records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/meal/session.h"

namespace md::meal::test {
namespace {

constexpr int enter = key::enter;

TEST(MealOpen, ReturnAtOnceCreatesNothingAndAChoiceCreatesBothFiles) {
    {
        Session s;
        s.key('r');
        s.run();
        EXPECT_FALSE(std::filesystem::exists(s.path("rcp00.dat")));
        EXPECT_FALSE(std::filesystem::exists(s.path("rcp00.idx")));
    }
    {
        Session s;
        s.key('s');  // the meal schedule's selection opens the files too
        s.key('r');  // back from the selection menu
        s.key('r');
        s.run();
        EXPECT_TRUE(std::filesystem::exists(s.path("rcp00.dat")));
        EXPECT_EQ(s.file("rcp00.idx"), "");
    }
}

TEST(MealOpen, RecipesNoEntryReachesAreIndexedAgain) {
    Session s;
    // Soup was indexed; Bread and Apple were stored by an update that never merged.
    s.put("rcp00.dat", recipe("Soup") + recipe("Bread") + recipe("Apple"));
    s.put("rcp00.idx", entry("Soup", true, 0));
    s.key('v');
    const std::size_t told = s.mark();
    s.key(enter);
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(told).text(24, 0, 51), "2 recipes recovered into the index: Press <return> ");
    EXPECT_EQ(s.file("rcp00.idx"),
              entry("Apple", true, 3600) + entry("Bread", true, 1800) + entry("Soup", true, 0));
}

TEST(MealOpen, ALostIndexIsBuiltAgainFromTheRecords) {
    Session s;
    s.put("rcp00.dat", recipe("Soup") + recipe("Bread"));
    s.key('u');
    const std::size_t told = s.mark();
    s.key(enter);
    s.key('r');
    s.key('r');
    s.run();
    EXPECT_EQ(s.at(told).text(24, 0, 50), "2 recipes recovered into the index: Press <return>");
    EXPECT_EQ(s.file("rcp00.idx"), entry("Bread", true, 1800) + entry("Soup", true, 0));
}

}  // namespace
}  // namespace md::meal::test
