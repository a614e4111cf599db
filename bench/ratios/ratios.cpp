// The suite's file work side by side with what a user would compare it with, in one run:
// each pair runs several rounds interleaved, every measured side in a process of its own, and
// the table gives one line per target with the ratio of the medians. The peak memory of each
// of the suite's runs at a small size and at the full size shows that it does not grow.
//
//   file_ratios [--items N] [--rounds R]     (defaults 1,000,000 and 5)
//   file_ratios --make-in-order|--make-scattered DIR N   writes one data set into DIR/b
//
// Data goes under $TMPDIR (or /tmp) and is removed at the end.
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/bench_device.h"
#include "btree/btree.h"
#include "inventory/record.h"
#include "inventory/state.h"
#include "inventory/tables.h"
#include "platform/files.h"
#include "storage/btree_store.h"
#include "storage/record_index.h"
#include "ui/console.h"

// Run without a mode, the program is the driver: drive builds the data sets in a temporary
// directory, then has spawn start this same executable once for each measured side. A child gets a
// mode, a directory and a size or output path; main passes them to run_mode, which picks one run
// function. The child prints its figures on standard output and its peak memory on standard error,
// and spawn reads both. The make functions must come first, because the sides open their files by
// fixed names. Medians go to Table, whose count of lines over target decides the exit status.
extern char** environ;

namespace {

using namespace md;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Exits with 2, which keeps a broken run apart from the 1 that drive returns for a missed target.
// In a child the non-zero status makes the driver stop as well.
[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "file_ratios: %s\n", what.c_str());
    std::exit(2);
}

// ---------------------------------------------------------------------------------------
// Data sets

using bench::BenchDevice;

// Euclid's algorithm. With b equal to 0 it returns a, so gcd(0, n) is n, which make_inventory
// relies on to step past a multiplier of 0.
std::uint64_t gcd(std::uint64_t a, std::uint64_t b) {
    while (b != 0) {
        std::uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Extended Euclid: each round keeps t * a equal to r modulo n, so t is the inverse once r has come
// down to 1. It needs a and n without a common factor. For a = 3 and n = 10, t ends at -3 and is
// lifted by n to 7, and 3 * 7 = 21 leaves 1.
std::uint64_t inverse(std::uint64_t a, std::uint64_t n) {
    std::int64_t t = 0, new_t = 1;
    std::int64_t r = static_cast<std::int64_t>(n), new_r = static_cast<std::int64_t>(a % n);
    while (new_r != 0) {
        std::int64_t q = r / new_r;
        std::tie(t, new_t) = std::pair{new_t, t - q * new_t};
        std::tie(r, new_r) = std::pair{new_r, r - q * new_r};
    }
    return static_cast<std::uint64_t>(t < 0 ? t + static_cast<std::int64_t>(n) : t);
}

// Items 9, 19, 29 and so on are deleted, which makes n / 10 of the first n. The size checks of the
// compress runs count on this when they expect n - n / 10 live records.
bool deleted_item(std::uint64_t item) {
    return item % 10 == 9;
}

// inv00.dat and inv00.idx for items 0..n-1 in dir/b, every tenth item deleted, the records
// stored in item order or scattered over the file; filled in as a user would fill them.
void make_inventory(const fs::path& dir, std::uint64_t n, bool scattered) {
    std::uint64_t a = scattered ? 2654435761u % n : 1;
    // Slot s holds item s * a % n, which gives each item exactly one slot only if a and n share no
    // factor; hence the search upwards. For a million items a starts at 435,761, which already
    // fits, so slots 1, 2 and 3 hold items 435,761, 871,522 and 307,283. In item order a is 1 and
    // the loop does nothing.
    while (n > 1 && gcd(a, n) != 1)
        ++a;
    // The index is written by item and needs the way back from an item to its slot, which is
    // multiplication by the inverse.
    const std::uint64_t a_inv = n > 1 ? inverse(a, n) : 0;
    fs::create_directories(dir / "b");
    std::vector<char> buffer(1 << 20);
    std::ofstream records(dir / "b" / "inv00.dat", std::ios::binary);
    records.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    inventory::Record r{};
    for (std::uint64_t slot = 0; slot < n; ++slot) {
        auto item = static_cast<std::int32_t>(n > 1 ? slot * a % n : 0);
        inventory::reset_record(r);
        inventory::set_item_number(r, item);
        inventory::set_text(r, inventory::description, "Item " + std::to_string(item));
        inventory::set_text(r, inventory::current_location, "Living room");
        inventory::set_text(r, inventory::purchase_date, "07/04/86");
        // The cost runs from 125.50 to 1,124.50 and then starts again, so the printed amounts
        // differ in length.
        inventory::set_purchase_cost(r, 125.5f + static_cast<float>(item % 1000));
        inventory::set_market_value(r, 99.0f);
        records.write(reinterpret_cast<const char*>(r.data()), 300);
    }
    // Both streams are given the same buffer, so the first must be finished with it before the
    // second one starts.
    records.close();
    std::ofstream index(dir / "b" / "inv00.idx", std::ios::binary);
    index.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // Going through the items in ascending order is what makes the index sorted. In the scattered
    // data only the positions jump about.
    for (std::uint64_t item = 0; item < n; ++item) {
        auto slot = static_cast<std::int32_t>(n > 1 ? item * a_inv % n : 0);
        // The record is used here just to carry the key bytes to the entry; its other fields are
        // left over from the last record written.
        inventory::set_item_number(r, static_cast<std::int32_t>(item));
        IndexEntry e;
        // The position is computed as a 32-bit int. Slot 999,999 gives 299,999,700, and the
        // product fits up to slot 7,158,278.
        e.set(inventory::index_layout, r.data(), deleted_item(item) ? flag_deleted : flag_live,
              slot * 300);
        index.write(reinterpret_cast<const char*>(e.bytes.data()), 9);
    }
}

// Owns one connection for the length of a scope, and ends the process on an SQL error. Statements
// from prepare belong to the caller and have to be finalized before the object goes, since
// sqlite3_close refuses to close a connection that still has some.
struct Sqlite {
    sqlite3* db = nullptr;
    explicit Sqlite(const fs::path& path) {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) die("sqlite open " + path.string());
    }
    ~Sqlite() { sqlite3_close(db); }
    // Without a callback the rows of a SELECT are dropped, but they are still stepped through. The
    // runs below use this to bring a table into the cache before the clock starts.
    void exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            die(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            die(std::string("sqlite: ") + sqlite3_errmsg(db));
        return stmt;
    }
};

// The inventory index as an SQLite table keyed on the item number.
void make_sqlite_index(const fs::path& file, std::uint64_t n) {
    // The table is created without IF NOT EXISTS, so an older file has to go first.
    fs::remove(file);
    Sqlite sql(file);
    sql.exec("PRAGMA journal_mode=OFF");
    // An INTEGER PRIMARY KEY is the rowid itself, so a query by key searches the table's own tree
    // and needs no second index.
    sql.exec("CREATE TABLE items(key INTEGER PRIMARY KEY, flag INTEGER, position INTEGER)");
    sqlite3_stmt* insert = sql.prepare("INSERT INTO items VALUES(?, ?, ?)");
    // One transaction around the inserts; otherwise each insert would commit on its own.
    sql.exec("BEGIN");
    for (std::uint64_t item = 0; item < n; ++item) {
        sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(item));
        sqlite3_bind_int(insert, 2, deleted_item(item) ? flag_deleted : flag_live);
        sqlite3_bind_int64(insert, 3, static_cast<sqlite3_int64>(item * 300));
        if (sqlite3_step(insert) != SQLITE_DONE) die("sqlite insert");
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    sql.exec("COMMIT");
    sqlite3_finalize(insert);
}

// Live item numbers picked at random, the same list for both sides; its length does not
// depend on the index size.
std::vector<std::int32_t> lookup_keys(std::uint64_t n, std::size_t count) {
    // The seed is fixed because the two sides run as separate processes and must still draw the
    // same list.
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<std::uint64_t> pick(0, n - 1);
    std::vector<std::int32_t> keys;
    keys.reserve(count);
    // Deleted items are drawn again rather than counted, so the list comes out with exactly count
    // live keys. The range must hold at least one live item, or the loop would not end.
    while (keys.size() < count) {
        std::uint64_t k = pick(rng);
        if (!deleted_item(k)) keys.push_back(static_cast<std::int32_t>(k));
    }
    return keys;
}

constexpr int btree_key_length = 30;

// Names of 6 to 20 letters filled with blanks, as the programs build them, one after another.
class KeyMaker {
  public:
    // Draws a length, then that many capital letters, and fills up to 30 characters with blanks.
    // The length comes from the same generator as the letters, so the order of the draws is part
    // of the sequence: one draw more or less changes the names that follow.
    std::string next() {
        std::string key(static_cast<std::size_t>(length_(rng_)), ' ');
        for (char& c : key)
            c = static_cast<char>(letter_(rng_));
        key.resize(btree_key_length, ' ');
        return key;
    }

  private:
    // With a fixed seed every KeyMaker gives the same names in the same order. A child can
    // therefore make again the keys that the driver stored, with no need to pass them over.
    std::mt19937 rng_{1986};
    std::uniform_int_distribution<int> length_{6, 20};
    std::uniform_int_distribution<int> letter_{'A', 'Z'};
};

// A shorter list is the beginning of a longer one, so the first 1,000 of 65,535 names are exactly
// those in the small data set.
std::vector<std::string> btree_keys(int count) {
    KeyMaker make;
    std::vector<std::string> k;
    for (int i = 0; i < count; ++i)
        k.push_back(make.next());
    return k;
}

// Keeps one package, one operation block and the number of the open index together. Calls share
// the operation block, so what one call leaves in it, such as the record number during a walk, is
// there for the next.
struct Btree {
    BtreePackage package;
    IndexOperation op;
    std::uint16_t number = 0;

    // Fills in the operation and the index number and passes back the package's result code, where
    // 0 is success. create and open keep the number they are given, so one of them has to come
    // before the other calls.
    int run(std::uint16_t operation) {
        op.operation = operation;
        op.index_number = number;
        return package.call(op);
    }
    void create(const char* name) {
        op.file_name = name;
        op.key_length = btree_key_length;
        if (run(btree_operation::create) != 0) die("btree create");
        number = op.index_number;
    }
    void open(const char* name) {
        op.file_name = name;
        if (run(btree_operation::open) != 0) die("btree open");
        number = op.index_number;
    }
    void close() {
        if (run(btree_operation::close) != 0) die("btree close");
    }
    void insert(const std::string& key, std::uint16_t record) {
        op.set_key(key);
        op.record_number = record;
        if (run(btree_operation::insert) != 0) die("btree insert");
    }
    // Returns the code instead of ending the process, so that the caller can turn a missing key
    // into its own exit status.
    int find(const std::string& key) {
        op.set_key(key);
        return run(btree_operation::find);
    }
};

void make_btree(const fs::path& dir, int count) {
    ::setenv("MERIDALE_DRIVES", dir.c_str(), 1);
    const auto keys = btree_keys(count);
    Btree index;
    index.create("b:names.idx");
    // Record numbers start at 1 and go in as 16 bits, so 65,535 names is the most this numbering
    // can hold.
    for (int i = 0; i < count; ++i)
        index.insert(keys[static_cast<std::size_t>(i)], static_cast<std::uint16_t>(i + 1));
    index.close();
    fs::remove(dir / "names.db");
    Sqlite sql(dir / "names.db");
    sql.exec("PRAGMA journal_mode=OFF");
    sql.exec("CREATE TABLE entries(key TEXT NOT NULL, record INTEGER NOT NULL)");
    // The index is not unique, so a name drawn twice would not stop the build.
    sql.exec("CREATE INDEX entries_key ON entries(key)");
    sqlite3_stmt* insert = sql.prepare("INSERT INTO entries VALUES(?, ?)");
    sql.exec("BEGIN");
    for (int i = 0; i < count; ++i) {
        const auto& key = keys[static_cast<std::size_t>(i)];
        // SQLITE_STATIC tells SQLite not to copy the text. The keys vector outlives the statement,
        // so the pointer stays good.
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, i + 1);
        if (sqlite3_step(insert) != SQLITE_DONE) die("sqlite insert");
        sqlite3_reset(insert);
    }
    sql.exec("COMMIT");
    sqlite3_finalize(insert);
}

