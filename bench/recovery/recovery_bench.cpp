// The recovery at open over an inventory of 1,000,000 items: the check when nothing is
// missing (it measures the two files and reads nothing), and the recovery of 100 records
// that no entry reaches, set against the merge of 100 new entries into the same index.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/index_recovery.h"
#include "storage/record_index.h"

namespace {

using namespace md;
namespace fs = std::filesystem;

constexpr IndexLayout layout{9, 4, 4, 5, 300, 0, compare_int32_keys};
constexpr IndexFileNames names{"b:inv00.dat", "b:inv00.idx", "b:inv00.tmp"};
constexpr std::size_t items = 1'000'000;
constexpr std::size_t unreached = 100;

std::array<std::uint8_t, 4> key_of(std::int32_t k) {
    std::array<std::uint8_t, 4> b{};
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(k) >> (8 * i));
    return b;
}

// Drive b with a record file of 1,000,000 + 100 records and an index of entries for the first
// 1,000,000 (keys 2, 4, 6 ... at their records), kept as a pristine copy that each run starts
// from. The indexed records are left sparse (only their positions matter here); the last 100,
// which nothing reaches, carry the odd keys 1, 20001, 40001 ... spread over the index.
struct Inventory {
    fs::path root;
    fs::path drive;

    Inventory() {
        std::string tmpl = (fs::temp_directory_path() / "md-bench-recovery-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        ::setenv("MERIDALE_DRIVES", root.c_str(), 1);
        drive = root / "b";
        fs::create_directories(drive);
        {
            std::ofstream idx(drive / "pristine.idx", std::ios::binary);
            std::vector<char> chunk;
            for (std::size_t i = 0; i < items; ++i) {
                IndexEntry e;
                e.set(layout, key_of(static_cast<std::int32_t>(2 * i + 2)).data(), flag_live,
                      static_cast<std::int32_t>(layout.record_size * i));
                chunk.insert(chunk.end(), e.bytes.begin(), e.bytes.begin() + 9);
                if (chunk.size() > (1 << 20)) {
                    idx.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                    chunk.clear();
                }
            }
            idx.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
        record_file(true);
    }
    ~Inventory() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void fresh_index() const {
        fs::copy_file(drive / "pristine.idx", drive / "inv00.idx",
                      fs::copy_options::overwrite_existing);
    }
    // Record file with only the indexed records, or with the 100 unreached ones after them.
    void record_file(bool with_unreached) const {
        if (!fs::exists(drive / "inv00.dat")) std::ofstream(drive / "inv00.dat");
        fs::resize_file(drive / "inv00.dat", items * layout.record_size);
        if (!with_unreached) return;
        std::ofstream dat(drive / "inv00.dat", std::ios::binary | std::ios::in | std::ios::out);
        dat.seekp(static_cast<std::streamoff>(items * layout.record_size));
        std::string record(layout.record_size, ' ');
        for (std::size_t i = 0; i < unreached; ++i) {
            const auto key = key_of(static_cast<std::int32_t>(20'000 * i + 1));
            record.replace(0, 4, reinterpret_cast<const char*>(key.data()), 4);
            dat.write(record.data(), static_cast<std::streamsize>(record.size()));
        }
    }
};

Inventory& inventory() {
    static Inventory inv;
    return inv;
}

struct OpenFiles {
    StateRecord state;
    OpenFiles() {
        state.record_handle = file_open(names.record_file, "a");
        state.index_handle = file_open(names.index_file, "a");
    }
    ~OpenFiles() {
        if (state.record_handle != 0) file_close(state.record_handle);
        if (state.index_handle != 0) file_close(state.index_handle);
    }
};

// The check at open when every record is indexed: the file operations it makes, which are
// the two measurements and nothing else.
void BM_CheckAtOpenNothingMissing1M(benchmark::State& st) {
    Inventory& inv = inventory();
    inv.fresh_index();
    inv.record_file(false);
    OpenFiles files;
    RecordIndex index(layout, files.state);
    int operations = 0, reads = 0;
    set_file_fault_hook([&](FileOp op, std::string_view) {
        ++operations;
        if (op == FileOp::read) ++reads;
        return false;
    });
    for (auto _ : st) {
        const Recovery r = index_unreached_records(index, names);
        if (r.outcome.failed() || r.recovered != 0) st.SkipWithError("the check changed something");
    }
    set_file_fault_hook(nullptr);
    st.counters["file_ops_per_check"] =
        static_cast<double>(operations) / static_cast<double>(st.iterations());
    st.counters["reads"] = reads;
}
BENCHMARK(BM_CheckAtOpenNothingMissing1M);

double recovery_seconds = 0;
double merge_seconds = 0;

// 100 records that no entry reaches in 1,000,000: indexed again, from a fresh index each run.
void BM_Recover100Of1M(benchmark::State& st) {
    Inventory& inv = inventory();
    inv.record_file(true);
    double seconds = 0;
    for (auto _ : st) {
        st.PauseTiming();
        inv.fresh_index();
        OpenFiles files;
        RecordIndex index(layout, files.state);
        st.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const Recovery r = index_unreached_records(index, names);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r.outcome.failed() || r.recovered != unreached) {
            st.SkipWithError("recovery failed");
            break;
        }
    }
    recovery_seconds = seconds / static_cast<double>(st.iterations());
    st.counters["recovered"] = static_cast<double>(unreached);
}

// The merge at the end of an update flow that added the same 100 records.
void BM_Merge100Into1M(benchmark::State& st) {
    Inventory& inv = inventory();
    inv.record_file(true);
    double seconds = 0;
    for (auto _ : st) {
        st.PauseTiming();
        inv.fresh_index();
        OpenFiles files;
        RecordIndex index(layout, files.state);
        static_cast<void>(index.allocate_buffer(unreached));
        for (std::size_t i = 0; i < unreached; ++i)
            index.add_entry(key_of(static_cast<std::int32_t>(20'000 * i + 1)).data(),
                            static_cast<std::int32_t>((items + i) * layout.record_size));
        st.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const auto failure = index.merge_index(names);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (failure.failed()) {
            st.SkipWithError("merge failed");
            break;
        }
        st.PauseTiming();
        static_cast<void>(index.release_buffer());
        st.ResumeTiming();
    }
    merge_seconds = seconds / static_cast<double>(st.iterations());
    if (recovery_seconds > 0) st.counters["recovery_vs_merge"] = recovery_seconds / merge_seconds;
}
BENCHMARK(BM_Recover100Of1M)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Merge100Into1M)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
