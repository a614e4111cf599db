// The recipes and drinks, written in the meal and drink programs' exact bytes: one row per
// recipe with its lines in numbered columns, or one row per used line with the recipe's name.
#include "tests/drink/session.h"
#include "tests/export/export_support.h"
#include "tests/meal/session.h"

namespace md::exporting::test {
namespace {

using md::meal::test::entry;
using md::meal::test::recipe;

// Exports recipes and drinks in both shapes, wide rows with 24 numbered groups of line columns and
// narrow rows with one used line each, and compares them with literal text. The recipe tests share
// the files from SetUp, where the index gives name order and marks Zebra cake as deleted; the
// drinks test writes its own. Index positions are byte offsets, so they depend on record sizes of
// 1800 for recipes and 1850 for drinks.
class RecipeExport : public ExportFixture {
  protected:
    void SetUp() override {
        put("rcp00.dat",
            concat(recipe("Stew", "Dinner", "Beef", "4",
                          {{"2", "cup", "diced", "carrots", "Simmer, slowly"},
                           {"1", "tsp", "", "salt", ""}}),
                   recipe("Apple pie", "Dessert", "", "8", {{"6", "whole", "", "apples", "Peel"}}),
                   recipe("Zebra cake", "", "", "", {{"", "", "", "cocoa", ""}})));
        put("rcp00.idx", concat(entry("Apple pie", true, 1800), entry("Stew", true, 0),
                                entry("Zebra cake", false, 3600)));
    }
};

TEST_F(RecipeExport, OneRowPerRecipeWithNumberedLineColumns) {
    const Result r = run({"recipes"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string header = r.out.substr(0, r.out.find("\r\n"));
    EXPECT_EQ(header.substr(0, 109),
              "name,class,entree,serves,line1_quantity,line1_measure,line1_prepare,"
              "line1_ingredient,line1_preparation,line2_");
    // Four recipe columns and 24 lines of 5 make 124 columns, which have 123 commas between them.
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 4 + 24 * 5 - 1);
    EXPECT_TRUE(header.ends_with(",line24_ingredient,line24_preparation"));
    // Apple pie uses one line, so 23 * 5 = 115 commas follow for the unused ones. Stew uses two
    // and ends with 22 * 5 = 110; the comma after "salt" comes before its second line's empty
    // preparation.
    EXPECT_EQ(
        r.out.substr(header.size() + 2),
        concat(std::string("Apple pie,Dessert,,8,6,whole,,apples,Peel"), std::string(23 * 5, ','),
               "\r\n", "Stew,Dinner,Beef,4,2,cup,diced,carrots,\"Simmer, slowly\",1,tsp,,salt,",
               std::string(22 * 5, ','), "\r\n"));
}

// Blank lines give no row, so Stew has two rows and not 24. One filled field is enough for a line
// to count as used, as the cocoa line of Zebra cake shows.
TEST_F(RecipeExport, OneRowPerUsedLineWithTheRecipesName) {
    EXPECT_EQ(run({"recipes", "--lines"}).out,
              "name,line,quantity,measure,prepare,ingredient,preparation\r\n"
              "Apple pie,1,6,whole,,apples,Peel\r\n"
              "Stew,1,2,cup,diced,carrots,\"Simmer, slowly\"\r\n"
              "Stew,2,1,tsp,,salt,\r\n");
    EXPECT_EQ(run({"recipes", "--lines", "--all"}).out,
              "name,line,quantity,measure,prepare,ingredient,preparation,deleted\r\n"
              "Apple pie,1,6,whole,,apples,Peel,no\r\n"
              "Stew,1,2,cup,diced,carrots,\"Simmer, slowly\",no\r\n"
              "Stew,2,1,tsp,,salt,,no\r\n"
              "Zebra cake,1,,,,cocoa,,yes\r\n");
}

// The drinks have no "prepare" column, so a line has 4 columns and the header 2 + 24 * 4 = 98.
// Byte \xab is ½ in code page 437.
TEST_F(ExportFixture, DrinksInNameOrderBothWays) {
    using md::drink::test::drink;
    put("drk00.dat",
        concat(drink("Martini", "Cocktail",
                     {{"2", "oz", "gin", "Stir, strain"}, {"", "dash", "vermouth", ""}}),
               drink("Grog", "Hot", {{"1", "cup", "rum \xab water", ""}})));
    // The entry helper is named in full because the plain name entry here means the one for
    // recipes. Grog is the second record, at 1850, but comes first by name.
    put("drk00.idx", concat(md::drink::test::entry("Grog", true, 1850),
                            md::drink::test::entry("Martini", true, 0)));
    const Result wide = run({"drinks"});
    EXPECT_EQ(wide.status, 0);
    const std::string header = wide.out.substr(0, wide.out.find("\r\n"));
    EXPECT_TRUE(
        header.starts_with("name,type,line1_quantity,line1_measure,line1_ingredient,"
                           "line1_preparation,line2_quantity"));
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 2 + 24 * 4 - 1);
    EXPECT_EQ(wide.out.substr(header.size() + 2),
              concat(std::string("Grog,Hot,1,cup,rum \u00bd water,"), std::string(23 * 4, ','),
                     "\r\n", "Martini,Cocktail,2,oz,gin,\"Stir, strain\",,dash,vermouth,",
                     std::string(22 * 4, ','), "\r\n"));
    // The vermouth line has no quantity and still gets its row, with that column left empty.
    EXPECT_EQ(run({"drinks", "--lines"}).out,
              "name,line,quantity,measure,ingredient,preparation\r\n"
              "Grog,1,1,cup,rum \u00bd water,\r\n"
              "Martini,1,2,oz,gin,\"Stir, strain\"\r\n"
              "Martini,2,,dash,vermouth,\r\n");
}

}  // namespace
}  // namespace md::exporting::test