// ---------------------------------------------------------------------------------------
// The measured sides, each run as a process of its own. Those timed inside print the seconds
// per operation; the others are timed as whole processes.

std::array<std::uint8_t, 4> key_bytes(std::int32_t k) {
    // Lowest byte first, the order in which the index stores its keys: 300 gives 44, 1, 0, 0.
    std::array<std::uint8_t, 4> b{};
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(k) >> (8 * i));
    return b;
}

constexpr std::size_t lookups = 200'000;

int run_lookup(const fs::path& dir, std::uint64_t n) {
    ::setenv("MERIDALE_DRIVES", dir.c_str(), 1);
    const auto keys = lookup_keys(n, lookups);
    StateRecord state;
    state.index_handle = file_open("b:inv00.idx", "r");
    RecordIndex index(inventory::index_layout, state);
    // A handle of 0 means that the index did not open. The measuring has to succeed before the
    // first search and lies outside the timed part.
    if (state.index_handle == 0 || index.measure_index().failed()) return 1;
    IndexEntry e;
    double seconds = 0;
    for (int pass = 0; pass < 2; ++pass) {  // the first pass warms up
        auto start = Clock::now();
        // One key not found ends the process with 1, which stops the driver, so a time is printed
        // only when all the answers were right.
        for (std::int32_t k : keys)
            if (!index.search_index(key_bytes(k).data(), e).found()) return 1;
        // Assigned, not added up: the second pass overwrites the first, and only the warm one is
        // printed.
        seconds = seconds_since(start);
    }
    std::printf("%.9f\n", seconds / static_cast<double>(keys.size()));
    return 0;
}

int run_sqlite_lookup(const fs::path& dir, std::uint64_t n) {
    const auto keys = lookup_keys(n, lookups);
    Sqlite sql(dir / "items.db");
    // A negative cache size is in KiB, so this allows 256 MiB of pages.
    sql.exec("PRAGMA cache_size=-262144");
    // Cache warm and lock held: one read transaction around every query, the table read once.
    sql.exec("BEGIN");
    // Summing a column makes SQLite visit the rows of the whole table, which leaves its pages in
    // the cache.
    sql.exec("SELECT count(*), sum(position) FROM items");
    sqlite3_stmt* find = sql.prepare("SELECT flag, position FROM items WHERE key = ?");
    double seconds = 0;
    for (int pass = 0; pass < 2; ++pass) {
        auto start = Clock::now();
        for (std::int32_t k : keys) {
            sqlite3_bind_int(find, 1, k);
            // Reading the flag makes the query fetch the row's contents as well as find its key,
            // and checks that the item is live.
            if (sqlite3_step(find) != SQLITE_ROW || sqlite3_column_int(find, 0) != flag_live)
                return 1;
            sqlite3_reset(find);
        }
        seconds = seconds_since(start);
    }
    sqlite3_finalize(find);
    sql.exec("COMMIT");
    std::printf("%.9f\n", seconds / static_cast<double>(keys.size()));
    return 0;
}

int run_compress(const fs::path& dir, std::uint64_t n) {
    ::setenv("MERIDALE_DRIVES", dir.c_str(), 1);
    StateRecord state;
    state.record_handle = file_open("b:inv00.dat", "a");
    state.index_handle = file_open("b:inv00.idx", "a");
    // The device is built with the keys a user would press, so the interactive compress runs
    // unattended.
    BenchDevice device({'c', 'a', key::enter});
    Console console(device);
    inventory::compress_files(console, state, {"b:inv00.dat", "b:inv00.idx", "b:inv00.tmp"});
    // For a million items 900,000 are live, and the outputs must be 270,000,000 and 8,100,000
    // bytes long.
    const std::uint64_t live = n - n / 10;
    std::error_code ec;
    // With an error code given, file_size returns the largest value for a missing file. That
    // matches neither length, so no separate test for existence is needed.
    return fs::file_size(dir / "a" / "inv00.dat", ec) == live * 300 &&
                   fs::file_size(dir / "a" / "inv00.idx", ec) == live * 9
               ? 0
               : 1;
}

int run_print(const fs::path& dir, const fs::path& printer) {
    ::setenv("MERIDALE_DRIVES", dir.c_str(), 1);
    ::setenv("MERIDALE_PRINTER", printer.c_str(), 1);
    BenchDevice device({'p', 'A', 'L', 'L', key::enter});
    Console console(device);
    inventory::Program program(console);
    program.state.record_handle = file_open("b:inv00.dat", "a");
    program.state.index_handle = file_open("b:inv00.idx", "a");
    inventory::print_screen(program);
    // Only the presence of the output is checked here; drive compares the pages themselves with
    // those of the plain program.
    return fs::exists(printer) ? 0 : 1;
}

