#include "ui/console.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

namespace md {

std::chrono::steady_clock::time_point Device::now() {
    timespec ts{};
    if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) != 0) return std::chrono::steady_clock::now();
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
}

void Console::present() {
    device_.present(screen_);
    last_present_ = device_.now();
}

int Console::read_field_key() {
    present();
    return device_.read_key();
}

int Console::read_key() {
    present();
    for (;;) {
        const int k = device_.read_key();
        if (k != key::paste) return k;
        // Pasted text where no field is edited: letters would run as commands.
        device_.take_paste();
        beep();
    }
}

bool Console::esc_typed() {
    bool esc = false;
    while (key_pending())
        if (read_key() == key::esc) esc = true;
    return esc;
}

void Console::beep() {
    device_.tone(320, 5);
    device_.tone(192, 10);
}

void Console::error_prompt(std::string_view message) {
    move(24, 0);
    clear_to_eol();
    write(message, attr_reverse);
    beep();
    read_key();
}

void Console::prompt_line(std::string_view prompt) {
    move(24, 0);
    clear_to_eol();
    write(prompt, attr_reverse);
}

void Console::short_message(std::string_view message) {
    // A message longer than the 30 columns from 50 on starts further left, so that it ends
    // at column 79: written from column 50 it would run past the corner and scroll the
    // whole screen up.
    const std::string_view shown = message.substr(0, std::min<std::size_t>(message.size(), 80));
    const int column = std::min(50, screen_cols - static_cast<int>(shown.size()));
    move(24, column);
    clear_to_eol();
    write(shown, attr_reverse);
}

std::array<char, 9> date_text(const Date& date) {
    std::array<char, 9> out{};
    auto two = [](int v) { return static_cast<unsigned>(((v % 100) + 100) % 100); };
    std::snprintf(out.data(), out.size(), "%02u-%02u-%02u", two(date.month) % 100u,
                  two(date.day) % 100u, two(date.year) % 100u);
    if (out[0] == '0') out[0] = ' ';
    return out;
}

}  // namespace md
