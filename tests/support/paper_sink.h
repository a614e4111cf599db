// A line sink that keeps the lines a report hands on, NUL bytes and all, with every page
// filled to 66 lines as the printer fills it, for comparing printed pages byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flows/report.h"

namespace md::test {

struct PaperSink final : LineSink {
    std::vector<std::string> lines;
    int runs_ended = 0;
    void line(std::string_view bytes) override { lines.emplace_back(bytes); }
    void heading_gap() override { lines.emplace_back(); }
    void fill_page(int n) override {
        for (; n < page_lines; ++n)
            lines.emplace_back();
    }
    void end_run() override { ++runs_ended; }
};

}  // namespace md::test
