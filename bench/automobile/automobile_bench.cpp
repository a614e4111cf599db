// The expense report over a transaction file of 99,999 records, to the printer (a file) and
// to a sink that only counts, against reading the file once; the report's peak of memory
// held is reported beside a tenth of the file's, to show it does not grow with the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "automobile/record.h"
#include "automobile/report.h"
#include "bench/support/heap_count.h"
#include "platform/files.h"

namespace {

using namespace md;
using namespace md::automobile;

// Writes a transaction file of count records (every tenth deleted, gas, oil and other in
// turn, mileage rising) and returns its name on drive b.
struct Fixture {
    std::filesystem::path root;
    std::filesystem::path printer;
    VehicleRecord car{};

    Fixture() {
        // mkdtemp overwrites the X characters with the name it picks, so it needs a writable
        // string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "md-auto-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        printer = root / "printer.txt";
        ::setenv("MERIDALE_DRIVES", root.c_str(), 1);
        ::setenv("MERIDALE_PRINTER", printer.c_str(), 1);
        // The output stream in write() does not create directories, so b must exist first.
        std::filesystem::create_directories(root / "b");
        // The second file has a tenth of the records, so that the two peaks of memory can be
        // compared.
        write("aut01.dat", 99999);
        write("aut02.dat", 9999);
        // Blanks every byte first, so vehicle fields not set below hold blanks and not zero bytes.
        std::fill(car.begin(), car.end(), ' ');
        put_text(car, vehicle_year, "1984");
        put_text(car, vehicle_make, "FORD");
        put_text(car, vehicle_model, "ESCORT");
    }
    ~Fixture() { std::filesystem::remove_all(root); }

    // Records go out back to back with no separator, so a record's place in the file follows from
    // its number alone.
    void write(const char* name, int count) {
        std::ofstream out(root / "b" / name, std::ios::binary);
        TransactionRecord r{};
        for (int i = 1; i <= count; ++i) {
            // r is reused, so it is reset on each pass; otherwise the second description put in at
            // i = 7 would still be there at i = 8.
            reset_transaction(r);
            // A deleted record keeps its place in the file but carries number 0: the tenth record
            // is written as 0, the eleventh as 11.
            put_i32(r, transaction_number_offset, i % 10 == 0 ? 0 : i);
            char date[16];
            // The day stops at 28 so that it exists in every month. For i = 13 the date is
            // 02/14/86.
            std::snprintf(date, sizeof date, "%02d/%02d/86", 1 + i % 12, 1 + i % 28);
            put_text(r, transaction_date, date);
            // The digit runs from 1 to 3, and the second element ends the string.
            const char type[2] = {static_cast<char>('1' + i % 3), 0};
            put_text(r, transaction_type, type);
            put_text(r, transaction_mileage, std::to_string(1000 + i * 3));
            put_text(r, transaction_quantity, "10.5");
            put_text(r, transaction_amount, "12.34");
            put_text(r, transaction_description1, "FILL UP AT THE CORNER");
            if (i % 7 == 0) put_text(r, transaction_description2, "SECOND LINE");
            out.write(reinterpret_cast<const char*>(r.data()), static_cast<long>(r.size()));
        }
    }
};

// Built on first use and kept until exit. The benchmarks call it before their loops, so writing
// the files is not timed.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Every date that write() makes falls within this period, so the dates exclude no record from the
// report.
const Period year_86{"01/01/86", "12/31/86"};

// Counts what the report writes, and nothing else.
struct CountingSink : LineSink {
    std::size_t lines = 0;
    void line(std::string_view) override { ++lines; }
    // A heading gap counts as one line; page filling and the end of the run add nothing.
    void heading_gap() override { ++lines; }
    void fill_page(int) override {}
    void end_run() override {}
};

// The baseline for the reports: the bytes are read and summed, with no record looked at. The
// buffer is allocated before the loop, so its cost is not timed.
void BM_ReadFileOnce(benchmark::State& state) {
    fixture();
    std::vector<char> buffer(positional_chunk_bytes);
    for (auto _ : state) {
        Handle h = file_open("b:aut01.dat", "r");
        std::size_t total = 0;
        for (std::size_t n; (n = file_read(buffer.data(), 1, buffer.size(), h)) > 0;)
            total += n;
        file_close(h);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMillisecond);

// Runs the whole report once per iteration with a new sink from make_sink, which returns an owning
// pointer. Opening the file, making the sink and destroying it are all inside the timed loop.
template <class MakeSink>
void run_report(benchmark::State& state, const char* file, MakeSink make_sink) {
    Fixture& f = fixture();
    std::size_t held = 0;
    for (auto _ : state) {
        Handle h = file_open(file, "r");
        PositionalStore store(transaction_layout, h);
        auto sink = make_sink();
        // The sink already exists here, so its own allocation is left out of the peak; the frame
        // and the report's working memory are counted.
        const std::size_t before = bench::start_heap_peak();
        PageFrame frame = expense_report_frame(*sink, f.car);
        const ReportRun run = write_expense_report(frame, store, year_86, f.car, Date{1986, 7, 3});
        // Keeps the largest peak over all iterations, not the last or the average.
        held = std::max(held, bench::heap_peak() - before);
        benchmark::DoNotOptimize(run.selected_any);
        file_close(h);
    }
    state.counters["peak_bytes"] = static_cast<double>(held);
}

void BM_ExpenseReportCounted(benchmark::State& state) {
    run_report(state, "b:aut01.dat", [] { return std::make_unique<CountingSink>(); });
}
BENCHMARK(BM_ExpenseReportCounted)->Unit(benchmark::kMillisecond);

void BM_ExpenseReportCountedTenth(benchmark::State& state) {
    run_report(state, "b:aut02.dat", [] { return std::make_unique<CountingSink>(); });
}
BENCHMARK(BM_ExpenseReportCountedTenth)->Unit(benchmark::kMillisecond);

// Ties the printer to the sink's lifetime: it opens when run_report makes the sink and closes when
// the iteration ends, so the closing is timed too.
struct PrinterRun : LineSink {
    PrinterSink printer;
    PrinterRun() {
        // Removes the output of the previous iteration, so each run starts without a printer file.
        std::filesystem::remove(fixture().printer);
        static_cast<void>(printer.open());
    }
    ~PrinterRun() override { static_cast<void>(printer.close()); }
    void line(std::string_view b) override { printer.line(b); }
    void heading_gap() override { printer.heading_gap(); }
    void fill_page(int n) override { printer.fill_page(n); }
    void end_run() override { printer.end_run(); }
};

void BM_ExpenseReportToPrinter(benchmark::State& state) {
    run_report(state, "b:aut01.dat", [] { return std::make_unique<PrinterRun>(); });
}
BENCHMARK(BM_ExpenseReportToPrinter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
