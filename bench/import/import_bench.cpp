// Import of 100,000 inventory rows from CSV (every row checked, then stored through the
// inventory's record store) against the sorted index's merge of 100,000 new entries on its
// own, which is the part of storing that grows with the rows. The state record counts at most
// 65,535 new entries, so both merge twice, 65,535 and then the rest, each merge synced to the
// disk, both into an empty drive; and the same into a drive that holds 1,000 items already,
// whose records the import appends to (into empty files it puts them in place whole). Heap bytes at
// their peak show what the import holds beyond the new entries; the same import of 10,000 and of
// 400,000 rows beside it shows how that grows with the rows. (The heap is what operator new gives;
// the threads' stacks and the C library's stream buffers are not in it.)
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/support/heap_count.h"
#include "import/command.h"
#include "inventory/record.h"
#include "platform/files.h"
#include "storage/record_index.h"
#include "storage/state.h"

namespace {

using namespace md;

struct Fixture {
    int rows;
    std::filesystem::path root;
    std::filesystem::path csv;
    std::filesystem::path held_csv;  // the items held before, numbered after the rows

    explicit Fixture(int count) : rows(count) {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "md-bench-import-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        ::setenv("MERIDALE_DRIVES", (root / "drives").c_str(), 1);
        std::filesystem::create_directories(root / "drives" / "b");
        csv = root / "items.csv";
        // Item numbers in no order, as a list typed over the years is.
        std::vector<int> numbers(rows);
        std::iota(numbers.begin(), numbers.end(), 1);
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(1986));
        std::ofstream out(csv, std::ios::binary);
        out << "item_number,description,purchase_date,purchase_cost,current_location,comments\r\n";
        for (int n : numbers)
            out << n << ",\"Item " << n << ", boxed\",07/03/86,$" << (n % 5000)
                << ".25,Attic shelf " << n % 40 << ",Insured\r\n";
        held_csv = root / "held.csv";
        std::ofstream held(held_csv, std::ios::binary);
        held << "item_number,description\r\n";
        for (int n = rows + 1; n <= rows + held_items; ++n)
            held << n << ",Held " << n << "\r\n";
    }
    static constexpr int held_items = 1000;
    ~Fixture() { std::filesystem::remove_all(root); }

    // The fixture's drive, empty or holding the held items, as the drive of what runs next.
    void empty_drive(bool held = false) const {
        ::setenv("MERIDALE_DRIVES", (root / "drives").c_str(), 1);
        for (const char* name : {"inv00.dat", "inv00.idx", "inv00.tmp"})
            std::filesystem::remove(root / "drives" / "b" / name);
        if (!held) return;
        std::FILE* sink = std::fopen("/dev/null", "w");
        const std::string path = held_csv.string();
        std::vector<std::string_view> args{"inventory", path};
        const int status = importing::run_import(args, sink, sink);
        std::fclose(sink);
        if (status != 0) std::abort();
    }
};

Fixture& fixture(int rows) {
    static std::map<int, std::unique_ptr<Fixture>> made;
    auto& f = made[rows];
    if (!f) f = std::make_unique<Fixture>(rows);
    return *f;
}

double import_once(const Fixture& f, bool held, std::size_t& peak) {
    f.empty_drive(held);
    std::FILE* sink = std::fopen("/dev/null", "w");
    const std::string path = f.csv.string();
    std::vector<std::string_view> args{"inventory", path};
    const std::size_t before = bench::start_heap_peak();
    const auto t0 = std::chrono::steady_clock::now();
    const int status = importing::run_import(args, sink, sink);
    const auto t1 = std::chrono::steady_clock::now();
    peak = bench::heap_peak() - before;
    std::fclose(sink);
    if (status != 0) std::abort();
    return std::chrono::duration<double>(t1 - t0).count();
}

// The same entries merged into the index the import finds, 65,535 at a time, as the import's.
double merge_once(const Fixture& f, bool held) {
    f.empty_drive(held);
    StateRecord state;
    state.record_handle = file_open("b:inv00.dat", "a");
    RecordIndex index(inventory::index_layout, state);
    std::vector<std::int32_t> keys(static_cast<std::size_t>(f.rows));
    std::iota(keys.begin(), keys.end(), 1);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(1986));
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < keys.size();) {
        state.index_handle = file_open("b:inv00.idx", "a");
        if (index.measure_index().failed() || index.allocate_buffer(65535).failed()) std::abort();
        for (; at < keys.size() && index.buffer_count() < 65535; ++at) {
            std::uint8_t key[4];
            put_i32(key, 0, keys[at]);
            index.add_entry(key, static_cast<std::int32_t>(at * inventory::record_size));
        }
        if (index.merge_index({"b:inv00.dat", "b:inv00.idx", "b:inv00.tmp"}).failed()) std::abort();
        if (index.release_buffer().failed()) std::abort();
    }
    const auto t1 = std::chrono::steady_clock::now();
    if (state.index_handle != 0) file_close(state.index_handle);
    file_close(state.record_handle);
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_ImportAgainstMerge(benchmark::State& st) {
    Fixture& f = fixture(static_cast<int>(st.range(0)));
    const bool held = st.range(1) != 0;
    double import_seconds = 0, merge_seconds = 0;
    std::size_t peak = 0;
    for (auto _ : st) {
        std::size_t p = 0;
        import_seconds += import_once(f, held, p);
        peak = std::max(peak, p);
        merge_seconds += merge_once(f, held);
    }
    const auto n = static_cast<double>(st.iterations());
    st.counters["import_ms"] = import_seconds / n * 1000;
    st.counters["merge_ms"] = merge_seconds / n * 1000;
    st.counters["import_vs_merge"] = import_seconds / merge_seconds;
    st.counters["import_peak_heap_bytes"] = static_cast<double>(peak);
}

}  // namespace

// Rows, and whether the drive holds items before.
BENCHMARK(BM_ImportAgainstMerge)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({400000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

BENCHMARK_MAIN();
