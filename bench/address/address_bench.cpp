// The address book's name store with 65,535 records (random names of 6 to 20 capitals
// filled with blanks, every tenth record deleted): ADD's duplicate test and an exact-name
// find, with the index blocks and records read per operation counted at the file layer; a
// partial-name search over the whole index against a plain walk of it with the package; and
// compress in place of the whole file against cp of the record file and a build of the
// index from it; and the check at open for records that no entry reaches.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "btree/btree.h"
#include "platform/files.h"
#include "storage/btree_store.h"

namespace {

constexpr int record_count = 65535;
constexpr std::size_t record_size = 200;
constexpr std::uint16_t key_length = 30;

struct ScratchDrives {
    std::filesystem::path root;
    ScratchDrives() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "meridale-adr-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        ::setenv("MERIDALE_DRIVES", root.c_str(), 1);
        std::filesystem::create_directories(root / "b");
    }
    ~ScratchDrives() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path file(const char* name) const { return root / "b" / name; }
};

ScratchDrives& drives() {
    static ScratchDrives d;
    return d;
}

const std::vector<std::string>& names() {
    static const std::vector<std::string> n = [] {
        std::mt19937 rng(1986);
        std::uniform_int_distribution<int> length(6, 20);
        std::uniform_int_distribution<int> letter('A', 'Z');
        std::vector<std::string> out;
        for (int i = 0; i < record_count; ++i) {
            std::string name(static_cast<std::size_t>(length(rng)), ' ');
            for (char& c : name)
                c = static_cast<char>(letter(rng));
            name.resize(key_length, ' ');
            out.push_back(std::move(name));
        }
        return out;
    }();
    return n;
}

// The record file of every name (every tenth deleted), saved once as the pristine copy.
void write_records(const char* name) {
    std::string bytes;
    bytes.reserve(record_count * record_size);
    for (int i = 0; i < record_count; ++i) {
        std::string r = names()[static_cast<std::size_t>(i)];
        r.resize(record_size, '.');
        if (i % 10 == 9) r[0] = '\x01';
        bytes += r;
    }
    md::Handle h = md::file_open(std::string("b:") + name, "w");
    md::file_write(bytes.data(), 1, bytes.size(), h);
    md::file_close(h);
}

md::BtreeNameFiles files() {
    return {"b:adr00.dat", "b:adr00.idx", "b:temp.dat", "b:temp.idx"};
}

// The store over the pristine files, its index built once.
struct Book {
    md::BtreePackage package;
    md::StateRecord state;
    md::BtreeNameStore store{package, state, files(), record_size, key_length};
    Book() {
        if (!std::filesystem::exists(drives().file("adr00.dat"))) write_records("adr00.dat");
        if (store.open().failed()) throw std::runtime_error("cannot open the address files");
    }
};

Book& book() {
    static Book b;
    return b;
}

// Reads of the index and of the record file, counted through the file layer's hook.
struct ReadCount {
    std::int64_t index = 0;
    std::int64_t records = 0;
    ReadCount() {
        md::set_file_fault_hook([this](md::FileOp op, std::string_view name) {
            if (op == md::FileOp::read) {
                if (name == "b:adr00.idx") ++index;
                if (name == "b:adr00.dat") ++records;
            }
            return false;
        });
    }
    ~ReadCount() { md::set_file_fault_hook(nullptr); }
    void report(benchmark::State& state, std::int64_t ops) const {
        state.counters["index_blocks_per_op"] = static_cast<double>(index) / ops;
        state.counters["records_per_op"] = static_cast<double>(records) / ops;
    }
};

void BM_AddDuplicateTest(benchmark::State& state) {
    Book& b = book();
    std::int64_t ops = 0;
    std::size_t i = 0;
    ReadCount count;
    for (auto _ : state) {
        const std::string& name = names()[i];
        i = (i + 7919) % names().size();
        auto lookup =
            b.store.key_in_use({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()});
        benchmark::DoNotOptimize(lookup);
        ++ops;
    }
    count.report(state, ops);
}
BENCHMARK(BM_AddDuplicateTest);

