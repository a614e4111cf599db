// mdimport: CSV (and vCard for addresses) into the suite's records, checked as the forms check.
#include <string_view>
#include <vector>

#include "import/command.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return md::importing::run_import(args, stdout, stderr);
}
