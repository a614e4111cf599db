// mdexport inventory over n items (every tenth deleted) against reading inv00.dat and
// inv00.idx once from start to end, with the peak resident memory of each process. Without
// arguments it runs itself for 100,000 and 1,000,000 items, in item order and with the
// records scattered over the file, each in a fresh process; "--items N in-order|scattered"
// measures one case. The CSV goes to /dev/null, and once to a file to see what writing costs.
// The yardsticks: both files read once from start to end in 1 MiB reads, and the same records
// read once through the suite's file layer in index order, as a program's review of all items
// reads them.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "export/command.h"
#include "inventory/record.h"
#include "platform/files.h"

namespace {

using namespace md;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A permutation of 0..n-1 that scatters the items over the record file.
std::uint64_t scatter_step(std::uint64_t n) {
    std::uint64_t a = 2654435761u % n;
    auto gcd = [](std::uint64_t x, std::uint64_t y) {
        while (y != 0) {
            const std::uint64_t t = x % y;
            x = y;
            y = t;
        }
        return x;
    };
    while (gcd(a, n) != 1)
        ++a;
    return a;
}

// Items 0..n-1 with the fields a household fills in; the index in item order.
void make_inventory(const std::filesystem::path& dir, std::uint64_t n, bool scattered) {
    std::filesystem::create_directories(dir);
    const std::uint64_t a = scattered ? scatter_step(n) : 1;
    std::vector<std::int32_t> slot_of(n);
    std::vector<char> buffer(1 << 20);
    {
        std::ofstream records(dir / "inv00.dat", std::ios::binary);
        records.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        inventory::Record r{};
        for (std::uint64_t slot = 0; slot < n; ++slot) {
            const auto item = static_cast<std::int32_t>(slot * a % n);
            slot_of[static_cast<std::size_t>(item)] = static_cast<std::int32_t>(slot);
            inventory::reset_record(r);
            inventory::set_item_number(r, item);
            inventory::set_text(r, inventory::description,
                                "Item " + std::to_string(item) + ", oak");
            inventory::set_text(r, inventory::model_id, "M-" + std::to_string(item % 977));
            inventory::set_text(r, inventory::current_location, "Living room");
            inventory::set_text(r, inventory::purchased_from, "Hardware store");
            inventory::set_text(r, inventory::purchase_date, "07/04/86");
            inventory::set_purchase_cost(r, static_cast<float>(item % 5000) + 0.5f);
            inventory::set_market_value(r, static_cast<float>(item % 3000) + 0.25f);
            inventory::set_text(r, inventory::comments, "Caf\x82 set");
            records.write(reinterpret_cast<const char*>(r.data()),
                          static_cast<std::streamsize>(r.size()));
        }
    }
    std::ofstream index(dir / "inv00.idx", std::ios::binary);
    index.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    for (std::uint64_t item = 0; item < n; ++item) {
        std::uint8_t key[4];
        put_i32(key, 0, static_cast<std::int32_t>(item));
        IndexEntry e;
        e.set(inventory::index_layout, key, item % 10 == 9 ? flag_deleted : flag_live,
              slot_of[static_cast<std::size_t>(item)] * 300);
        index.write(reinterpret_cast<const char*>(e.bytes.data()), 9);
    }
}

// Reads both files from start to end in 1 MiB reads.
std::uint64_t read_once(const std::filesystem::path& dir) {
    std::vector<char> buffer(1 << 20);
    std::uint64_t total = 0;
    for (const char* name : {"inv00.idx", "inv00.dat"}) {
        const int fd = ::open((dir / name).c_str(), O_RDONLY);
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += static_cast<std::uint64_t>(got);
        ::close(fd);
    }
    return total;
}

long peak_kib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The same two files read once through the suite's file layer as a program reads them: the
// index a chunk at a time, each live entry's record at its position.
std::uint64_t read_through_file_layer() {
    const Handle index = file_open("b:inv00.idx", "r");
    const Handle records = file_open("b:inv00.dat", "r");
    std::vector<std::uint8_t> chunk(9 * 4096);
    inventory::Record record{};
    std::uint64_t live = 0;
    std::int32_t at = 0;
    for (std::int64_t got; (got = file_read_at(index, at, chunk.data(), 9, chunk.size() / 9)) > 0;
         at += got * 9)
        for (std::int64_t i = 0; i < got; ++i) {
            IndexEntry e;
            std::copy_n(chunk.data() + i * 9, 9, e.bytes.begin());
            if (!e.live(inventory::index_layout)) continue;
            live += file_read_at(records, e.position(inventory::index_layout), record.data(),
                                 record.size(), 1) == 1;
        }
    file_close(index);
    file_close(records);
    return live;
}

template <typename F>
double best_of_three(F&& f) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        f();
        best = std::min(best, seconds_since(start));
    }
    return best;
}