// A plain program that prints the same pages: stdio over the index and the records, the
// lines formatted with snprintf into one output buffer.
int run_plain_print(const fs::path& dir, const fs::path& out_path) {
    FILE* index = std::fopen((dir / "b" / "inv00.idx").c_str(), "rb");
    FILE* records = std::fopen((dir / "b" / "inv00.dat").c_str(), "rb");
    // Opened for appending, so pages left from an earlier run would stay in front of the new ones.
    // drive removes the file before each round.
    FILE* out = std::fopen(out_path.c_str(), "ab");
    if (index == nullptr || records == nullptr || out == nullptr) return 1;
    // Static, because a stream uses the buffer given to setvbuf until it is closed. setvbuf must
    // also come before the first read or write on the stream.
    static char index_buffer[1 << 16], record_buffer[1 << 16], out_buffer[1 << 16];
    std::setvbuf(index, index_buffer, _IOFBF, sizeof index_buffer);
    std::setvbuf(records, record_buffer, _IOFBF, sizeof record_buffer);
    std::setvbuf(out, out_buffer, _IOFBF, sizeof out_buffer);
    const char* date = " 7-03-86";
    static const char* labels[] = {
        "     ITEM NUMBER: ", "ITEM DESCRIPTION: ", "        MODEL ID: ", "   SERIAL NUMBER: ",
        "      INSURED BY: ", "CURRENT LOCATION: ", "  PURCHASED FROM: ", "   PURCHASE DATE: ",
        "   PURCHASE COST: ", "    MARKET VALUE: ", "  VALUATION DATE: ", " WARR. EXP. DATE: ",
        "        COMMENTS: "};
    struct Text {
        int offset, width;
    };
    static const Text texts[] = {{4, 50},   {54, 15},  {69, 15}, {84, 50},
                                 {134, 40}, {174, 50}, {224, 8}};
    // Kept apart from the first table because the two amounts at offsets 232 and 236 are printed
    // between them and are floats, not text.
    static const Text late_texts[] = {{240, 8}, {248, 8}, {256, 40}};
    int page = 0, blocks = 0;
    long next_position = 0;
    unsigned char entry[9];
    unsigned char record[300];
    // Formats a float from the record, left-justified in ten characters with two decimals, or none
    // above 999,999: 125.5 becomes 125.50 and four blanks. The text is cut at ten characters, so a
    // longer amount cannot widen the line.
    auto amount = [&](int offset) {
        float v;
        std::memcpy(&v, record + offset, 4);
        char text[64];
        std::snprintf(text, sizeof text, "%-10.*f", v > 999999.0f ? 0 : 2, static_cast<double>(v));
        text[10] = '\0';
        return std::string(text);
    };
    while (std::fread(entry, 9, 1, index) == 1) {
        // Entries with another flag are passed over without reading their record, so the records
        // of deleted items leave gaps in the reading.
        if (entry[4] != 32) continue;
        std::int32_t position;
        std::memcpy(&position, entry + 5, 4);
        // Records that follow one another are read on through the stream's buffer.
        if (position != next_position && std::fseek(records, position, SEEK_SET) != 0) return 1;
        if (std::fread(record, 300, 1, records) != 1) return 1;
        // In the ordered file item 8 lies at 2,400 and leaves 2,700 here. Item 9 is deleted and
        // item 10 lies at 3,000, so a seek follows; items 11 to 18 are then read straight on.
        next_position = position + 300;
        // The heading is printed only when a record follows, so an index without live entries
        // gives no page at all.
        if (blocks == 0) {
            ++page;
            std::fprintf(out,
                         "DATE: %s%15sM E R I D A L E%23sPAGE%3d \r\n\r\n"
                         "                   H O U S E H O L D   I N V E N T O R Y \r\n\r\n"
                         "                      I N F O R M A T I O N   P R I N T \r\n\r\n",
                         date, "", "", page);
        }
        std::int32_t number;
        std::memcpy(&number, record, 4);
        char number_text[16];
        // Padded to six characters here and cut to six when printed, so a number of seven digits
        // loses its last one.
        std::snprintf(number_text, sizeof number_text, "%-6d", number);
        std::fprintf(out, "%s%.6s\r\n", labels[0], number_text);
        // Runs through the labels in step with the fields: 1 to 7 for the first texts, 8 and 9 for
        // the amounts, 10 to 12 for the late texts. A field added to one table needs its label at
        // the same place in the list.
        int l = 1;
        for (const Text& t : texts)
            std::fprintf(out, "%s%.*s\r\n", labels[l++], t.width, record + t.offset);
        std::fprintf(out, "%s%s\r\n", labels[l++], amount(232).c_str());
        std::fprintf(out, "%s%s\r\n", labels[l++], amount(236).c_str());
        for (const Text& t : late_texts)
            std::fprintf(out, "%s%.*s\r\n", labels[l++], t.width, record + t.offset);
        std::fputs("\r\n", out);
        // A page has 66 lines: 6 of heading, four blocks of 14 (13 fields and a blank line) make
        // 62, and these 4 fill it up.
        if (++blocks == 4) {
            std::fputs("\r\n\r\n\r\n\r\n", out);
            blocks = 0;
        }
    }
    // Fills up a last page that is not full. With one block 20 lines are used, so 46 empty ones
    // follow; after a full page blocks is 0 and nothing is added.
    if (blocks > 0)
        for (int line = 6 + 14 * blocks; line < 66; ++line)
            std::fputs("\r\n", out);
    // fread returns the same at the end of the file and on an error, so the error flag tells them
    // apart. Closing the output writes out its buffer, and a failure there shows only in fclose's
    // result.
    const bool ok = std::ferror(index) == 0 && std::fclose(out) == 0;
    std::fclose(index);
    std::fclose(records);
    return ok ? 0 : 1;
}

// 100 new entries spread over the keys of an index of n items.
std::vector<std::int32_t> new_keys(std::uint64_t n) {
    // For a million items the keys are 5,000, 15,000 and so on up to 995,000. They equal keys
    // already stored, so the merge also has to place entries with equal keys.
    std::vector<std::int32_t> keys;
    for (std::uint64_t i = 0; i < 100; ++i)
        keys.push_back(static_cast<std::int32_t>(i * n / 100 + n / 200));
    return keys;
}

// A fresh copy of the index to merge into, made before the clock starts.
void fresh_index(const fs::path& dir) {
    // The merge replaces its index, so it works on a copy in m. The one in b stays as it was for
    // the other sides and later rounds.
    fs::copy_file(dir / "b" / "inv00.idx", dir / "m" / "inv00.idx",
                  fs::copy_options::overwrite_existing);
    fs::remove(dir / "m" / "inv00.tmp");
}

int run_merge(const fs::path& dir, std::uint64_t n) {
    fresh_index(dir);
    ::setenv("MERIDALE_DRIVES", dir.c_str(), 1);
    StateRecord state;
    state.index_handle = file_open("m:inv00.idx", "a");
    RecordIndex index(inventory::index_layout, state);
    // Room for exactly the 100 entries that new_keys returns.
    if (index.allocate_buffer(100).failed()) return 1;
    std::int32_t position = 0;
    for (std::int32_t k : new_keys(n))
        index.add_entry(key_bytes(k).data(), position += 300);
    // The clock covers the merge alone. Copying the index, opening it and adding the entries come
    // before it, just as run_plain_merge prepares its entries before its own clock starts.
    auto start = Clock::now();
    if (index.merge_index({"m:inv00.dat", "m:inv00.idx", "m:inv00.tmp"}).failed()) return 1;
    std::printf("%.9f\n", seconds_since(start));
    return 0;
}

// A plain program that merges durably: reads the old index and the new entries, writes the
// merged index beside it, syncs it, renames it over the old one and syncs the directory.
int run_plain_merge(const fs::path& dir, std::uint64_t n) {
    fresh_index(dir);
    const fs::path old_path = dir / "m" / "inv00.idx";
    const fs::path temp_path = dir / "m" / "inv00.tmp";
    // The same 100 entries that run_merge adds, laid out by hand: the key in bytes 0 to 3, the
    // flag in byte 4 and the position in bytes 5 to 8. Positions start at 300, as they do there.
    std::vector<std::array<unsigned char, 9>> fresh;
    std::int32_t position = 0;
    for (std::int32_t k : new_keys(n)) {
        std::array<unsigned char, 9> e{};
        std::memcpy(e.data(), &k, 4);
        e[4] = 32;
        position += 300;
        std::memcpy(e.data() + 5, &position, 4);
        fresh.push_back(e);
    }
    auto start = Clock::now();
    auto key = [](const unsigned char* e) {
        std::int32_t k;
        std::memcpy(&k, e, 4);
        return k;
    };
    // The sort is inside the timed part. Being stable, it keeps entries with equal keys in the
    // order they were added.
    std::stable_sort(fresh.begin(), fresh.end(),
                     [&](const auto& a, const auto& b) { return key(a.data()) < key(b.data()); });
    int in = ::open(old_path.c_str(), O_RDONLY);
    int out = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) return 1;
    std::vector<unsigned char> chunk(1 << 20), merged(1 << 20);
    std::size_t used = 0, next = 0;
    // Collects entries in a 1 MiB buffer and writes it out when the next nine bytes no longer fit,
    // that is after 116,508 entries. A lambda cannot return from the function around it, so a
    // failed write ends the process directly.
    auto put = [&](const unsigned char* e) {
        if (used + 9 > merged.size()) {
            if (::write(out, merged.data(), used) != static_cast<ssize_t>(used)) std::exit(1);
            used = 0;
        }
        std::memcpy(merged.data() + used, e, 9);
        used += 9;
    };
    for (;;) {
        // The size asked for is rounded down to a multiple of nine, 1,048,572 bytes, so that a
        // full read ends on the edge of an entry and the loop below sees whole entries.
        ssize_t got = ::read(in, chunk.data(), chunk.size() / 9 * 9);
        if (got < 0) return 1;
        if (got == 0) break;
        for (ssize_t i = 0; i < got; i += 9) {
            // A new entry goes ahead of an old one with an equal key, because the comparison
            // includes equality.
            while (next < fresh.size() && key(fresh[next].data()) <= key(chunk.data() + i))
                put(fresh[next++].data());
            put(chunk.data() + i);
        }
    }
    // New entries beyond the last old key are still waiting when the old index has been read
    // through; for an empty index that is all of them.
    while (next < fresh.size())
        put(fresh[next++].data());
    if (::write(out, merged.data(), used) != static_cast<ssize_t>(used)) return 1;
    // The data must be on the disk before the rename. Otherwise a crash could leave the index's
    // name on a file whose contents had not been written.
    if (::fsync(out) != 0 || ::close(out) != 0) return 1;
    ::close(in);
    if (::rename(temp_path.c_str(), old_path.c_str()) != 0) return 1;
    // The rename is a change to the directory, so the directory is synced too, inside the timed
    // part.
    int d = ::open((dir / "m").c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(d);
    ::close(d);
    std::printf("%.9f\n", seconds_since(start));
    return 0;
}

