// The recipe files at 10,000 recipes (18 MB of records): a lookup by name once the index is
// open (index entries looked at, and read system calls from /proc/self/io), the merge of 50
// new entries with its peak heap at 1,000 and 10,000 recipes, and compress against cp + sync
// of the same two files, with the records stored in name order and scattered.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/support/bench_device.h"
#include "bench/support/heap_count.h"
#include "meal/record.h"
#include "meal/state.h"
#include "platform/files.h"
#include "storage/indexed_store.h"
#include "storage/record_index.h"
#include "ui/console.h"

namespace {

using namespace md;
using Clock = std::chrono::steady_clock;

// Read system calls made by this process so far.
long read_syscalls() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long value = 0;
    while (io >> name >> value)
        if (name == "syscr:") return value;
    return -1;
}

std::string recipe_name(std::size_t i) {
    char text[40];
    std::snprintf(text, sizeof text, "Recipe %06zu", i);
    std::string name(text);
    name.resize(35, ' ');
    return name;
}

using bench::BenchDevice;

// A drives directory whose drive b holds n recipes, every tenth deleted, the records in name
// order or scattered over the file (recipes added in no particular order).
struct Recipes {
    std::filesystem::path root;
    std::size_t n;

    Recipes(std::size_t count, bool scattered) : n(count) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "md-meal-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        std::filesystem::create_directories(root / "b");
        // Slot of recipe i: a permutation of 0..n-1 when scattered.
        std::vector<std::size_t> slot(n);
        for (std::size_t i = 0; i < n; ++i)
            slot[i] = i;
        if (scattered) std::shuffle(slot.begin(), slot.end(), std::mt19937(7));
        std::vector<std::size_t> at_slot(n);
        for (std::size_t i = 0; i < n; ++i)
            at_slot[slot[i]] = i;
        std::ofstream dat(root / "b" / "rcp00.dat", std::ios::binary);
        meal::Record r{};
        for (std::size_t s = 0; s < n; ++s) {
            recipe::reset_record(meal::layout, r);
            const std::string name = recipe_name(at_slot[s]);
            std::copy(name.begin(), name.end(), r.begin());
            dat.write(reinterpret_cast<const char*>(r.data()),
                      static_cast<std::streamsize>(r.size()));
        }
        std::ofstream idx(root / "b" / "rcp00.idx", std::ios::binary);
        for (std::size_t i = 0; i < n; ++i) {
            IndexEntry e;
            const std::string name = recipe_name(i);
            e.set(meal::index_layout, reinterpret_cast<const std::uint8_t*>(name.data()),
                  i % 10 == 9 ? flag_deleted : flag_live,
                  static_cast<std::int32_t>(slot[i] * 1800));
            idx.write(reinterpret_cast<const char*>(e.bytes.data()), 40);
        }
    }
    ~Recipes() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void use() const { ::setenv("MERIDALE_DRIVES", root.c_str(), 1); }
};

