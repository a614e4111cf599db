// The meal schedule's work over the recipe file: the ingredient search and the class and
// entree lists at 1,000 and 10,000 recipes (18 MB of records), each against one plain read
// of the same file, with the peak heap of each pass (flat: it does not grow with the file);
// and scale_recipe's arithmetic per ingredient line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "bench/support/heap_count.h"
#include "meal/record.h"
#include "meal/scaling.h"
#include "platform/files.h"
#include "recipe/selection.h"
#include "storage/record_index.h"

namespace {

using namespace md;

std::string padded(std::string_view s, std::size_t n) {
    std::string out(s.substr(0, n));
    out.resize(n, ' ');
    return out;
}

// n recipes on drive b, in name order, each with 8 ingredient lines; one in 50 has "egg" and
// "flour" among them; classes and entrees from 60 and 30 values.
struct Recipes {
    std::filesystem::path root;
    std::size_t n;

    explicit Recipes(std::size_t count) : n(count) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "md-select-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        std::filesystem::create_directories(root / "b");
        std::ofstream dat(root / "b" / "rcp00.dat", std::ios::binary);
        std::ofstream idx(root / "b" / "rcp00.idx", std::ios::binary);
        const char* words[] = {"salt", "Sugar", "butter", "milk", "onion", "garlic", "rice", "oil"};
        for (std::size_t i = 0; i < n; ++i) {
            meal::Record r{};
            recipe::reset_record(meal::layout, r);
            char name[40];
            std::snprintf(name, sizeof name, "Recipe %06zu", i);
            const std::string header = padded(name, 35) +
                                       padded("Class " + std::to_string(i % 60), 10) +
                                       padded("Entree " + std::to_string(i % 30), 10) + "4  ";
            std::copy(header.begin(), header.end(), r.begin());
            for (std::size_t k = 0; k < 8; ++k) {
                std::string word = words[(i + k) % 8];
                if (i % 50 == 0 && k == 2) word = "Large egg";
                if (i % 50 == 0 && k == 5) word = "flour sifted";
                const std::string line =
                    padded("1", 6) + padded("cup", 7) + padded("", 8) + padded(word, 15);
                std::copy(line.begin(), line.end(), r.begin() + 58 + static_cast<long>(k) * 72);
            }
            dat.write(reinterpret_cast<const char*>(r.data()),
                      static_cast<std::streamsize>(r.size()));
            IndexEntry e;
            e.set(meal::index_layout, r.data(), flag_live, static_cast<std::int32_t>(i * 1800));
            idx.write(reinterpret_cast<const char*>(e.bytes.data()), 40);
        }
    }
    ~Recipes() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path dat() const { return root / "b" / "rcp00.dat"; }
};