// In a process of its own, so that its peak memory is the export's.
int export_in(const std::filesystem::path& root, std::uint64_t n, bool scattered) {
    ::setenv("MERIDALE_DRIVES", root.c_str(), 1);
    std::filesystem::current_path(root);
    std::uint64_t bytes = read_once(root / "b");  // the page cache warm for both
    const double read_s = best_of_three([&] { bytes = read_once(root / "b"); });
    std::uint64_t live_read = 0;
    const double layer_s = best_of_three([&] { live_read = read_through_file_layer(); });

    std::FILE* null_out = std::fopen("/dev/null", "wb");
    std::FILE* err = std::fopen("/dev/null", "wb");
    int status = 0;
    const std::vector<std::string_view> args = {"inventory"};
    const double export_s =
        best_of_three([&] { status |= exporting::run_export(args, null_out, err); });
    const std::string csv = (root / "items.csv").string();
    const std::vector<std::string_view> to_file = {"inventory", "-o", csv};
    const auto start = Clock::now();
    status |= exporting::run_export(to_file, null_out, err);
    const double file_s = seconds_since(start);
    const auto csv_bytes = std::filesystem::file_size(csv);
    std::fclose(null_out);
    std::fclose(err);

    const std::uint64_t live = n - n / 10;
    std::printf(
        "%8llu items (%llu live), %s: read once %.3f s (%.1f GB/s); through the file "
        "layer %.3f s; export %.3f s = %.2fx read once, %.2fx file layer (%.2f M rows/s); "
        "to a file %.3f s (%.1f MB of CSV); peak RSS %ld KiB%s\n",
        static_cast<unsigned long long>(n), static_cast<unsigned long long>(live),
        scattered ? "scattered" : "in order ", read_s, bytes / read_s / 1e9, layer_s, export_s,
        export_s / read_s, export_s / layer_s, live / export_s / 1e6, file_s, csv_bytes / 1e6,
        peak_kib(), status == 0 && live_read == live ? "" : "  [FAILED]");
    return status;
}

int measure(const char* self, std::uint64_t n, bool scattered) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "md-export-XXXXXX").string();
    const std::filesystem::path root = ::mkdtemp(tmpl.data());
    make_inventory(root / "b", n, scattered);
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/proc/self/exe", self, "--export", root.c_str(), std::to_string(n).c_str(),
                scattered ? "scattered" : "in-order", nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == "--export")
        return export_in(argv[2], std::stoull(argv[3]), std::string_view(argv[4]) == "scattered");
    if (argc == 4 && std::string_view(argv[1]) == "--items")
        return measure(argv[0], std::stoull(argv[2]), std::string_view(argv[3]) == "scattered");
    int failures = 0;
    for (const char* order : {"in-order", "scattered"})
        for (std::uint64_t items : {100000ull, 1000000ull})
            failures += measure(argv[0], items, std::string_view(order) == "scattered") != 0;
    return failures == 0 ? 0 : 1;
}