constexpr int finds = 200'000;

// Both sides hold the keys of the largest index, whatever the size of the one searched, so
// that the peak memory compares the indexes alone; the first count keys are searched.
constexpr int btree_keys_held = 65535;

// Searches the stored names in a scattered order and prints the seconds per find of the second
// pass. The keys are made before the clock starts, so making them counts towards the peak memory
// but not the time.
int run_btree_find(const fs::path& dir, int count) {
    ::setenv("MERIDALE_DRIVES", dir.c_str(), 1);
    const auto keys = btree_keys(btree_keys_held);
    Btree index;
    index.open("b:names.idx");
    double seconds = 0;
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t i = 0;
        auto start = Clock::now();
        for (int f = 0; f < finds; ++f) {
            if (index.find(keys[i]) != 0) return 1;
            // The step 7,919 is prime and divides neither 65,535 nor 1,000, so all count keys are
            // visited before one comes round again. With 1,000 keys the indexes go 0, 919, 838 and
            // so on. run_sqlite_find steps the same way and asks for the same keys.
            i = (i + 7919) % static_cast<std::size_t>(count);
        }
        seconds = seconds_since(start);
    }
    index.close();
    std::printf("%.9f\n", seconds / finds);
    return 0;
}

int run_sqlite_find(const fs::path& dir, int count) {
    const auto keys = btree_keys(btree_keys_held);
    Sqlite sql(dir / "names.db");
    sql.exec("PRAGMA cache_size=-262144");
    sql.exec("BEGIN");
    // INDEXED BY makes SQLite use this index or fail, and the condition holds for all the names,
    // so the query reads the whole index into the cache.
    sql.exec("SELECT count(*) FROM entries INDEXED BY entries_key WHERE key > ''");
    // Names may repeat, so the query settles on one row: the one inserted last among equals.
    sqlite3_stmt* find =
        sql.prepare("SELECT record FROM entries WHERE key = ? ORDER BY rowid DESC LIMIT 1");
    double seconds = 0;
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t i = 0;
        auto start = Clock::now();
        for (int f = 0; f < finds; ++f) {
            const auto& key = keys[i];
            sqlite3_bind_text(find, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(find) != SQLITE_ROW) return 1;
            sqlite3_reset(find);
            i = (i + 7919) % static_cast<std::size_t>(count);
        }
        seconds = seconds_since(start);
    }
    sqlite3_finalize(find);
    sql.exec("COMMIT");
    std::printf("%.9f\n", seconds / finds);
    return 0;
}

int run_btree_walk(const fs::path& dir, int count) {
    ::setenv("MERIDALE_DRIVES", dir.c_str(), 1);
    Btree index;
    index.open("b:names.idx");
    double seconds = 0;
    for (int pass = 0; pass < 4; ++pass) {
        auto start = Clock::now();
        // Put back to 0 before each pass, since the operation block still holds what the last pass
        // left in it. The count check below fails unless each pass covers the whole index.
        index.op.record_number = 0;
        int entries = 0;
        // Any code other than 0 ends the walk, an error as well as the end of the index. The
        // comparison with count tells the two apart.
        while (index.run(btree_operation::next) == 0)
            ++entries;
        seconds = seconds_since(start);
        if (entries != count) return 1;
    }
    index.close();
    std::printf("%.9f\n", seconds / count);
    return 0;
}