const Recipes& recipes(std::size_t n) {
    static Recipes small(1'000);
    static Recipes large(10'000);
    return n == small.n ? small : large;
}

struct OpenFiles {
    StateRecord state;
    explicit OpenFiles(const Recipes& r) {
        ::setenv("MERIDALE_DRIVES", r.root.c_str(), 1);
        state.record_handle = file_open("b:rcp00.dat", "r");
        state.index_handle = file_open("b:rcp00.idx", "r");
    }
    ~OpenFiles() {
        file_close(state.record_handle);
        file_close(state.index_handle);
    }
};

// The baseline: the record file read once from start to end in 64 KiB pieces.
void BM_ReadRecordFileOnce(benchmark::State& st) {
    const Recipes& r = recipes(static_cast<std::size_t>(st.range(0)));
    std::vector<char> buffer(1 << 16);
    for (auto _ : st) {
        const int fd = ::open(r.dat().c_str(), O_RDONLY);
        std::size_t total = 0;
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += static_cast<std::size_t>(got);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) *
                         static_cast<std::int64_t>(r.n * 1800));
}
BENCHMARK(BM_ReadRecordFileOnce)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The same file read record by record through the file layer, as the searches read it.
void BM_ScanRecords(benchmark::State& st) {
    const Recipes& r = recipes(static_cast<std::size_t>(st.range(0)));
    OpenFiles files(r);
    meal::Record record{};
    std::size_t seen = 0;
    for (auto _ : st) {
        seen = 0;
        if (recipe::scan_records(files.state, record, [&](std::int32_t) {
                ++seen;
                return true;
            }).failed())
            st.SkipWithError("the record file could not be read");
    }
    if (seen != r.n) st.SkipWithError("wrong number of records");
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) *
                         static_cast<std::int64_t>(r.n * 1800));
}
BENCHMARK(BM_ScanRecords)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The ingredient search: every record read and its ingredients matched against two terms in
// any case; a match is folded to lower case, as it is shown.
void BM_IngredientSearch(benchmark::State& st) {
    const Recipes& r = recipes(static_cast<std::size_t>(st.range(0)));
    OpenFiles files(r);
    const std::vector<std::string> terms = {padded("egg", 15), padded("flour", 15)};
    meal::Record record{};
    std::size_t matches = 0;
    std::size_t peak = 0;
    for (auto _ : st) {
        matches = 0;
        const std::size_t base = bench::start_heap_peak();
        const Result scan = recipe::scan_records(files.state, record, [&](std::int32_t) {
            if (recipe::match_ingredients(record, meal::layout, terms)) {
                recipe::lower_ingredients(record, meal::layout);
                ++matches;
            }
            return true;
        });
        if (scan.failed()) st.SkipWithError("the record file could not be read");
        peak = std::max(peak, bench::heap_peak() - base);
    }
    if (matches != r.n / 50) st.SkipWithError("wrong number of matches");
    st.counters["matches"] = static_cast<double>(matches);
    st.counters["peak_heap_bytes"] = static_cast<double>(peak);
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) *
                         static_cast<std::int64_t>(r.n * 1800));
}
BENCHMARK(BM_IngredientSearch)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The class and entree lists: the index read once, each live recipe's record fetched.
void BM_ClassAndEntreeLists(benchmark::State& st) {
    const Recipes& r = recipes(static_cast<std::size_t>(st.range(0)));
    OpenFiles files(r);
    const TextField lists[] = {{35, 10}, {45, 10}};
    std::size_t peak = 0;
    recipe::ValueLists values;
    for (auto _ : st) {
        values = {};
        const std::size_t base = bench::start_heap_peak();
        if (recipe::build_value_lists(files.state, meal::layout, lists, values).failed())
            st.SkipWithError("the lists could not be built");
        peak = std::max(peak, bench::heap_peak() - base);
    }
    if (values.values[0].size() != 49 || values.values[1].size() != 30)
        st.SkipWithError("wrong lists");
    st.counters["peak_heap_bytes"] = static_cast<double>(peak);
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) *
                         static_cast<std::int64_t>(r.n * 1800));
}
BENCHMARK(BM_ClassAndEntreeLists)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// scale_recipe's arithmetic for one line, over a mix of quantities and measures.
void BM_ScaleLine(benchmark::State& st) {
    struct Input {
        const char* quantity;
        const char* measure;
        float ratio;
    } inputs[] = {
        {"1 1/2 ", "cup    ", 0.5f}, {"2     ", "tbl    ", 2.0f},  {"1     ", "tsp    ", 1.5f},
        {"1/4   ", "cup    ", 1.5f}, {"250   ", "lb     ", 2.0f},  {"12 3/4", "oz     ", 0.75f},
        {"3     ", "slice  ", 3.0f}, {"11/2  ", "pinch  ", 0.25f},
    };
    std::size_t i = 0;
    for (auto _ : st) {
        const Input& in = inputs[i++ % std::size(inputs)];
        benchmark::DoNotOptimize(meal::scale_quantity(in.quantity, in.measure, in.ratio));
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations()));
}
BENCHMARK(BM_ScaleLine);

}  // namespace

BENCHMARK_MAIN();
