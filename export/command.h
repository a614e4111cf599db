// mdexport's command line and its run, apart from main so that tests run it in-process:
//
//   mdexport KIND [--all] [--lines] [--vcard] [--vehicle NN | --hobby NN] [--drive X] [-o FILE]
//
// It writes CSV (or vCard for addresses) to out, or whole to FILE (written under a temporary
// name and renamed into place, so a failed export leaves no part file), and warnings and
// errors on err. Exit status 0, 1 when a file is missing or cannot be read or the output
// cannot be written, 2 for a usage error.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

namespace md::exporting {

int run_export(std::span<const std::string_view> args, std::FILE* out, std::FILE* err);

}  // namespace md::exporting
