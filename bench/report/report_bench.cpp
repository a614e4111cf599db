// Print ALL of 100,000 inventory items through the print screen to a printer file: pages
// per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_device.h"
#include "inventory/record.h"
#include "inventory/state.h"
#include "inventory/tables.h"
#include "platform/files.h"
#include "ui/console.h"

namespace {

using namespace md;

constexpr std::int32_t item_count = 100000;

using bench::BenchDevice;

// A drives directory with an inventory of filled-in items, and the printer as a file.
struct Fixture {
    std::filesystem::path root;
    std::filesystem::path printer;

    Fixture() {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // string; root then takes the name it made.
        std::string tmpl = (std::filesystem::temp_directory_path() / "md-report-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        printer = root / "printer.txt";
        ::setenv("MERIDALE_DRIVES", root.c_str(), 1);
        ::setenv("MERIDALE_PRINTER", printer.c_str(), 1);
        std::filesystem::create_directories(root / "b");
        std::ofstream records(root / "b" / "inv00.dat", std::ios::binary);
        std::ofstream index(root / "b" / "inv00.idx", std::ios::binary);
        inventory::Record r{};
        for (std::int32_t item = 1; item <= item_count; ++item) {
            inventory::reset_record(r);
            inventory::set_item_number(r, item);
            inventory::set_text(r, inventory::description, "Item " + std::to_string(item));
            inventory::set_text(r, inventory::current_location, "Living room");
            inventory::set_text(r, inventory::purchase_date, "07/04/86");
            inventory::set_purchase_cost(r, 125.5f);
            inventory::set_market_value(r, 99.0f);
            records.write(reinterpret_cast<const char*>(r.data()), 300);
            IndexEntry e;
            // Item n has its record at byte (n - 1) * 300, where the write above put it: item 1 at
            // 0, item 100000 at 29,999,700. This offset must follow any change to the record
            // length or the order of writing.
            e.set(inventory::index_layout, r.data(), flag_live, (item - 1) * 300);
            index.write(reinterpret_cast<const char*>(e.bytes.data()), 9);
        }
    }
    ~Fixture() {
        // With an error code passed, a failed removal is reported there instead of thrown out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

void BM_PrintAll(benchmark::State& state) {
    Fixture fixture;
    BenchDevice device;
    Console console(device);
    inventory::Program program(console);
    program.state.record_handle = file_open("b:inv00.dat", "a");
    program.state.index_handle = file_open("b:inv00.idx", "a");
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The output of the previous pass goes first, so the size read below is that of a single
        // print. A missing file is no error here.
        std::filesystem::remove(fixture.printer);
        // Setting the keys also rewinds the device for this pass. Once the five are used it
        // answers Esc, and a 21st request beyond the list ends the process.
        device.set_keys({'p', 'A', 'L', 'L', key::enter});
        state.ResumeTiming();
        inventory::print_screen(program);
        state.PauseTiming();
        bytes = std::filesystem::file_size(fixture.printer);
        state.ResumeTiming();
    }
    // 66 lines a page; four items to a page.
    const double pages = item_count / 4.0;
    if (bytes == 0) state.SkipWithError("nothing was printed");
    state.counters["pages"] = pages;
    // A rate counter is divided by the measured time, so the total goes in: 25,000 pages times 3
    // passes gives 75,000.
    state.counters["pages_per_s"] = benchmark::Counter(
        pages * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["printed_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PrintAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