void BM_LookupByName(benchmark::State& st) {
    static Recipes recipes(10'000, true);
    recipes.use();
    StateRecord state;
    state.record_handle = file_open("b:rcp00.dat", "r");
    state.index_handle = file_open("b:rcp00.idx", "r");
    RecordIndex index(meal::index_layout, state);
    IndexedStore store(index, {"b:rcp00.dat", "b:rcp00.idx", "b:rcp00.tmp"}, 50);
    if (index.measure_index().failed()) st.SkipWithError("index not measured");
    int entries = 0;
    set_file_fault_hook([&](FileOp op, std::string_view name) {
        if (op == FileOp::read && name.find("idx") != std::string_view::npos) ++entries;
        return false;
    });
    std::mt19937 rng(42);
    std::uniform_int_distribution<std::size_t> pick(0, recipes.n - 1);
    std::int64_t lookups = 0;
    int most = 0;
    // One pass first, as a user's first lookups after opening the index would make.
    for (int i = 0; i < 100; ++i) {
        IndexEntry e;
        static_cast<void>(index.search_index(
            reinterpret_cast<const std::uint8_t*>(recipe_name(pick(rng)).data()), e));
    }
    const long before = read_syscalls();
    for (auto _ : st) {
        std::size_t i = pick(rng);
        if (i % 10 == 9) --i;  // a live recipe
        const std::string name = recipe_name(i);
        entries = 0;
        IndexEntry e;
        if (!index.search_index(reinterpret_cast<const std::uint8_t*>(name.data()), e).found())
            st.SkipWithError("wrong lookup result");
        most = std::max(most, entries);
        ++lookups;
    }
    const long calls = read_syscalls() - before;
    set_file_fault_hook(nullptr);
    // The counter is read twice around the whole loop, which costs a few reads of its own.
    st.counters["read_syscalls_per_lookup"] =
        static_cast<double>(calls) / static_cast<double>(lookups);
    st.counters["entries_looked_at_max"] = most;
    st.counters["bound"] = std::ceil(std::log2(static_cast<double>(recipes.n))) + 2;
    file_close(state.record_handle);
    file_close(state.index_handle);
}
BENCHMARK(BM_LookupByName);

// The merge of 50 new recipes' entries into an index of n, from a fresh copy each time.
void merge(benchmark::State& st, std::size_t n) {
    Recipes recipes(n, true);
    recipes.use();
    const auto idx = recipes.root / "b" / "rcp00.idx";
    const auto pristine = recipes.root / "b" / "pristine.idx";
    std::filesystem::copy_file(idx, pristine);
    std::size_t peak = 0;
    for (auto _ : st) {
        st.PauseTiming();
        std::filesystem::copy_file(pristine, idx,
                                   std::filesystem::copy_options::overwrite_existing);
        StateRecord state;
        state.index_handle = file_open("b:rcp00.idx", "a");
        RecordIndex index(meal::index_layout, state);
        if (index.allocate_buffer(50).failed()) st.SkipWithError("no buffer");
        for (std::size_t i = 0; i < 50; ++i) {
            std::string name = recipe_name(i * n / 50);
            name[6] = '!';  // between the stored names
            index.add_entry(reinterpret_cast<const std::uint8_t*>(name.data()),
                            static_cast<std::int32_t>((n + i) * 1800));
        }
        st.ResumeTiming();
        const std::size_t before = bench::start_heap_peak();
        if (index.merge_index({"b:rcp00.dat", "b:rcp00.idx", "b:rcp00.tmp"}).failed())
            st.SkipWithError("merge failed");
        peak = std::max(peak, bench::heap_peak() - before);
        st.PauseTiming();
        static_cast<void>(index.release_buffer());
        st.ResumeTiming();
    }
    st.counters["peak_heap_bytes"] = static_cast<double>(peak);
}
void BM_Merge50Into1k(benchmark::State& st) {
    merge(st, 1'000);
}
void BM_Merge50Into10k(benchmark::State& st) {
    merge(st, 10'000);
}
BENCHMARK(BM_Merge50Into1k)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Merge50Into10k)->Unit(benchmark::kMillisecond)->Iterations(20);

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// COMPRESS RECIPE INFORMATION onto drive a, each time onto an empty drive, against cp of the
// same two files followed by sync of the copies (compress forces its copies to the disk).
void compress(benchmark::State& st, bool scattered) {
    Recipes recipes(10'000, scattered);
    recipes.use();
    double compress_s = 0, cp_s = 0;
    std::size_t peak = 0;
    bool sizes_ok = true;
    for (auto _ : st) {
        st.PauseTiming();
        std::filesystem::remove_all(recipes.root / "a");
        std::filesystem::remove_all(recipes.root / "cp");
        std::filesystem::create_directories(recipes.root / "cp");
        BenchDevice device({'c', 'a', key::enter});
        Console console(device);
        meal::Program program(console);
        program.state.record_handle = file_open("b:rcp00.dat", "a");
        program.state.index_handle = file_open("b:rcp00.idx", "a");
        st.ResumeTiming();
        const std::size_t before = bench::start_heap_peak();
        auto t = Clock::now();
        meal::compress_screen(program);
        compress_s += seconds_since(t);
        peak = std::max(peak, bench::heap_peak() - before);
        st.PauseTiming();
        const std::uint64_t live = recipes.n - recipes.n / 10;
        std::error_code ec;
        sizes_ok =
            sizes_ok &&
            std::filesystem::file_size(recipes.root / "a" / "rcp00.dat", ec) == live * 1800 &&
            std::filesystem::file_size(recipes.root / "a" / "rcp00.idx", ec) == live * 40;
        const std::string from = (recipes.root / "b").string();
        const std::string to = (recipes.root / "cp").string();
        t = Clock::now();
        if (std::system(("cp " + from + "/rcp00.dat " + from + "/rcp00.idx " + to + " && sync " +
                         to + "/rcp00.dat " + to + "/rcp00.idx")
                            .c_str()) != 0)
            st.SkipWithError("cp failed");
        cp_s += seconds_since(t);
        st.ResumeTiming();
    }
    if (!sizes_ok) st.SkipWithError("wrong compress output");
    st.counters["compress_ms"] = 1000 * compress_s / static_cast<double>(st.iterations());
    st.counters["cp_sync_ms"] = 1000 * cp_s / static_cast<double>(st.iterations());
    st.counters["ratio"] = compress_s / cp_s;
    st.counters["peak_heap_bytes"] = static_cast<double>(peak);
}
void BM_Compress10kInOrder(benchmark::State& st) {
    compress(st, false);
}
void BM_Compress10kScattered(benchmark::State& st) {
    compress(st, true);
}
BENCHMARK(BM_Compress10kInOrder)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Compress10kScattered)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
