// Bytes the terminal device sends for the updates the programs make most: a typed character
// in a field, the menu highlight moving, a new screen, and a forced full repaint, next to a
// naive repaint that sends every cell with its attributes each time. The device runs on a
// real pseudo-terminal; a reader thread counts what arrives on the other side.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "term/terminal.h"
#include "ui/console.h"
#include "ui/title_box.h"

namespace {

using namespace std::chrono_literals;

constexpr std::string_view entries[] = {"UPDATE INVENTORY INFORMATION",
                                        "VIEW INVENTORY INFORMATION", "PRINT INVENTORY LIST",
                                        "COMPRESS INVENTORY INFORMATION", "RETURN TO MAIN MENU"};
constexpr std::string_view program_title = "H O U S E H O L D   I N V E N T O R Y";

void draw_menu(md::Console& console, int highlighted) {
    md::draw_main_title_box(console, "Version 2.0", program_title);
    for (int i = 0; i < 5; ++i)
        console.write_at(8 + i, 27, entries[i], md::attr_normal);
    console.write_at(8 + highlighted, 27, entries[highlighted], md::attr_reverse);
    console.move(8 + highlighted, 27);
}

void draw_form(md::Console& console) {
    md::draw_sub_title_box(console, program_title, " I N F O R M A T I O N   U P D A T E ");
    console.write_at(6, 26, "ADD    CHANGE  DELETE  RETURN", md::attr_normal);
    constexpr struct {
        std::string_view label;
        int length;
    } fields[] = {
        {"     ITEM NUMBER: [", 6},  {"ITEM DESCRIPTION: [", 50}, {"        MODEL ID: [", 15},
        {"   SERIAL NUMBER: [", 15}, {"      INSURED BY: [", 50}, {"CURRENT LOCATION: [", 40},
        {"  PURCHASED FROM: [", 50}, {"   PURCHASE DATE: [", 8},  {"   PURCHASE COST: [", 10},
        {"    MARKET VALUE: [", 10}, {"  VALUATION DATE: [", 8},  {" WARR. EXP. DATE: [", 8},
        {"        COMMENTS: [", 40}};
    int row = 9;
    for (const auto& f : fields) {
        console.write_at(row++, 0, f.label);
        console.write(std::string(static_cast<std::size_t>(f.length), ' '));
        console.put(']');
    }
    console.write_at(24, 0, "Add new inventory data", md::attr_reverse);
    console.move(9, 18);
}

// A pty whose slave side the device draws on; everything it sends is counted.
class CountedPty {
  public:
    CountedPty() {
        struct winsize size {};
        size.ws_row = 25;
        size.ws_col = 80;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
            throw std::runtime_error("openpty failed");
        reader_ = std::thread([this] {
            char buffer[8192];
            while (!stop_) {
                struct pollfd fd = {master_, POLLIN, 0};
                if (::poll(&fd, 1, 20) <= 0) continue;
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n > 0) count_ += static_cast<std::size_t>(n);
            }
        });
    }
    ~CountedPty() {
        stop_ = true;
        reader_.join();
        ::close(slave_);
        ::close(master_);
    }
    int slave() const { return slave_; }
    // Everything sent so far, once nothing more has come for a while.
    std::size_t settle() {
        std::size_t last = count_;
        for (;;) {
            std::this_thread::sleep_for(30ms);
            const std::size_t now = count_;
            if (now == last) return now;
            last = now;
        }
    }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> count_{0};
    std::thread reader_;
};

struct Rig {
    Rig() : device(pty.slave(), pty.slave()), console(device) {
        if (!device.start()) throw std::runtime_error("the terminal device did not start");
    }
    ~Rig() { device.stop(); }
    CountedPty pty;
    md::TerminalDevice device;
    md::Console console;
};

