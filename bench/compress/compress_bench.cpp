// Compress of an inventory of n items, 10% of them deleted, against cp of the same two files,
// with the peak resident memory of the process. Without arguments it runs itself for 100,000
// and 1,000,000 items, with the records stored in item order and scattered, each in a fresh
// process, so the peaks can be compared; "--items N in-order|scattered" measures one case.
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
#include <vector>

#include "bench/support/bench_device.h"
#include "inventory/record.h"
#include "inventory/state.h"
#include "inventory/tables.h"
#include "platform/files.h"
#include "ui/console.h"

namespace {

using namespace md;
using Clock = std::chrono::steady_clock;

using bench::BenchDevice;

// Multiplier of the permutation that scatters the items over the record file.
constexpr std::uint64_t scatter = 2654435761u;

std::uint64_t gcd(std::uint64_t a, std::uint64_t b) {
    while (b != 0) {
        std::uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// The inverse of a modulo n (a and n coprime).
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

// Writes inv00.dat and inv00.idx for items 0..n-1 into dir, every tenth item deleted: the
// records scattered over the file (items added in no particular order) or in item order.
void make_inventory(const std::filesystem::path& dir, std::uint64_t n, bool scattered) {
    std::uint64_t a = scattered ? scatter % n : 1;
    while (gcd(a, n) != 1)
        ++a;
    const std::uint64_t a_inv = inverse(a, n);
    std::filesystem::create_directories(dir);
    std::vector<char> buffer(1 << 20);

    std::ofstream records(dir / "inv00.dat", std::ios::binary);
    records.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    inventory::Record r{};
    for (std::uint64_t slot = 0; slot < n; ++slot) {
        auto item = static_cast<std::int32_t>(slot * a % n);
        inventory::reset_record(r);
        inventory::set_item_number(r, item);
        inventory::set_text(r, inventory::description, "Item " + std::to_string(item));
        records.write(reinterpret_cast<const char*>(r.data()),
                      static_cast<std::streamsize>(r.size()));
    }
    records.close();

    std::ofstream index(dir / "inv00.idx", std::ios::binary);
    index.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    for (std::uint64_t item = 0; item < n; ++item) {
        auto slot = static_cast<std::int32_t>(item * a_inv % n);
        inventory::set_item_number(r, static_cast<std::int32_t>(item));
        IndexEntry e;
        e.set(inventory::index_layout, r.data(), item % 10 == 9 ? flag_deleted : flag_live,
              slot * 300);
        index.write(reinterpret_cast<const char*>(e.bytes.data()), 9);
    }
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int measure(std::uint64_t n, bool scattered) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "md-compress-XXXXXX").string();
    std::filesystem::path root = ::mkdtemp(tmpl.data());
    ::setenv("MERIDALE_DRIVES", root.c_str(), 1);
    make_inventory(root / "b", n, scattered);

    StateRecord state;
    state.record_handle = file_open("b:inv00.dat", "a");
    state.index_handle = file_open("b:inv00.idx", "a");
    BenchDevice device({'c', 'a', key::enter});
    Console console(device);
    auto start = Clock::now();
    inventory::compress_files(console, state, {"b:inv00.dat", "b:inv00.idx", "b:inv00.tmp"});
    const double compress_s = seconds_since(start);

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const std::uint64_t live = n - n / 10;
    const auto dat = std::filesystem::file_size(root / "a" / "inv00.dat");
    const auto idx = std::filesystem::file_size(root / "a" / "inv00.idx");
    const bool sizes_ok = dat == live * 300 && idx == live * 9;

    // The same two files copied by cp, and by cp followed by a sync of the copies (compress
    // forces its copies to the disk before it names them).
    std::filesystem::create_directories(root / "cp");
    const std::string from = (root / "b").string();
    const std::string to = (root / "cp").string();
    start = Clock::now();
    int cp_status = std::system(("cp " + from + "/inv00.dat " + from + "/inv00.idx " + to).c_str());
    const double cp_s = seconds_since(start);
    std::filesystem::remove(root / "cp" / "inv00.dat");
    std::filesystem::remove(root / "cp" / "inv00.idx");
    start = Clock::now();
    int sync_status = std::system(("cp " + from + "/inv00.dat " + from + "/inv00.idx " + to +
                                   " && sync " + to + "/inv00.dat " + to + "/inv00.idx")
                                      .c_str());
    const double cp_sync_s = seconds_since(start);

    std::printf(
        "%8llu items (%llu live), %s: compress %.3f s, cp %.3f s (%.2fx), cp+sync %.3f s (%.2fx), "
        "peak RSS %ld KiB%s\n",
        static_cast<unsigned long long>(n), static_cast<unsigned long long>(live),
        scattered ? "scattered" : "in order ", compress_s, cp_s, compress_s / cp_s, cp_sync_s,
        compress_s / cp_sync_s, usage.ru_maxrss,
        sizes_ok && cp_status == 0 && sync_status == 0 ? "" : "  [FAILED: wrong output]");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return sizes_ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--items")
        return measure(std::stoull(argv[2]), std::string(argv[3]) == "scattered");
    int failures = 0;
    for (const char* layout : {"in-order", "scattered"}) {
        for (const char* n : {"100000", "1000000"}) {
            std::fflush(stdout);
            pid_t pid = ::fork();
            if (pid == 0) {
                ::execl("/proc/self/exe", argv[0], "--items", n, layout,
                        static_cast<char*>(nullptr));
                ::_exit(127);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
