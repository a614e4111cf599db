// The hobby entry file at 1,000, 10,000 and 65,535 entries: a criteria scan (a classification
// that matches one entry in ten), building a report's temporary B-tree index, and printing
// the report through it to the printer (a file). The scan's peak of memory held is reported
// beside the file's size, to show that it streams the file with flat memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "bench/support/heap_count.h"
#include "flows/report.h"
#include "hobby/criteria.h"
#include "hobby/record.h"
#include "hobby/report.h"
#include "platform/files.h"
#include "storage/positional_store.h"

namespace {

using namespace md;
using namespace md::hobby;

// Cuts or pads text to exactly width characters, so a field keeps its place in the fixed-size
// entry: "12.50" at width 10 becomes those five characters and five spaces.
std::string fit(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

// An entry file of count entries (every tenth deleted), with item dates, classifications and
// locations spread so that the index has many distinct keys and some equal ones.
struct Fixture {
    std::filesystem::path root;
    HobbyRecord hobby{};

    explicit Fixture(int count) {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/meridale-hobby-bench-XXXXXX";
        root = ::mkdtemp(tmpl);
        std::filesystem::create_directories(root / "b");
        ::setenv("MERIDALE_DRIVES", root.c_str(), 1);
        ::setenv("MERIDALE_PRINTER", (root / "printer.txt").c_str(), 1);
        hobby.fill(' ');
        std::ofstream out(root / "b" / "ent01.dat", std::ios::binary);
        // The fixed seed makes runs with the same count write identical entries.
        std::uint32_t seed = 12345;
        for (int i = 1; i <= count; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Drops the low eight bits, which repeat with short periods in a generator that wraps
            // at a power of two.
            const unsigned r = seed >> 8;
            std::string e(4, '\0');
            // Number 0 marks a deleted entry. Live ones carry i, lowest byte first: 258 is stored
            // as 2, 1, 0, 0.
            const std::int32_t number = i % 10 == 0 ? 0 : i;
            for (int b = 0; b < 4; ++b)
                e[static_cast<std::size_t>(b)] =
                    static_cast<char>(static_cast<std::uint32_t>(number) >> (8 * b));
            // Six digits and the terminating zero fit: the month is 1 to 12, the day 1 to 28 and
            // the year 60 to 99. Appending date adds only the six digits.
            char date[8];
            std::snprintf(date, sizeof date, "%02u%02u%02u", r % 12 + 1, r % 28 + 1, r % 40 + 60);
            e += fit("Item " + std::to_string(i), 50);
            // Entries 3, 13, 23 and so on are the ones CriteriaScan looks for; none of them is
            // deleted, since deletion falls on multiples of ten.
            e += fit(i % 10 == 3 ? "Old coins" : "Stamp " + std::to_string(r % 500), 20);
            e += date;
            e += fit("", 30) + fit("Box " + std::to_string(r % 300), 30);
            e += std::string(date) + fit("Shop", 30) + fit("12.50", 10) + date + fit("20.00", 10);
            // Brings the entry to 300 bytes: 4 + 50 + 20 + 6 + 30 + 30 + 6 + 30 + 10 + 6 + 10 + 50
            // + 48. A change to any width shifts the fields after it.
            e += fit("", 50) + std::string(48, ' ');
            out << e;
        }
    }
    ~Fixture() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which would end the program if
        // it left a destructor.
        std::filesystem::remove_all(root, ec);
    }
    std::uintmax_t file_bytes() const {
        return std::filesystem::file_size(root / "b" / "ent01.dat");
    }
};

// The fixture and the open file are made before the loop and are not timed; constructing the store
// and its cursor is. With 1,000 entries a pass should find 100.
void CriteriaScan(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    const Handle h = file_open("b:ent01.dat", "r");
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = bench::start_heap_peak();
        PositionalStore store(entry_layout, h);
        auto cursor =
            store.find(Query{.kind = Query::Kind::criteria, .accept = [](ConstRecordBytes e) {
                                 return classification_matches(e, "coin");
                             }});
        EntryRecord entry{};
        Match match;
        int found = 0;
        while (cursor->next(match, entry).found())
            ++found;
        benchmark::DoNotOptimize(found);
        // Overwritten on each pass, so the counter reports the last one. The level before the pass
        // is subtracted to leave out memory already held, such as the fixture's.
        held = bench::heap_peak() - before;
    }
    file_close(h);
    state.counters["peak_bytes"] = static_cast<double>(held);
    state.counters["file_bytes"] = static_cast<double>(f.file_bytes());
}

void BuildReportIndex(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    const Handle h = file_open("b:ent01.dat", "r");
    BtreePackage package;
    for (auto _ : state) {
        const ReportIndex built = build_report_index(package, h, location_report, "b:ent01.idx");
        if (built.result.failed()) state.SkipWithError("the index could not be built");
        // Closing is part of the timed pass, and it comes before the next pass builds under the
        // same file name.
        IndexOperation close;
        close.operation = btree_operation::close;
        close.index_number = built.index_number;
        package.call(close);
    }
    file_close(h);
}

// The index is built once ahead of the loop, so only printing through it is timed, including
// opening and closing the printer.
void PrintReport(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    const Handle h = file_open("b:ent01.dat", "r");
    BtreePackage package;
    Period period;
    // Zeros to nines is the widest span of digits, meant to keep the period from excluding entries
    // by date.
    period.start.fill('0');
    period.end.fill('9');
    const ReportIndex built = build_report_index(package, h, location_report, "b:ent01.idx");
    if (built.result.failed()) state.SkipWithError("the index could not be built");
    for (auto _ : state) {
        PrinterSink printer;
        if (printer.open().failed()) state.SkipWithError("no printer file");
        const ReportTotals totals = print_from_index(printer, package, built.index_number, h,
                                                     Date{}, location_report, f.hobby, period);
        benchmark::DoNotOptimize(totals.entries);
        if (printer.close().failed()) state.SkipWithError("the printer file was not written");
        // Removing the output is kept off the clock, and the next pass starts without the previous
        // report's file.
        state.PauseTiming();
        std::filesystem::remove(f.root / "printer.txt");
        state.ResumeTiming();
    }
    file_close(h);
}

// The argument is the entry count read by state.range(0); at 300 bytes an entry the files run from
// 300,000 to 19,660,500 bytes.
BENCHMARK(CriteriaScan)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildReportIndex)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintReport)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