int run_sqlite_walk(const fs::path& dir, int count) {
    Sqlite sql(dir / "names.db");
    sql.exec("PRAGMA cache_size=-262144");
    sql.exec("BEGIN");
    sqlite3_stmt* walk = sql.prepare("SELECT key, record FROM entries ORDER BY key");
    double seconds = 0;
    for (int pass = 0; pass < 4; ++pass) {
        auto start = Clock::now();
        int entries = 0;
        while (sqlite3_step(walk) == SQLITE_ROW) {
            // Taking the key's text makes the walk hand over each key instead of only stepping
            // past its row.
            if (sqlite3_column_text(walk, 0) == nullptr) return 1;
            ++entries;
        }
        sqlite3_reset(walk);
        // Four passes are made and each overwrites the time, so the last and warmest is the one
        // printed.
        seconds = seconds_since(start);
        if (entries != count) return 1;
    }
    sqlite3_finalize(walk);
    sql.exec("COMMIT");
    std::printf("%.9f\n", seconds / count);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Lookups right after the index is opened: each of several rounds opens the index, measures
// it (which is the open as a screen does it) and looks up 100 new item numbers. The read
// system calls are counted by the kernel (/proc/self/io).

constexpr int open_rounds = 21;
constexpr std::size_t open_lookups = 100;

// The syscr line counts read system calls of the whole process, including the reads of this file.
// Callers take the difference of two calls, so work between them on anything else would be counted
// too.
long read_calls() {
    std::ifstream io("/proc/self/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind("syscr:", 0) == 0) return std::stol(line.substr(6));
    die("no read count in /proc/self/io");
}

// A seed for each round gives new keys each time, so a round does not profit from the entries the
// last one read. Both programs use seeds 100 + round and so look up the same keys.
std::vector<std::int32_t> fresh_keys(std::uint64_t n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<std::uint64_t> pick(0, n - 1);
    std::vector<std::int32_t> keys;
    while (keys.size() < open_lookups) {
        std::uint64_t k = pick(rng);
        if (!deleted_item(k)) keys.push_back(static_cast<std::int32_t>(k));
    }
    return keys;
}

// Declared ahead because the runs below need it, while its definition stands with the driver's
// helpers.
double median_of(std::vector<double> v);

// Prints seconds per lookup, reads per lookup and the seconds of the open, medians.
int run_open_lookup(const fs::path& dir, std::uint64_t n) {
    ::setenv("MERIDALE_DRIVES", dir.c_str(), 1);
    std::vector<double> per_lookup, reads, opens;
    for (int round = 0; round < open_rounds; ++round) {
        const auto keys = fresh_keys(n, 100 + static_cast<std::uint64_t>(round));
        StateRecord state;
        auto start = Clock::now();
        state.index_handle = file_open("b:inv00.idx", "r");
        RecordIndex index(inventory::index_layout, state);
        if (state.index_handle == 0 || index.measure_index().failed()) return 1;
        opens.push_back(seconds_since(start));
        // Taken after the measuring, so the reads of the open are left out of the count per
        // lookup.
        const long before = read_calls();
        // The clock starts after the count has been read, and the time is taken before the count
        // is read again, so neither visit to /proc is timed.
        start = Clock::now();
        IndexEntry e;
        for (std::int32_t k : keys)
            if (!index.search_index(key_bytes(k).data(), e).found()) return 1;
        per_lookup.push_back(seconds_since(start) / open_lookups);
        reads.push_back(static_cast<double>(read_calls() - before) / open_lookups);
        if (file_close(state.index_handle) != 0) return 1;
    }
    // The driver takes these three numbers by position, so their order is part of the agreement
    // between the two.
    std::printf("%.9f %.3f %.9f\n", median_of(per_lookup), median_of(reads), median_of(opens));
    return 0;
}

// The same with SQLite: a new connection each round, one transaction held around the 100
// point queries. Prints seconds and reads per query.
int run_sqlite_open_lookup(const fs::path& dir, std::uint64_t n) {
    std::vector<double> per_lookup, reads;
    for (int round = 0; round < open_rounds; ++round) {
        const auto keys = fresh_keys(n, 100 + static_cast<std::uint64_t>(round));
        // The connection is made anew inside the loop, so each round starts with an empty page
        // cache of SQLite's own.
        Sqlite sql(dir / "items.db");
        // Preparing the statement makes SQLite read the schema. This happens before the counter
        // and the clock start, so the figures are those of the queries.
        sqlite3_stmt* find = sql.prepare("SELECT flag, position FROM items WHERE key = ?");
        sql.exec("BEGIN");
        const long before = read_calls();
        auto start = Clock::now();
        for (std::int32_t k : keys) {
            sqlite3_bind_int(find, 1, k);
            if (sqlite3_step(find) != SQLITE_ROW || sqlite3_column_int(find, 0) != flag_live)
                return 1;
            sqlite3_reset(find);
        }
        per_lookup.push_back(seconds_since(start) / open_lookups);
        reads.push_back(static_cast<double>(read_calls() - before) / open_lookups);
        sqlite3_finalize(find);
        sql.exec("COMMIT");
    }
    std::printf("%.9f %.3f\n", median_of(per_lookup), median_of(reads));
    return 0;
}

// One streaming read of the index, 128 KiB at a time: what the open is held to.
int run_plain_stream(const fs::path& dir) {
    std::vector<double> times;
    std::vector<char> buffer(128 * 1024);
    for (int round = 0; round < open_rounds; ++round) {
        auto start = Clock::now();
        const int fd = ::open((dir / "b" / "inv00.idx").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return 1;
        off_t at = 0;
        // Reads until a call returns 0. An index of 9,000,000 bytes takes 69 calls with data and
        // one more that finds the end.
        for (ssize_t got; (got = ::pread(fd, buffer.data(), buffer.size(), at)) > 0;)
            at += got;
        ::close(fd);
        times.push_back(seconds_since(start));
    }
    std::printf("%.9f\n", median_of(times));
    return 0;
}

// ---------------------------------------------------------------------------------------
// A plain C-style program for the scattered compress: the record file mapped read-only, the
// index read through stdio, the live records copied in index order into a 1 MiB buffer and
// written with the renumbered index under temporary names, both fsynced and renamed, the
// directory fsynced. With release_every, the mapping's pages are given back
// (MADV_DONTNEED) after every so many records, which bounds its resident memory.
int run_plain_mapped_copy(const fs::path& dir, std::uint64_t n, std::uint64_t release_every) {
    const fs::path dat = dir / "b" / "inv00.dat", idx = dir / "b" / "inv00.idx";
    const int records = ::open(dat.c_str(), O_RDONLY | O_CLOEXEC);
    FILE* index = std::fopen(idx.c_str(), "rb");
    if (records < 0 || index == nullptr) return 1;
    // The length serves both the mapping and the check that a position from the index lies inside
    // the file.
    const auto length = static_cast<std::size_t>(fs::file_size(dat));
    auto* map = static_cast<const unsigned char*>(
        ::mmap(nullptr, length, PROT_READ, MAP_SHARED, records, 0));
    if (map == MAP_FAILED) return 1;
    const fs::path out_dat = dir / "cp" / "inv00.dat.part", out_idx = dir / "cp" / "inv00.idx.part";
    const int dat_fd = ::open(out_dat.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int idx_fd = ::open(out_idx.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (dat_fd < 0 || idx_fd < 0) return 1;
    static unsigned char in[1 << 16];
    std::setvbuf(index, reinterpret_cast<char*>(in), _IOFBF, sizeof in);
    std::vector<unsigned char> dat_buf(1 << 20), idx_buf(1 << 20);
    std::size_t dat_held = 0, idx_held = 0;
    // Serves both outputs, each with its own buffer and fill count. The buffer is written when the
    // next piece does not fit, so a single piece must be smaller than the buffer.
    auto put = [](int fd, std::vector<unsigned char>& buf, std::size_t& held,
                  const unsigned char* bytes, std::size_t size) {
        if (held + size > buf.size()) {
            if (::write(fd, buf.data(), held) != static_cast<ssize_t>(held)) std::exit(1);
            held = 0;
        }
        std::memcpy(buf.data() + held, bytes, size);
        held += size;
    };
    unsigned char entry[9];
    std::uint32_t position = 0;
    std::uint64_t copied = 0;
    while (std::fread(entry, 9, 1, index) == 1) {
        if (entry[4] != flag_live) continue;
        std::uint32_t at;
        std::memcpy(&at, entry + 5, 4);
        // A position too near the end would read outside the mapping and stop the process with a
        // signal; this turns it into a plain failure.
        if (at + 300 > length) return 1;
        put(dat_fd, dat_buf, dat_held, map + at, 300);
        // The entry keeps its key and flag and gets the record's place in the new file. As deleted
        // records are left out, the new positions are 0, 300, 600 and so on, in index order.
        std::memcpy(entry + 5, &position, 4);
        put(idx_fd, idx_buf, idx_held, entry, 9);
        position += 300;
        // Giving pages back loses nothing: the mapping is read-only and backed by the file, so a
        // later access brings them in again. That costs time, which is why the two variants are
        // compared. With release_every 0 the count is not even kept.
        if (release_every != 0 && ++copied % release_every == 0)
            ::madvise(const_cast<unsigned char*>(map), length, MADV_DONTNEED);
    }
    // Writes what is left in both buffers, then syncs and closes each file. Both must be on the
    // disk before either is renamed below.
    for (auto [fd, buf, held] :
         {std::tuple{dat_fd, &dat_buf, dat_held}, std::tuple{idx_fd, &idx_buf, idx_held}}) {
        if (::write(fd, buf->data(), held) != static_cast<ssize_t>(held) || ::fsync(fd) != 0 ||
            ::close(fd) != 0)
            return 1;
    }
    ::munmap(const_cast<unsigned char*>(map), length);
    ::close(records);
    std::fclose(index);
    if (std::rename(out_dat.c_str(), (dir / "cp" / "inv00.dat").c_str()) != 0 ||
        std::rename(out_idx.c_str(), (dir / "cp" / "inv00.idx").c_str()) != 0)
        return 1;
    const int dir_fd = ::open((dir / "cp").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir_fd);
    ::close(dir_fd);
    return fs::file_size(dir / "cp" / "inv00.dat") == (n - n / 10) * 300 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// The address book: 200-byte records of the B-tree names, every tenth deleted, its index
// built when the store first opens it. A pristine copy of both files sits in dir/pristine,
// copied into dir/b before each compress in place.

constexpr std::size_t address_record_size = 200;

BtreeNameFiles address_files() {
    return {"b:adr00.dat", "b:adr00.idx", "b:temp.dat", "b:temp.idx"};
}

void make_address(const fs::path& dir, int count) {
    ::setenv("MERIDALE_DRIVES", dir.c_str(), 1);
    const auto names = btree_keys(count);
    fs::create_directories(dir / "b");
    fs::create_directories(dir / "pristine");
    {
        // The stream lives in its own block so that it is closed, and the record file complete,
        // before the store opens it.
        std::ofstream records(dir / "b" / "adr00.dat", std::ios::binary);
        for (int i = 0; i < count; ++i) {
            std::string r = names[static_cast<std::size_t>(i)];
            // The name takes the first 30 bytes and dots fill the rest up to 200.
            r.resize(address_record_size, '.');
            // A first byte of 1 marks the record as deleted. It overwrites the first letter of the
            // name, so that name is gone from the record.
            if (i % 10 == 9) r[0] = '\x01';
            records.write(r.data(), static_cast<std::streamsize>(r.size()));
        }
    }
    {
        BtreePackage package;
        StateRecord state;
        BtreeNameStore store(package, state, address_files(), address_record_size,
                             btree_key_length);
        if (store.open().failed() || store.close().failed()) die("address files");
    }
    // Copied only after the store has been opened and closed, so the pristine set already has its
    // index and a timed compress does not start by building one.
    for (const char* f : {"adr00.dat", "adr00.idx"})
        fs::copy_file(dir / "b" / f, dir / "pristine" / f, fs::copy_options::overwrite_existing);
    // The live names for SQLite's CREATE INDEX, in a table of their own.
    fs::remove(dir / "names.db");
    Sqlite sql(dir / "names.db");
    sql.exec("CREATE TABLE people(name TEXT NOT NULL, record INTEGER NOT NULL)");
    sqlite3_stmt* insert = sql.prepare("INSERT INTO people VALUES(?, ?)");
    sql.exec("BEGIN");
    int record = 0;
    for (int i = 0; i < count; ++i) {
        // Of 65,535 names 6,553 are skipped and 58,982 go into the table, as many as the compress
        // keeps. They are numbered without gaps from 1.
        if (i % 10 == 9) continue;
        const auto& key = names[static_cast<std::size_t>(i)];
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, ++record);
        if (sqlite3_step(insert) != SQLITE_DONE) die("sqlite insert");
        sqlite3_reset(insert);
    }
    sql.exec("COMMIT");
    sqlite3_finalize(insert);
}

void restore_address(const fs::path& dir) {
    for (const char* f : {"adr00.dat", "adr00.idx"})
        fs::copy_file(dir / "pristine" / f, dir / "b" / f, fs::copy_options::overwrite_existing);
    std::error_code ec;
    // The cp directory is emptied as well, so that cp creates its output anew each round.
    fs::remove_all(dir / "cp", ec);
    fs::create_directories(dir / "cp");
}

// Prints the seconds of the compress in place (the store already open).
int run_address_compress(const fs::path& dir, int count) {
    ::setenv("MERIDALE_DRIVES", dir.c_str(), 1);
    BtreePackage package;
    StateRecord state;
    BtreeNameStore store(package, state, address_files(), address_record_size, btree_key_length);
    if (store.open().failed()) return 1;
    auto start = Clock::now();
    const CompressResult result = store.compress_in_place();
    const double seconds = seconds_since(start);
    // The number copied is checked against the live records, so a compress that loses or keeps too
    // many fails the run and gives no time.
    if (result.outcome.failed() || result.copied != static_cast<std::uint32_t>(count - count / 10))
        return 1;
    std::printf("%.9f\n", seconds);
    // The time has been taken before the store is closed, but a close that fails still fails the
    // run.
    return store.close().failed() ? 1 : 0;
}

// SQLite's CREATE INDEX over the table's names in one transaction, timed; the index is then
// dropped for the next round. durable: the default synchronous mode, else synchronous=OFF.
int run_sqlite_create_index(const fs::path& db, const char* table, bool durable) {
    Sqlite sql(db);
    // With synchronous off SQLite hands its writes to the system without waiting for the disk, to
    // match the B-tree build, which is not forced to the disk either.
    if (!durable) sql.exec("PRAGMA synchronous=OFF");
    sql.exec("DROP INDEX IF EXISTS by_name");
    // Counting the rows reads the table into the cache first, so the timed part is sorting and
    // writing more than reading.
    sql.exec("SELECT count(*) FROM people");
    const std::string create = std::string("CREATE INDEX by_name ON ") + table + "(name)";
    auto start = Clock::now();
    sql.exec("BEGIN");
    sql.exec(create.c_str());
    // The commit is inside the timed part, because in the durable mode the waiting for the disk
    // happens there.
    sql.exec("COMMIT");
    const double seconds = seconds_since(start);
    sql.exec("DROP INDEX by_name");
    std::printf("%.9f\n", seconds);
    return 0;
}

// A build of count random names alone, the index closed with its header; timed.
int run_btree_build(const fs::path& dir, int count) {
    ::setenv("MERIDALE_DRIVES", dir.c_str(), 1);
    // The names are made as the build takes them, so that its memory is the build's own.
    KeyMaker make;
    // Declared outside the callback so that the text is still there after the callback has
    // returned its entry.
    std::string key;
    BtreePackage package;
    IndexOperation op;
    op.file_name = "b:build.idx";
    op.key_length = btree_key_length;
    int next = 0;
    auto start = Clock::now();
    // The builder asks for one entry at a time and the callback returns false when count have been
    // given. Record numbers are 1 to count in 16 bits, so count may be at most 65,535.
    if (build_btree_index(package, op, [&](BtreeBuildEntry& e) {
            if (next == count) return false;
            key = make.next();
            e = {key, static_cast<std::uint16_t>(++next)};
            return true;
        }) != 0)
        return 1;
    // The build has left its index open in op, so the same block is used to close it. The clock is
    // still running, and the close is part of the figure.
    op.operation = btree_operation::close;
    if (package.call(op) != 0) return 1;
    std::printf("%.9f\n", seconds_since(start));
    return 0;
}

// Stores all the names, none deleted, in the order in which run_btree_build makes them, so CREATE
// INDEX has the same input.
void make_build_names(const fs::path& dir, int count) {
    const auto keys = btree_keys(count);
    fs::create_directories(dir / "b");
    fs::remove(dir / "build.db");
    Sqlite sql(dir / "build.db");
    sql.exec("CREATE TABLE people(name TEXT NOT NULL, record INTEGER NOT NULL)");
    sqlite3_stmt* insert = sql.prepare("INSERT INTO people VALUES(?, ?)");
    sql.exec("BEGIN");
    for (int i = 0; i < count; ++i) {
        const auto& key = keys[static_cast<std::size_t>(i)];
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, i + 1);
        if (sqlite3_step(insert) != SQLITE_DONE) die("sqlite insert");
        sqlite3_reset(insert);
    }
    sql.exec("COMMIT");
    sqlite3_finalize(insert);
}

// ---------------------------------------------------------------------------------------
// The driver

struct Outcome {
    double seconds = 0;  // printed by the process, else its wall time
    // Stays 0 for cp and sync, which report no peak of their own.
    long peak_kib = 0;
    std::string out;  // what the process printed
};

// The process's own peak resident memory, reported on its standard error for the driver. The
// driver's rusage would count the driver's memory as well, since a spawned child starts in it.
void report_peak() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) std::fprintf(stderr, "peak %s\n", line.c_str() + 6);
}

// Runs argv as a process and waits for it; a failed run ends the whole run.
Outcome spawn(const std::vector<std::string>& args, bool prints_seconds) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) die("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int err_fds[2];
    // Two pipes, because figures and memory come back separately: standard output for the first,
    // standard error for the second.
    if (::pipe(err_fds) != 0) die("pipe");
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_fds[1], 2);
    // The child has no use for the reading ends. Left open there, they would keep a writer from
    // noticing that the driver had gone.
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, err_fds[0]);
    std::vector<char*> argv;
    // argv only points into the strings of args, which live until this function returns.
    // posix_spawnp wants char pointers that are not const, hence the cast, and a null pointer at
    // the end.
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    auto start = Clock::now();
    // The p variant searches PATH, so cp and sync can be given by name. It returns an error number
    // directly, with 0 for success.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        die("cannot start " + args[0]);
    ::close(pipe_fds[1]);
    ::close(err_fds[1]);
    std::string out, err;
    char buf[256];
    // The loop ends when no writer is left, which is why the driver closed its own writing ends
    // first. Standard error is read only after standard output has ended, so a child's error text
    // must fit in the pipe until then.
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    for (ssize_t n; (n = ::read(err_fds[0], buf, sizeof buf)) > 0;)
        err.append(buf, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    ::close(err_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Covers starting the process, its work and its exit. For sides that print no time of their
    // own, this is the figure used.
    const double wall = seconds_since(start);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        die("failed: " + line);
    }
    long peak = 0;
    // A child of this program adds a line such as peak 5120 kB, and strtol reads the number past
    // the blanks. Without such a line, whatever came on standard error is passed on to the user.
    if (auto at = err.find("peak "); at != std::string::npos)
        peak = std::strtol(err.c_str() + at + 5, nullptr, 10);
    else if (!err.empty())
        std::fputs(err.c_str(), stderr);
    // strtod stops after the first number, so a side that prints several gives its first here; the
    // caller reads the rest from out.
    return {prints_seconds ? std::strtod(out.c_str(), nullptr) : wall, peak, out};
}

