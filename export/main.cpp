// mdexport: the suite's records as CSV or vCard, read from the data drive without changing it.
#include <string_view>
#include <vector>

#include "export/command.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return md::exporting::run_export(args, stdout, stderr);
}
