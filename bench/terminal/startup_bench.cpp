// mdinv started as a whole process on a pseudo-terminal, timed from the fork to its main
// menu drawn completely (the last entry written and the first one highlighted), then ended
// with R outside the timing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/pty.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void BM_MdinvStartToMenu(benchmark::State& state) {
    std::string tmpl = (fs::temp_directory_path() / "meridale-start-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const fs::path root = tmpl;
    fs::create_directories(root / "drives");
    md::test::PtyOptions options;
    options.program = fs::path(MERIDALE_BIN_DIR) / "mdinv";
    options.cwd = root;
    options.env["MERIDALE_DRIVES"] = (root / "drives").string();
    for (auto _ : state) {
        const auto start = Clock::now();
        md::test::PtyProgram p(options);
        const bool drawn = p.wait_until(
            [&] {
                return p.text(12, 27, 19) == "RETURN TO MAIN MENU" && p.cell(8, 27).reverse &&
                       p.cursor_row() == 8;
            },
            std::chrono::seconds(10));
        const auto elapsed = std::chrono::duration<double>(Clock::now() - start);
        if (!drawn) {
            state.SkipWithError("mdinv did not draw its menu");
            break;
        }
        state.SetIterationTime(elapsed.count());
        p.send("r");
        p.wait_exit(std::chrono::seconds(10));
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_MdinvStartToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