// Takes a copy, so sorting does not disturb the caller's order. With an even count it averages the
// middle two: 1, 2, 3 and 4 give 2.5. The list must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double median_of(std::vector<double> v) {
    return median(std::move(v));
}

// Chooses the unit by size: 0.0000123 shows as 12.30 us, 0.25 as 250.0 ms and 3 as 3.00 s.
std::string shown(double seconds) {
    char text[32];
    if (seconds < 1e-3)
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    else if (seconds < 1)
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

struct Table {
    int within = 0, over = 0;
    // A ratio equal to the target still counts as within it. The two counters are what drive uses
    // for its last line and its exit status, so lines from reported do not affect either.
    void line(const std::string& work, const std::string& ours, const std::string& theirs,
              double ratio, double target) {
        const bool ok = ratio <= target;
        (ok ? within : over)++;
        std::printf("%-40s %12s %12s %6.2f (target %.1f)%s\n", work.c_str(), ours.c_str(),
                    theirs.c_str(), ratio, target, ok ? "" : "  OVER");
        // Flushed line by line, so the results show as they come even when the output goes to a
        // file or a pipe.
        std::fflush(stdout);
    }
    // A figure given for comparison, with no target.
    void reported(const std::string& work, const std::string& ours, const std::string& theirs,
                  double ratio) {
        std::printf("%-40s %12s %12s %6.2f (reported)\n", work.c_str(), ours.c_str(),
                    theirs.c_str(), ratio);
        std::fflush(stdout);
    }
};

std::vector<double> numbers_in(const std::string& text) {
    std::vector<double> v;
    const char* p = text.c_str();
    // strtod leaves end at its starting point when it finds no number, which ends the loop; this
    // happens at the final newline or at the first text that is not a number.
    for (char* end = nullptr;; p = end) {
        const double x = std::strtod(p, &end);
        if (end == p) break;
        v.push_back(x);
    }
    return v;
}

// The children are started from this link, so it does not matter how the program was called or
// from which directory.
std::string self_path() {
    return fs::read_symlink("/proc/self/exe").string();
}

std::string machine() {
    std::string model = "unknown processor";
    std::ifstream cpu("/proc/cpuinfo");
    for (std::string line; std::getline(cpu, line);) {
        if (line.rfind("model name", 0) == 0) {
            // The value starts two characters past the colon, after one blank.
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    utsname u{};
    ::uname(&u);
    const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGE_SIZE);
    char text[512];
    std::snprintf(text, sizeof text, "%s, %ld cores, %.0f GiB, Linux %s, SQLite %s", model.c_str(),
                  ::sysconf(_SC_NPROCESSORS_ONLN),
                  static_cast<double>(pages) * static_cast<double>(page) / (1 << 30), u.release,
                  sqlite3_libversion());
    return text;
}

// Leaves both output directories empty but present: the plain copy and cp write into cp without
// creating it.
void remove_outputs(const fs::path& dir) {
    std::error_code ec;
    for (const char* sub : {"a", "cp"}) {
        fs::remove_all(dir / sub, ec);
        fs::create_directories(dir / sub);
    }
}

int drive(std::uint64_t n, int rounds) {
    const std::uint64_t small = 1000;
    const fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "md-ratios-XXXXXX").string();
        // mkdtemp fills in the X characters in place and creates the directory, so each run has a
        // root of its own.
        if (::mkdtemp(pattern.data()) == nullptr) die("mkdtemp");
        return fs::path(pattern);
    }();
    struct statvfs space {};
    ::statvfs(root.c_str(), &space);
    // For a million items this asks for 1.8 GB, six times the size of one record file.
    const double needed = static_cast<double>(n) * 300 * 6;  // data sets, copies, pages
    if (static_cast<double>(space.f_bavail) * static_cast<double>(space.f_frsize) < needed)
        die("not enough space under " + root.string());
    const std::string self = self_path();
    auto cmd = [&](std::initializer_list<std::string> args) {
        return std::vector<std::string>(args);
    };

    std::printf("machine: %s\n", machine().c_str());
    std::printf("%llu items, %d rounds interleaved, medians; data under %s\n\n",
                static_cast<unsigned long long>(n), rounds, root.c_str());
    std::printf("%-40s %12s %12s %s\n", "work", "MERIDALE", "yardstick", "ratio");
    std::fflush(stdout);

    const fs::path order = root / "order", scattered = root / "scattered";
    const fs::path order_small = root / "order-small", scattered_small = root / "scattered-small";
    make_inventory(order, n, false);
    make_inventory(scattered, n, true);
    make_inventory(order_small, small, false);
    make_inventory(scattered_small, small, true);
    make_sqlite_index(order / "items.db", n);
    // The merges copy their index into m, and copy_file does not create directories.
    for (const auto& d : {order, order_small})
        fs::create_directories(d / "m");
    const fs::path names = root / "names", names_small = root / "names-small";
    // 65,535 is the highest record number that fits in 16 bits, which makes this the largest index
    // that can be built here.
    make_btree(names, 65535);
    make_btree(names_small, 1000);
    const fs::path people = root / "people", people_small = root / "people-small";
    make_address(people, 65535);
    make_address(people_small, 1000);
    const fs::path build = root / "build", build_small = root / "build-small";
    make_build_names(build, 65535);
    make_build_names(build_small, 1000);

    Table table;
    struct Memory {
        std::string work;
        long small_kib, large_kib;
    };
    std::vector<Memory> memory;
    // For the small data sets only the memory matters, so they run once and their time is dropped.
    auto peak_of = [&](const std::vector<std::string>& args, bool prints) {
        return spawn(args, prints).peak_kib;
    };
    const std::string ns = std::to_string(n), smalls = std::to_string(small);
    // Gives 1M for 1,000,000, 250k for 250,000 and plain 1500 for 1,500.
    const std::string size = n % 1'000'000 == 0 ? std::to_string(n / 1'000'000) + "M"
                             : n % 1000 == 0    ? std::to_string(n / 1000) + "k"
                                                : ns;

    // Pairs timed inside their processes.
    auto timed_pair = [&](const std::string& work, const std::vector<std::string>& ours,
                          const std::vector<std::string>& theirs, double target) {
        std::vector<double> a, b;
        long peak = 0;
        // The two sides take turns within each round, so a machine that gets slower or faster
        // meanwhile affects both alike. The largest peak of our side is kept and returned for the
        // memory table.
        for (int r = 0; r < rounds; ++r) {
            Outcome o = spawn(ours, true);
            a.push_back(o.seconds);
            peak = std::max(peak, o.peak_kib);
            b.push_back(spawn(theirs, true).seconds);
        }
        table.line(work, shown(median(a)), shown(median(b)), median(a) / median(b), target);
        return peak;
    };

    long peak =
        timed_pair("lookup " + size + " vs SQLite", cmd({self, "--lookup", order.string(), ns}),
                   cmd({self, "--sqlite-lookup", order.string(), ns}), 2.0);
    memory.push_back(
        {"lookup", peak_of(cmd({self, "--lookup", order_small.string(), smalls}), true), peak});

    // Lookups of new item numbers right after the index is opened, against SQLite's point
    // queries on a new connection; the open against one streaming read of the index.
    {
        std::vector<double> lookup, reads, opens, sql_lookup, sql_reads, stream;
        long large_peak = 0;
        for (int r = 0; r < rounds; ++r) {
            Outcome o = spawn(cmd({self, "--open-lookup", order.string(), ns}), true);
            large_peak = std::max(large_peak, o.peak_kib);
            const auto ours = numbers_in(o.out);
            const auto theirs = numbers_in(
                spawn(cmd({self, "--sqlite-open-lookup", order.string(), ns}), true).out);
            // Too few numbers would mean that a child printed something else, and indexing them
            // would read past the end.
            if (ours.size() != 3 || theirs.size() != 2) die("lookup after open: no figures");
            lookup.push_back(ours[0]);
            reads.push_back(ours[1]);
            opens.push_back(ours[2]);
            sql_lookup.push_back(theirs[0]);
            sql_reads.push_back(theirs[1]);
            stream.push_back(
                spawn(cmd({self, "--plain-stream", order.string(), ns}), true).seconds);
        }
        char a[32], b[32];
        std::snprintf(a, sizeof a, "%.2f", median(reads));
        std::snprintf(b, sizeof b, "%.2f", median(sql_reads));
        // The figure held to the target is our own number of reads, not a ratio; SQLite's is shown
        // beside it for comparison.
        table.line("reads per lookup after open (SQLite's)", a, b, median(reads), 2.0);
        table.line("lookup " + size + " after open vs SQLite", shown(median(lookup)),
                   shown(median(sql_lookup)), median(lookup) / median(sql_lookup), 2.0);
        table.line("open " + size + " index vs one streaming read", shown(median(opens)),
                   shown(median(stream)), median(opens) / median(stream), 1.0);
        memory.push_back({"lookup after open",
                          peak_of(cmd({self, "--open-lookup", order_small.string(), smalls}), true),
                          large_peak});
    }

    // Compress against cp and sync of the same two files, both whole processes.
    double scattered_compress = 0;
    for (const auto& [data, small_data, label, target] :
         {std::tuple{scattered, scattered_small, "compress " + size + " scattered vs cp+sync", 2.0},
          std::tuple{order, order_small, "compress " + size + " in order vs cp+sync", 1.3}}) {
        std::vector<double> a, b;
        long large_peak = 0;
        const std::string dat = (data / "b" / "inv00.dat").string();
        const std::string idx = (data / "b" / "inv00.idx").string();
        const std::string to = (data / "cp").string();
        for (int r = 0; r < rounds; ++r) {
            // Compress has to meet an empty drive a and cp an empty directory, so both are cleared
            // before each round.
            remove_outputs(data);
            Outcome o = spawn(cmd({self, "--compress", data.string(), ns}), false);
            a.push_back(o.seconds);
            large_peak = std::max(large_peak, o.peak_kib);
            // The clock spans two processes, cp and then sync, so the cost of starting both is in
            // the figure, just as the start of our process is in the other.
            auto start = Clock::now();
            spawn(cmd({"cp", dat, idx, to}), false);
            spawn(cmd({"sync", to + "/inv00.dat", to + "/inv00.idx"}), false);
            b.push_back(seconds_since(start));
        }
        remove_outputs(data);
        // Kept for the next block, which compares this median with the mapped copy instead of
        // running the compress again.
        if (data == scattered) scattered_compress = median(a);
        table.line(label, shown(median(a)), shown(median(b)), median(a) / median(b), target);
        remove_outputs(small_data);
        memory.push_back({std::string("compress ") + (data == order ? "in order" : "scattered"),
                          peak_of(cmd({self, "--compress", small_data.string(), smalls}), false),
                          large_peak});
        remove_outputs(small_data);
    }

    // The scattered compress against the plain program that maps the record file and writes
    // the same live records durably; then that program with its mapping's pages given back
    // every 1,000 records, which bounds its memory (once: it takes several seconds).
    {
        std::vector<double> m;
        long mapped_peak = 0;
        for (int r = 0; r < rounds; ++r) {
            remove_outputs(scattered);
            Outcome o = spawn(cmd({self, "--plain-mapped-copy", scattered.string(), ns}), false);
            m.push_back(o.seconds);
            mapped_peak = std::max(mapped_peak, o.peak_kib);
        }
        table.line("compress " + size + " scattered vs mapped copy", shown(scattered_compress),
                   shown(median(m)), scattered_compress / median(m), 1.5);
        remove_outputs(scattered);
        Outcome released =
            spawn(cmd({self, "--plain-mapped-copy-released", scattered.string(), ns}), false);
        remove_outputs(scattered);
        // One released run is set against the median of several whole ones, so the line is given
        // without a target.
        table.reported("mapped copy released / whole mapping", shown(released.seconds),
                       shown(median(m)), released.seconds / median(m));
        char a[32], b[32];
        std::snprintf(a, sizeof a, "%.1f MB", static_cast<double>(released.peak_kib) / 1024);
        std::snprintf(b, sizeof b, "%.1f MB", static_cast<double>(mapped_peak) / 1024);
        table.reported("  its peak memory released / whole", a, b,
                       static_cast<double>(released.peak_kib) / static_cast<double>(mapped_peak));
    }

    // The address compress in place against cp + sync of the record file and SQLite's
    // CREATE INDEX over the live names (durable, one transaction); a build of the names alone
    // against CREATE INDEX alone (neither forced to the disk).
    {
        std::vector<double> a, b;
        long large_peak = 0;
        const std::string dat = (people / "pristine" / "adr00.dat").string();
        const std::string to = (people / "cp").string();
        for (int r = 0; r < rounds; ++r) {
            // The compress works in place, so each round needs the uncompressed files back.
            restore_address(people);
            Outcome o = spawn(cmd({self, "--address-compress", people.string(), "65535"}), true);
            a.push_back(o.seconds);
            large_peak = std::max(large_peak, o.peak_kib);
            auto start = Clock::now();
            spawn(cmd({"cp", dat, to}), false);
            spawn(cmd({"sync", to + "/adr00.dat"}), false);
            const double copy = seconds_since(start);
            // The yardstick is the sum of two parts, copying the records durably and building an
            // index over the names. The 0 is there only because a mode takes three arguments; this
            // one does not use its size.
            b.push_back(
                copy +
                spawn(cmd({self, "--sqlite-create-index", people.string(), "0"}), true).seconds);
        }
        restore_address(people);
        table.line("address compress 65,535 vs cp+sync+INDEX", shown(median(a)), shown(median(b)),
                   median(a) / median(b), 2.0);
        restore_address(people_small);
        memory.push_back(
            {"address compress",
             peak_of(cmd({self, "--address-compress", people_small.string(), "1000"}), true),
             large_peak});
        restore_address(people_small);

        // The vectors and the peak are used again for the second comparison, so the figures of the
        // first must go.
        a.clear();
        b.clear();
        large_peak = 0;
        for (int r = 0; r < rounds; ++r) {
            Outcome o = spawn(cmd({self, "--btree-build", build.string(), "65535"}), true);
            a.push_back(o.seconds);
            large_peak = std::max(large_peak, o.peak_kib);
            b.push_back(
                spawn(cmd({self, "--sqlite-build-index", build.string(), "0"}), true).seconds);
        }
        table.reported("B-tree build 65,535 names vs CREATE INDEX", shown(median(a)),
                       shown(median(b)), median(a) / median(b));
        memory.push_back({"B-tree build",
                          peak_of(cmd({self, "--btree-build", build_small.string(), "1000"}), true),
                          large_peak});
    }

    // PRINT ALL against a plain program writing the same pages; the pages are compared.
    {
        const fs::path ours_out = root / "printer.txt", theirs_out = root / "plain.txt";
        std::vector<double> a, b;
        long large_peak = 0;
        bool same = true;
        for (int r = 0; r < rounds; ++r) {
            // The plain program appends to its output, so without the removal each round would add
            // its pages to those of the last.
            fs::remove(ours_out);
            fs::remove(theirs_out);
            Outcome o = spawn(cmd({self, "--print", order.string(), ours_out.string()}), false);
            a.push_back(o.seconds);
            large_peak = std::max(large_peak, o.peak_kib);
            b.push_back(
                spawn(cmd({self, "--plain-print", order.string(), theirs_out.string()}), false)
                    .seconds);
            // Compared once only, since later rounds print the same data again.
            if (r == 0) {
                std::ifstream x(ours_out, std::ios::binary), y(theirs_out, std::ios::binary);
                std::vector<char> p(1 << 20), q(1 << 20);
                while (same && x && y) {
                    x.read(p.data(), static_cast<std::streamsize>(p.size()));
                    y.read(q.data(), static_cast<std::streamsize>(q.size()));
                    // Each side reads up to 1 MiB, and both the length and the bytes of the pieces
                    // must agree. A short piece ends the loop through the stream state.
                    same = x.gcount() == y.gcount() &&
                           std::equal(p.begin(), p.begin() + x.gcount(), q.begin());
                }
                // Both files must have been read to their end and must not be empty; otherwise two
                // missing outputs would pass as equal.
                same = same && x.eof() && y.eof() && fs::file_size(ours_out) > 0;
            }
        }
        fs::remove(ours_out);
        fs::remove(theirs_out);
        if (!same) std::printf("PRINT ALL: the plain program's pages differ from MERIDALE's\n");
        // When the pages differ the times cannot be compared, so the ratio becomes infinite and
        // the line always counts as over its target.
        table.line("PRINT ALL " + size + (same ? " vs plain program" : " vs plain (pages differ)"),
                   shown(median(a)), shown(median(b)), same ? median(a) / median(b) : INFINITY,
                   1.5);
        const fs::path small_out = root / "printer-small.txt";
        memory.push_back(
            {"PRINT ALL",
             peak_of(cmd({self, "--print", order_small.string(), small_out.string()}), false),
             large_peak});
        fs::remove(small_out);
    }

    peak = timed_pair("merge 100 into " + size + " vs plain durable merge",
                      cmd({self, "--merge", order.string(), ns}),
                      cmd({self, "--plain-merge", order.string(), ns}), 1.5);
    memory.push_back(
        {"merge", peak_of(cmd({self, "--merge", order_small.string(), smalls}), true), peak});

    peak = timed_pair("B-tree find 65,535 keys vs SQLite",
                      cmd({self, "--btree-find", names.string(), "65535"}),
                      cmd({self, "--sqlite-find", names.string(), "65535"}), 2.0);
    memory.push_back({"B-tree find",
                      peak_of(cmd({self, "--btree-find", names_small.string(), "1000"}), true),
                      peak});
    peak = timed_pair("B-tree walk 65,535 keys vs SQLite",
                      cmd({self, "--btree-walk", names.string(), "65535"}),
                      cmd({self, "--sqlite-walk", names.string(), "65535"}), 2.0);
    memory.push_back({"B-tree walk",
                      peak_of(cmd({self, "--btree-walk", names_small.string(), "1000"}), true),
                      peak});

    // Peak memory at the full size over the small one (1,000 items, 1,000 keys).
    for (const Memory& m : memory) {
        char a[32], b[32];
        std::snprintf(a, sizeof a, "%.1f MB", static_cast<double>(m.large_kib) / 1024);
        std::snprintf(b, sizeof b, "%.1f MB", static_cast<double>(m.small_kib) / 1024);
        // The peak may grow by a tenth at most between the small and the full size, whatever the
        // factor between the two.
        table.line("peak memory " + m.work + " full / small", a, b,
                   static_cast<double>(m.large_kib) / static_cast<double>(m.small_kib), 1.1);
    }

    std::error_code ec;
    fs::remove_all(root, ec);
    std::printf("\n%d within target, %d over\n", table.within, table.over);
    // The exit status is 0 only if no line was over its target, so a script can use it directly.
    return table.over == 0 ? 0 : 1;
}