void BM_ExactNameFind(benchmark::State& state) {
    Book& b = book();
    std::int64_t ops = 0;
    std::size_t i = 0;
    std::vector<std::uint8_t> record(record_size);
    ReadCount count;
    for (auto _ : state) {
        md::Query q{.kind = md::Query::Kind::key, .key = names()[i]};
        i = (i + 7919) % names().size();
        auto cursor = b.store.find(q);
        md::Match m;
        benchmark::DoNotOptimize(cursor->next(m, record));
        ++ops;
    }
    count.report(state, ops);
}
BENCHMARK(BM_ExactNameFind);

// A partial name that few records hold: the search walks the whole index once.
void BM_PartialNameSearch(benchmark::State& state) {
    Book& b = book();
    std::vector<std::uint8_t> record(record_size);
    std::int64_t matches = 0;
    std::int64_t searches = 0;
    ReadCount count;
    for (auto _ : state) {
        auto cursor = b.store.find(md::Query{.kind = md::Query::Kind::substring, .key = "QXZ"});
        md::Match m;
        while (cursor->next(m, record).found())
            ++matches;
        ++searches;
    }
    count.report(state, searches);
    state.counters["matches"] = static_cast<double>(matches) / static_cast<double>(searches);
}
BENCHMARK(BM_PartialNameSearch)->Unit(benchmark::kMillisecond);

// The same walk with the package alone: every entry, nothing compared or fetched.
void BM_PlainWalk(benchmark::State& state) {
    Book& b = book();
    std::int64_t walks = 0;
    ReadCount count;
    for (auto _ : state) {
        std::uint16_t record = 0;
        for (;;) {
            md::IndexOperation op;
            op.operation = md::btree_operation::next;
            op.index_number = b.state.btree_index;
            op.record_number = record;
            if (b.package.call(op) != 0) break;
            record = 1;
        }
        ++walks;
    }
    count.report(state, walks);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

// Compress in place of the whole file (a fresh copy of the pristine files each time).
void BM_CompressInPlace(benchmark::State& state) {
    Book& pristine = book();
    (void)pristine;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(drives().file("adr00.dat"), drives().file("work.dat"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(drives().file("work.idx"));
        md::BtreePackage package;
        md::StateRecord s;
        md::BtreeNameStore store(package, s,
                                 {"b:work.dat", "b:work.idx", "b:worktemp.dat", "b:worktemp.idx"},
                                 record_size, key_length);
        if (store.open().failed()) state.SkipWithError("cannot open");
        state.ResumeTiming();
        auto result = store.compress_in_place();
        if (result.outcome.failed()) state.SkipWithError("compress failed");
        state.PauseTiming();
        static_cast<void>(store.close());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompressInPlace)->Unit(benchmark::kMillisecond)->Iterations(5);

// cp of the record file, as the shell runs it.
void BM_CpRecordFile(benchmark::State& state) {
    book();
    const std::string from = drives().file("adr00.dat").string();
    const std::string to = drives().file("copy.dat").string();
    for (auto _ : state) {
        if (std::system(("cp " + from + " " + to).c_str()) != 0) state.SkipWithError("cp failed");
    }
}
BENCHMARK(BM_CpRecordFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// Building the index of the live records from the record file (the open of a record file
// whose index is missing).
void BM_BuildIndex(benchmark::State& state) {
    book();
    for (auto _ : state) {
        state.PauseTiming();
        md::BtreePackage package;
        md::StateRecord s;
        md::BtreeNameStore store(package, s,
                                 {"b:adr00.dat", "b:build.idx", "b:unused.dat", "b:buildtemp.idx"},
                                 record_size, key_length);
        std::filesystem::remove(drives().file("build.idx"));
        state.ResumeTiming();
        if (store.open().failed()) state.SkipWithError("cannot build");
        state.PauseTiming();
        static_cast<void>(store.close());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening the files with an index that reaches every record: the check that indexes again
// the live records no entry reaches reads the record file and walks the index once.
void BM_OpenWithCheck(benchmark::State& state) {
    book();
    for (auto _ : state) {
        md::BtreePackage package;
        md::StateRecord s;
        md::BtreeNameStore store(package, s, files(), record_size, key_length);
        if (store.open().failed()) state.SkipWithError("cannot open");
        state.PauseTiming();
        static_cast<void>(store.close());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWithCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
