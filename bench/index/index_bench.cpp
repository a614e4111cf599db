// The sorted index over a large inventory: lookups of present and absent keys, and the merge
// of 100 new entries at the end of an update flow, against copying the index with cp and sync.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>

#include "bench/support/heap_count.h"
#include "platform/files.h"
#include "storage/record_index.h"

namespace {

using namespace md;

// Times lookups in, and merges into, a sorted index of nine-byte entries. Both lookup benchmarks
// and the larger merge share one fixture of a million entries, built on first use. A fixture's
// constructor points MERIDALE_DRIVES at its own directory, and that variable holds for the whole
// process, so the smaller merge sets it back when it is done. The lookups are registered ahead of
// the merges, which rewrite the same inv00.idx and leave their new entries in it.
constexpr IndexLayout layout{9, 4, 4, 5, 300, 0, compare_int32_keys};

// Writes the key low byte first: 258 gives 2, 1, 0, 0. The cast to unsigned makes the shifts well
// defined for negative keys too.
std::array<std::uint8_t, 4> key_of(std::int32_t k) {
    std::array<std::uint8_t, 4> b{};
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(k) >> (8 * i));
    return b;
}

// A drives directory with an index of n entries with the even keys 0, 2, 4, ...
struct Fixture {
    std::filesystem::path root;
    std::size_t entries = 0;

    explicit Fixture(std::size_t n) : entries(n) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "md-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer.
        root = ::mkdtemp(tmpl.data());
        ::setenv("MERIDALE_DRIVES", root.c_str(), 1);
        std::filesystem::create_directories(root / "b");
        std::ofstream out(root / "b" / "pristine.idx", std::ios::binary);
        std::vector<char> chunk;
        for (std::size_t i = 0; i < n; ++i) {
            IndexEntry e;
            e.set(layout, key_of(static_cast<std::int32_t>(2 * i)).data(), flag_live,
                  static_cast<std::int32_t>(300 * i));
            chunk.insert(chunk.end(), e.bytes.begin(), e.bytes.begin() + 9);
            // Entries are gathered to just over 1 MiB before a write. At nine bytes each the limit
            // is passed at 116,509 entries, so a million entries take eight such writes and a last
            // one for the remaining 67,928.
            if (chunk.size() > (1 << 20)) {
                out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                chunk.clear();
            }
        }
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The stream has to be closed before the copy, or its last buffered bytes would be missing
        // from inv00.idx.
        out.close();
        std::filesystem::copy_file(root / "b" / "pristine.idx", root / "b" / "inv00.idx");
    }
    ~Fixture() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Fixture& million() {
    static Fixture f(1'000'000);
    return f;
}

void lookup(benchmark::State& st, bool present) {
    Fixture& f = million();
    StateRecord state;
    state.index_handle = file_open("b:inv00.idx", "r");
    RecordIndex index(layout, state);
    static_cast<void>(index.measure_index());
    int reads = 0;
    // The hook only counts reads and returns false each time. It captures a local by reference, so
    // it is taken off again before this function returns.
    set_file_fault_hook([&](FileOp op, std::string_view) {
        if (op == FileOp::read) ++reads;
        return false;
    });
    std::mt19937 rng(42);
    std::uniform_int_distribution<std::int32_t> pick(0, static_cast<std::int32_t>(f.entries) - 1);
    std::int64_t lookups = 0;
    int most = 0;
    for (auto _ : st) {
        // Stored keys are even, so adding 1 gives an absent key between two stored ones, or past
        // the last: a pick of 999,999 gives 1,999,999 after 1,999,998.
        std::int32_t k = 2 * pick(rng) + (present ? 0 : 1);
        IndexEntry e;
        reads = 0;
        Result r = index.search_index(key_of(k).data(), e);
        if (r.found() != present) st.SkipWithError("wrong lookup result");
        most = std::max(most, reads);
        ++lookups;
    }
    set_file_fault_hook(nullptr);
    file_close(state.index_handle);
    st.counters["entries_read_max"] = most;
    // For a million entries log2 is about 19.93, so the bound shown is 20 + 2 = 22 reads.
    st.counters["bound"] = std::ceil(std::log2(static_cast<double>(f.entries))) + 2;
}

void BM_LookupPresent(benchmark::State& st) {
    lookup(st, true);
}
void BM_LookupAbsent(benchmark::State& st) {
    lookup(st, false);
}
BENCHMARK(BM_LookupPresent);
BENCHMARK(BM_LookupAbsent);

// Merge of 100 new entries into an index of n entries; each run starts from a fresh copy.
void merge(benchmark::State& st, Fixture& f) {
    const auto pristine = f.root / "b" / "pristine.idx";
    const auto target = f.root / "b" / "inv00.idx";
    double merge_seconds = 0;
    double cp_seconds = 0;
    std::size_t peak_during_merge = 0;
    for (auto _ : st) {
        st.PauseTiming();
        std::filesystem::copy_file(pristine, target,
                                   std::filesystem::copy_options::overwrite_existing);
        StateRecord state;
        state.index_handle = file_open("b:inv00.idx", "a");
        RecordIndex index(layout, state);
        static_cast<void>(index.allocate_buffer(100));
        // The keys run 1, 20,001 up to 1,980,001, odd and so not yet stored. In the 100,000-entry
        // index the first ten fall among the stored keys and the rest go past its last key,
        // 199,998.
        for (int i = 0; i < 100; ++i)
            index.add_entry(key_of(static_cast<std::int32_t>(20'000 * i + 1)).data(), 300 * i);
        st.ResumeTiming();

        const std::size_t before = bench::start_heap_peak();
        auto t0 = std::chrono::steady_clock::now();
        auto failure = index.merge_index({"b:inv00.dat", "b:inv00.idx", "b:inv00.tmp"});
        auto t1 = std::chrono::steady_clock::now();
        merge_seconds += std::chrono::duration<double>(t1 - t0).count();
        // The peak is taken relative to the heap in use just before the merge, and the largest of
        // the runs is kept.
        peak_during_merge = std::max(peak_during_merge, bench::heap_peak() - before);
        if (failure.failed()) st.SkipWithError("merge failed");

        st.PauseTiming();
        // The merge syncs its new index before it takes the old one's name: the copy is synced
        // as well (./dev bench ratios sets it against a plain durable merge).
        const std::string copy = (f.root / "b" / "copy.idx").string();
        std::string cp = "cp '" + pristine.string() + "' '" + copy + "' && sync '" + copy + "'";
        auto c0 = std::chrono::steady_clock::now();
        if (std::system(cp.c_str()) != 0) st.SkipWithError("cp failed");
        auto c1 = std::chrono::steady_clock::now();
        cp_seconds += std::chrono::duration<double>(c1 - c0).count();
        static_cast<void>(index.release_buffer());
        st.ResumeTiming();
    }
    st.counters["entries"] = static_cast<double>(f.entries);
    st.counters["peak_heap_bytes"] = static_cast<double>(peak_during_merge);
    st.counters["merge_vs_cp_sync"] = merge_seconds / cp_seconds;
}

void BM_Merge100Into1M(benchmark::State& st) {
    merge(st, million());
}
void BM_Merge100Into100k(benchmark::State& st) {
    static Fixture f(100'000);
    merge(st, f);
    ::setenv("MERIDALE_DRIVES", million().root.c_str(), 1);
}
BENCHMARK(BM_Merge100Into100k)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Merge100Into1M)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