// Expects exactly three arguments, which main has checked. The result becomes the child's exit
// status, and spawn treats anything but 0 as a failure.
int run_mode(const std::vector<std::string>& args) {
    {
        const fs::path dir = args[1];
        const std::string& mode = args[0];
        // The data sets alone, to look at one side under a profiler.
        if (mode == "--make-in-order" || mode == "--make-scattered") {
            make_inventory(dir, std::stoull(args[2]), mode == "--make-scattered");
            return 0;
        }
        // The two print modes come before the number is parsed, because their third argument is a
        // path and stoull would throw on it.
        if (mode == "--print") return run_print(dir, args[2]);
        if (mode == "--plain-print") return run_plain_print(dir, args[2]);
        const std::uint64_t n = std::stoull(args[2]);
        if (mode == "--lookup") return run_lookup(dir, n);
        if (mode == "--sqlite-lookup") return run_sqlite_lookup(dir, n);
        if (mode == "--compress") return run_compress(dir, n);
        if (mode == "--merge") return run_merge(dir, n);
        if (mode == "--plain-merge") return run_plain_merge(dir, n);
        if (mode == "--btree-find") return run_btree_find(dir, static_cast<int>(n));
        if (mode == "--sqlite-find") return run_sqlite_find(dir, static_cast<int>(n));
        if (mode == "--btree-walk") return run_btree_walk(dir, static_cast<int>(n));
        if (mode == "--sqlite-walk") return run_sqlite_walk(dir, static_cast<int>(n));
        if (mode == "--open-lookup") return run_open_lookup(dir, n);
        if (mode == "--sqlite-open-lookup") return run_sqlite_open_lookup(dir, n);
        if (mode == "--plain-stream") return run_plain_stream(dir);
        if (mode == "--plain-mapped-copy") return run_plain_mapped_copy(dir, n, 0);
        // The same program as the mode above, except that the mapping is given back after every
        // 1,000 records copied.
        if (mode == "--plain-mapped-copy-released") return run_plain_mapped_copy(dir, n, 1000);
        if (mode == "--address-compress") return run_address_compress(dir, static_cast<int>(n));
        if (mode == "--sqlite-create-index")
            return run_sqlite_create_index(dir / "names.db", "people", true);
        if (mode == "--btree-build") return run_btree_build(dir, static_cast<int>(n));
        if (mode == "--sqlite-build-index")
            return run_sqlite_create_index(dir / "build.db", "people", false);
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Three arguments that do not begin with an option are a mode; the driver's own options come
    // in pairs, so two or four arguments lead on to the driver.
    if (args.size() == 3 && args[0] != "--items" && args[0] != "--rounds") {
        const int status = run_mode(args);
        std::fflush(stdout);
        // Reported after the run has finished, since the kernel keeps the highest value reached.
        // It comes last and goes to standard error, apart from the figures.
        report_peak();
        return status;
    }
    std::uint64_t n = 1'000'000;
    int rounds = 5;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--items")
            n = std::stoull(args[i + 1]);
        else if (args[i] == "--rounds")
            rounds = std::stoi(args[i + 1]);
        else
            die("usage: file_ratios [--items N] [--rounds R]");
    }
    // The smallest size allowed equals the small data set, so the memory ratios never compare the
    // full size with a larger one. With no rounds the medians would have nothing to work on.
    if (n < 1000 || rounds < 1) die("at least 1,000 items and one round");
    return drive(n, rounds);
}
