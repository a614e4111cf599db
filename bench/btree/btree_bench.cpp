// The B-tree index over 65,535 keys of 30 characters (names of 6 to 20 letters filled with
// blanks, as the programs build them): inserts in random and in sorted order, finds of
// present and absent keys and a whole walk with next. Each result carries the blocks read
// and written per operation, counted at the file layer, and the size of the index file. The
// same work on an SQLite table with an index on the key runs beside it when SQLite is there.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "btree/btree.h"
#include "platform/files.h"

#ifdef MERIDALE_BENCH_SQLITE
#include <sqlite3.h>
#endif

namespace {

// The largest count whose record numbers still fit in 16 bits: keys are numbered i + 1, from 1 to
// 65535, which leaves 0 unused.
constexpr int key_count = 65535;
constexpr int key_length = 30;

// A scratch drives directory for the run, removed at exit.
struct ScratchDrives {
    std::filesystem::path root;
    ScratchDrives() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "meridale-bench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, hence the writable
        // data().
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        ::setenv("MERIDALE_DRIVES", root.c_str(), 1);
    }
    ~ScratchDrives() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

// The first call creates the directory and sets the environment variable, so it has to come before
// any file on drive b is opened.
ScratchDrives& drives() {
    static ScratchDrives d;
    return d;
}

const std::vector<std::string>& random_keys() {
    static const std::vector<std::string> keys = [] {
        // The fixed seed gives the same keys on each run, so results from the same build can be
        // compared.
        std::mt19937 rng(1986);
        std::uniform_int_distribution<int> length(6, 20);
        std::uniform_int_distribution<int> letter('A', 'Z');
        std::vector<std::string> k;
        k.reserve(key_count);
        for (int i = 0; i < key_count; ++i) {
            // The string starts as blanks of the drawn length, each of which is replaced by a
            // letter; the resize then fills it up to 30. A name of 8 letters ends in 22 blanks.
            std::string key(static_cast<std::size_t>(length(rng)), ' ');
            for (char& c : key)
                c = static_cast<char>(letter(rng));
            key.resize(key_length, ' ');
            k.push_back(std::move(key));
        }
        return k;
    }();
    return keys;
}

const std::vector<std::string>& sorted_keys() {
    static const std::vector<std::string> keys = [] {
        // Sorts a copy, since random_keys must keep its order for the other benchmarks.
        auto k = random_keys();
        std::sort(k.begin(), k.end());
        return k;
    }();
    return keys;
}

// Keys that are not in the index: a present key with its last letter changed to a digit.
const std::vector<std::string>& absent_keys() {
    static const std::vector<std::string> keys = [] {
        auto k = random_keys();
        // Names have at most 20 letters in 30 characters, so there is always a blank, and the
        // character before the first one is the last letter. ABCDEF becomes ABCDE0, which cannot
        // equal a present key because those hold only capitals and blanks.
        for (auto& key : k)
            key[key.find(' ') - 1] = '0';
        return k;
    }();
    return keys;
}

// Counts the index file's block reads and writes through the file layer's hook.
struct BlockCount {
    std::int64_t reads = 0;
    std::int64_t writes = 0;
    // Starts again from zero and installs a hook that points at this object, so stop() must be
    // called before the object goes away. The hook ignores the file name, so any other file work
    // between start and stop would be counted too. It returns false each time, as it only counts
    // and asks for no fault.
    void start() {
        reads = writes = 0;
        md::set_file_fault_hook([this](md::FileOp op, std::string_view) {
            if (op == md::FileOp::read) ++reads;
            if (op == md::FileOp::write) ++writes;
            return false;
        });
    }
    void stop() { md::set_file_fault_hook(nullptr); }
};

std::uintmax_t size_of(const std::filesystem::path& path) {
    // A file whose size cannot be read is reported as 0 bytes instead of stopping the run.
    std::error_code ec;
    auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

// Time per operation when one iteration does `per_iteration` operations.
void set_time_per_op(benchmark::State& state, int per_iteration) {
    // The rate flag multiplies by the iterations and divides by the elapsed time, and the invert
    // flag turns that into time for one operation. One iteration of 65,535 inserts that takes
    // 0.65535 seconds is shown as 10 microseconds.
    state.counters["time_per_op"] = benchmark::Counter(
        per_iteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Blocks per operation, from a count taken over `operations` operations.
void set_block_counters(benchmark::State& state, const BlockCount& count, std::int64_t operations,
                        std::uintmax_t file_bytes) {
    const auto ops = static_cast<double>(operations);
    state.counters["reads_per_op"] = static_cast<double>(count.reads) / ops;
    state.counters["writes_per_op"] = static_cast<double>(count.writes) / ops;
    state.counters["file_bytes"] = static_cast<double>(file_bytes);
}

// One open index with its own package. A single operation block is reused for all calls, so fields
// set by one call stay there for the next unless they are overwritten. Call create or open first,
// since both fetch the index number that the later calls pass along.
struct Btree {
    md::BtreePackage package;
    md::IndexOperation op;
    std::uint16_t number = 0;

    // Returns the package's own result, where 0 is success. The other methods turn anything else
    // into an exception, except find, for which a missing key is an expected answer.
    int run(std::uint16_t operation) {
        op.operation = operation;
        op.index_number = number;
        return package.call(op);
    }
    void create(const char* name) {
        op.file_name = name;
        op.key_length = key_length;
        if (run(md::btree_operation::create) != 0) throw std::runtime_error("create failed");
        // The package hands back the number of the index in the operation block; run() puts it
        // into each later call.
        number = op.index_number;
    }
    void open(const char* name) {
        op.file_name = name;
        if (run(md::btree_operation::open) != 0) throw std::runtime_error("open failed");
        number = op.index_number;
    }
    void close() {
        if (run(md::btree_operation::close) != 0) throw std::runtime_error("close failed");
    }
    void insert(const std::string& key, std::uint16_t record) {
        op.set_key(key);
        op.record_number = record;
        if (run(md::btree_operation::insert) != 0) throw std::runtime_error("insert failed");
    }
    int find(const std::string& key) {
        op.set_key(key);
        return run(md::btree_operation::find);
    }
};

// Each iteration creates an index, inserts all the keys in the given order and closes it. Creating
// and closing are timed but not counted, because the block count covers the inserts alone.
void btree_insert(benchmark::State& state, const std::vector<std::string>& keys) {
    // Sets up the scratch drive before create needs it.
    drives();
    BlockCount count;
    for (auto _ : state) {
        Btree index;
        index.create("b:insert.idx");
        count.start();
        for (int i = 0; i < key_count; ++i)
            index.insert(keys[static_cast<std::size_t>(i)], static_cast<std::uint16_t>(i + 1));
        count.stop();
        index.close();
    }
    // The count of the last iteration.
    set_time_per_op(state, key_count);
    // start() clears the counts in each iteration, so the divisor is the keys of one iteration,
    // not of all of them.
    set_block_counters(state, count, key_count, size_of(drives().root / "b" / "insert.idx"));
}

void BM_BtreeInsertRandom(benchmark::State& state) {
    btree_insert(state, random_keys());
}
// The keys are generated and sorted while the argument is evaluated, before timing begins.
void BM_BtreeInsertSorted(benchmark::State& state) {
    btree_insert(state, sorted_keys());
}

// The index of all random keys, built once for the finds and the walk.
const char* built_index() {
    // The static initializer runs once, so the finds and the walk share one file. It needs the
    // scratch drive, which is why callers call drives() first.
    static const char* name = [] {
        Btree index;
        index.create("b:built.idx");
        const auto& keys = random_keys();
        for (int i = 0; i < key_count; ++i)
            index.insert(keys[static_cast<std::size_t>(i)], static_cast<std::uint16_t>(i + 1));
        // Closed here because each benchmark opens the finished file through its own package.
        index.close();
        return "b:built.idx";
    }();
    return name;
}

// Looks up one key per iteration; expected is 0 for keys that are present and -1 for absent ones.
// The index is opened before counting starts, so the blocks read by the open are left out.
void btree_find(benchmark::State& state, const std::vector<std::string>& keys, int expected) {
    drives();
    Btree index;
    index.open(built_index());
    BlockCount count;
    count.start();
    std::size_t i = 0;
    std::int64_t finds = 0;
    for (auto _ : state) {
        if (index.find(keys[i]) != expected) state.SkipWithError("unexpected find result");
        benchmark::DoNotOptimize(index.op.record_number);
        // Steps far ahead so that successive finds do not follow the order of insertion. 7919
        // shares no factor with 65535, so every key is visited before one repeats. The positions
        // run 0, 7919, 15838 and so on up to 63352, then wrap to 5736.
        i = (i + 7919) % keys.size();
        ++finds;
    }
    count.stop();
    index.close();
    set_block_counters(state, count, finds, size_of(drives().root / "b" / "built.idx"));
}

void BM_BtreeFindPresent(benchmark::State& state) {
    btree_find(state, random_keys(), 0);
}
void BM_BtreeFindAbsent(benchmark::State& state) {
    btree_find(state, absent_keys(), -1);
}

void BM_BtreeWalk(benchmark::State& state) {
    drives();
    Btree index;
    index.open(built_index());
    BlockCount count;
    count.start();
    for (auto _ : state) {
        // Record number 0 starts the walk at the first entry. It must be set again in each
        // iteration, because the block still holds what the previous walk left in it.
        index.op.record_number = 0;
        int entries = 0;
        while (index.run(md::btree_operation::next) == 0)
            ++entries;
        // A walk that ends early would look fast, so a wrong number of entries marks the result as
        // an error.
        if (entries != key_count) state.SkipWithError("the walk missed entries");
    }
    count.stop();
    index.close();
    set_time_per_op(state, key_count);
    // Here the count runs over all iterations, so they belong in the divisor. The product is taken
    // in 64 bits, since 32,769 walks of 65,535 entries would already exceed a 32-bit int.
    set_block_counters(state, count, key_count * static_cast<std::int64_t>(state.iterations()),
                       size_of(drives().root / "b" / "built.idx"));
}

// An iteration builds a whole index, so the number of iterations is fixed at a few.
BENCHMARK(BM_BtreeInsertRandom)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BtreeInsertSorted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BtreeFindPresent);
BENCHMARK(BM_BtreeFindAbsent);
BENCHMARK(BM_BtreeWalk)->Unit(benchmark::kMillisecond);

#ifdef MERIDALE_BENCH_SQLITE

// A table (key, record) with an index on key, in a file in the scratch directory.
struct Sqlite {
    sqlite3* db = nullptr;
    // With fresh set, starts from an empty database with its table and index; otherwise opens the
    // existing file as it is.
    explicit Sqlite(const std::string& file, bool fresh) {
        const auto path = drives().root / file;
        // Without this, the second iteration of an insert benchmark would find the table already
        // there and CREATE TABLE would fail.
        if (fresh) std::filesystem::remove(path);
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("sqlite open");
        // SQLite then hands its writes to the system without waiting for the disk. The setting
        // belongs to the connection, not the file, so it is made on every open.
        exec("PRAGMA synchronous=OFF");
        if (fresh) {
            exec("CREATE TABLE entries(key TEXT NOT NULL, record INTEGER NOT NULL)");
            exec("CREATE INDEX entries_key ON entries(key)");
        }
    }
    // sqlite3_close refuses to close while statements remain, so each statement must be finalized
    // before this runs.
    ~Sqlite() { sqlite3_close(db); }
    // No row callback is given, so a query run through here is carried out and its rows are
    // dropped.
    void exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    // The caller owns the statement and must finalize it while the connection is still open.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        return stmt;
    }
};

// One transaction per insert, as the B-tree hands every change to the system at once; and
// all inserts in one transaction, SQLite's best case.
void sqlite_insert(benchmark::State& state, const std::vector<std::string>& keys,
                   bool one_transaction) {
    for (auto _ : state) {
        Sqlite sql("insert.db", true);
        sqlite3_stmt* insert = sql.prepare("INSERT INTO entries VALUES(?, ?)");
        // Without BEGIN, SQLite commits each insert on its own.
        if (one_transaction) sql.exec("BEGIN");
        for (int i = 0; i < key_count; ++i) {
            const auto& key = keys[static_cast<std::size_t>(i)];
            // SQLITE_STATIC means SQLite does not copy the text. That holds here because the keys
            // live in static vectors that outlast the statement.
            sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, i + 1);
            if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("sqlite insert");
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(insert);
        }
        if (one_transaction) sql.exec("COMMIT");
        sqlite3_finalize(insert);
    }
    set_time_per_op(state, key_count);
    // Measured after the loop, when the last database has been committed and closed.
    state.counters["file_bytes"] = static_cast<double>(size_of(drives().root / "insert.db"));
}

void BM_SqliteInsertRandomEach(benchmark::State& state) {
    sqlite_insert(state, random_keys(), false);
}
void BM_SqliteInsertRandomOneTransaction(benchmark::State& state) {
    sqlite_insert(state, random_keys(), true);
}
void BM_SqliteInsertSortedOneTransaction(benchmark::State& state) {
    sqlite_insert(state, sorted_keys(), true);
}

// Builds the database once, all in one transaction to keep the setup short, and returns its name
// relative to the scratch root. Callers use it before their loops, so the build is not timed.
const char* built_database() {
    static const char* name = [] {
        Sqlite sql("built.db", true);
        sqlite3_stmt* insert = sql.prepare("INSERT INTO entries VALUES(?, ?)");
        sql.exec("BEGIN");
        const auto& keys = random_keys();
        for (int i = 0; i < key_count; ++i) {
            const auto& key = keys[static_cast<std::size_t>(i)];
            sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, i + 1);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sql.exec("COMMIT");
        sqlite3_finalize(insert);
        return "built.db";
    }();
    return name;
}

// Finds and walks run as SQLite runs them best: its cache warm and one read transaction held
// around the timed loop, so no query takes the file lock again.
void sqlite_find(benchmark::State& state, const std::vector<std::string>& keys, bool present) {
    Sqlite sql(built_database(), false);
    // A negative cache size is in KiB, so this allows 256 MiB.
    sql.exec("PRAGMA cache_size=-262144");
    sql.exec("BEGIN");
    // BEGIN takes no lock by itself; this first read does, and it is kept until COMMIT. INDEXED BY
    // forces the count through entries_key, which brings the index pages into the cache before the
    // timed finds.
    sql.exec("SELECT count(*) FROM entries INDEXED BY entries_key WHERE key > ''");
    // If a key occurs more than once, the row with the highest rowid, the one inserted last, is
    // returned.
    sqlite3_stmt* find =
        sql.prepare("SELECT record FROM entries WHERE key = ? ORDER BY rowid DESC LIMIT 1");
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& key = keys[i];
        sqlite3_bind_text(find, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        // The alternative to a row is the end of the results, which is the expected answer for an
        // absent key.
        const bool found = sqlite3_step(find) == SQLITE_ROW;
        if (found != present) state.SkipWithError("unexpected sqlite find result");
        benchmark::DoNotOptimize(sqlite3_column_int(find, 0));
        sqlite3_reset(find);
        i = (i + 7919) % keys.size();
    }
    sqlite3_finalize(find);
    sql.exec("COMMIT");
}

void BM_SqliteFindPresent(benchmark::State& state) {
    sqlite_find(state, random_keys(), true);
}
void BM_SqliteFindAbsent(benchmark::State& state) {
    sqlite_find(state, absent_keys(), false);
}

void BM_SqliteWalk(benchmark::State& state) {
    Sqlite sql(built_database(), false);
    sql.exec("PRAGMA cache_size=-262144");
    sql.exec("BEGIN");
    // The index holds the key and the rowid but not record, so a walk in index order must also
    // fetch each row from the table.
    sqlite3_stmt* walk = sql.prepare("SELECT key, record FROM entries ORDER BY key");
    for (auto _ : state) {
        int entries = 0;
        while (sqlite3_step(walk) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(walk, 0));
            ++entries;
        }
        // Rewinds the statement so that the next iteration starts at the first entry again.
        sqlite3_reset(walk);
        if (entries != key_count) state.SkipWithError("the sqlite walk missed entries");
    }
    sqlite3_finalize(walk);
    sql.exec("COMMIT");
    set_time_per_op(state, key_count);
}

// A single iteration already makes 65,535 separate commits.
BENCHMARK(BM_SqliteInsertRandomEach)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteInsertRandomOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteInsertSortedOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteFindPresent);
BENCHMARK(BM_SqliteFindAbsent);
BENCHMARK(BM_SqliteWalk)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
