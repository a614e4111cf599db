#include "inventory/compress.h"

#include "inventory/record.h"
#include "inventory/tables.h"

namespace md::inventory {

namespace {

constexpr BarEntry compress_bar_entries[] = {
    blank_bar_entry(26),
    {"COMPRS", "Press <return> to compress data   ", 33},
    {"RETURN", "Press <return> to exit this menu", 41},
    blank_bar_entry(49),
};
constexpr auto compress_hot_letters = hot_letter_pairs("CcRr", 1);

constexpr std::string_view compress_title = "      F I L E   C O M P R E S S      ";
static_assert(compress_title.size() == 37);

constexpr std::string_view files_exist = "Inventory files exist on drive ' '; Press <return>: ";
// The drive letter goes between the quotes; the cursor waits after the colon.
static_assert(files_exist.substr(31, 3) == "' '");
static_assert(files_exist.size() == 52);

}  // namespace

const CompressTables compress_tables{
    program_title,
    compress_title,
    Bar{compress_bar_entries, compress_hot_letters, 6, 1, 2, BarKind::main},
    messages,
    index_layout,
    "Enter drive designation for new Inventory File: ",
    8,
    5,
    " :\\inv00.dat",
    " :\\inv00.idx",
    files_exist,
    32,
    51,
    "C O M P R E S S   I N   P R O G R E S S - D O   N O T   I N T E R R U P T",
    "C O M P R E S S   C O M P L E T E D   S U C C E S S F U L L Y",
    attr_reverse,
    "Replace old data disk with new data disk",
};

void compress_screen(Program& program) {
    run_compress(program.console, program.state, compress_tables);
}

}  // namespace md::inventory