void report(benchmark::State& state, Rig& rig, std::size_t before) {
    const std::size_t bytes = rig.pty.settle() - before;
    state.counters["bytes_per_update"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_TypedCharacterInField(benchmark::State& state) {
    Rig rig;
    draw_form(rig.console);
    rig.device.present(rig.console.screen());
    const std::size_t before = rig.pty.settle();
    int i = 0;
    for (auto _ : state) {
        // The field editor echoes the character and moves the cursor on.
        const int col = 19 + i % 50;
        rig.console.move(10, col);
        rig.console.put(static_cast<std::uint8_t>('a' + i % 26));
        rig.console.move(10, col + 1);
        rig.device.present(rig.console.screen());
        ++i;
    }
    report(state, rig, before);
}
BENCHMARK(BM_TypedCharacterInField);

void BM_MenuHighlightMove(benchmark::State& state) {
    Rig rig;
    draw_menu(rig.console, 0);
    rig.device.present(rig.console.screen());
    const std::size_t before = rig.pty.settle();
    int selected = 0;
    for (auto _ : state) {
        rig.console.write_at(8 + selected, 27, entries[selected], md::attr_normal);
        selected = (selected + 1) % 5;
        rig.console.write_at(8 + selected, 27, entries[selected], md::attr_reverse);
        rig.console.move(8 + selected, 27);
        rig.device.present(rig.console.screen());
    }
    report(state, rig, before);
}
BENCHMARK(BM_MenuHighlightMove);

void BM_NewScreen(benchmark::State& state) {
    // Entering a screen draws it whole; only what differs from the last one is sent.
    Rig rig;
    bool menu = true;
    draw_menu(rig.console, 0);
    rig.device.present(rig.console.screen());
    const std::size_t before = rig.pty.settle();
    for (auto _ : state) {
        menu = !menu;
        if (menu)
            draw_menu(rig.console, 0);
        else
            draw_form(rig.console);
        rig.device.present(rig.console.screen());
    }
    report(state, rig, before);
}
BENCHMARK(BM_NewScreen);

void BM_FullRepaint(benchmark::State& state) {
    // After a child program or a resize: the terminal is cleared and every cell sent.
    Rig rig;
    draw_form(rig.console);
    rig.device.present(rig.console.screen());
    const std::size_t before = rig.pty.settle();
    for (auto _ : state) {
        rig.device.invalidate();
        rig.device.present(rig.console.screen());
    }
    report(state, rig, before);
}
BENCHMARK(BM_FullRepaint);

// The naive way: home, then every cell with its full attribute sequence.
std::string naive_repaint(const md::Screen& screen) {
    std::string out = "\x1b[H";
    for (int r = 0; r < md::screen_rows; ++r) {
        out += "\x1b[" + std::to_string(r + 1) + ";1H";
        for (int c = 0; c < md::screen_cols; ++c) {
            const md::Cell& cell = screen.at(r, c);
            const int fg = md::bios_to_ansi(cell.attr & 15),
                      bg = md::bios_to_ansi((cell.attr >> 4) & 7);
            out += "\x1b[0;" + std::to_string(fg < 8 ? 30 + fg : 82 + fg) + ";" +
                   std::to_string(40 + bg) + ((cell.attr & 0x80) ? ";5m" : "m");
            const char32_t u = md::cp437_to_unicode(cell.ch);
            if (u < 0x80) {
                out += static_cast<char>(u);
            } else if (u < 0x800) {
                out += static_cast<char>(0xc0 | (u >> 6));
                out += static_cast<char>(0x80 | (u & 0x3f));
            } else {
                out += static_cast<char>(0xe0 | (u >> 12));
                out += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
                out += static_cast<char>(0x80 | (u & 0x3f));
            }
        }
    }
    return out;
}

void BM_NaiveFullRepaint(benchmark::State& state) {
    // Each update of a naive display, whatever changed: the whole form screen, written to
    // the same pty.
    Rig rig;
    draw_form(rig.console);
    const std::size_t before = rig.pty.settle();
    for (auto _ : state) {
        const std::string bytes = naive_repaint(rig.console.screen());
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(rig.pty.slave(), bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
    }
    report(state, rig, before);
}
BENCHMARK(BM_NaiveFullRepaint);

}  // namespace

BENCHMARK_MAIN();
