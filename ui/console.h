// The console: the screen model and the device that shows it and reads keys. Programs draw
// into the screen model only; the device presents it just before each key is read, so a
// burst of drawing reaches the terminal as one update of the changed cells.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/screen.h"

namespace md {

// Key codes delivered by read_key.
namespace key {
inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int shift_tab = 15;
inline constexpr int esc = 27;
inline constexpr int right = 28;
inline constexpr int left = 29;
inline constexpr int up = 30;
inline constexpr int down = 31;
inline constexpr int home = 200;
inline constexpr int end = 201;
inline constexpr int pgup = 202;
inline constexpr int pgdn = 203;
inline constexpr int ctrl_home = 204;
inline constexpr int ctrl_end = 205;
inline constexpr int ins = 206;
inline constexpr int del = 207;
inline constexpr int ctrl_right = 208;
inline constexpr int ctrl_left = 209;
inline constexpr int f1 = 210;
inline constexpr int f10 = 219;
inline constexpr int other = 255;
}  // namespace key

struct Date {
    int year = 1986;  // full year
    int month = 1;    // 1-12
    int day = 1;      // 1-31
};

// What the console needs from the outside world.
class Device {
  public:
    virtual ~Device() = default;
    // Shows the screen model; called just before every key read.
    virtual void present(const Screen& screen) = 0;
    // Waits for one key press and returns its code, 1-255.
    virtual int read_key() = 0;
    // Sounds the speaker: the pitch drives a 1193182 Hz timer with divisor 1331000 / pitch,
    // the duration is in units of about 10 ms.
    virtual void tone(int pitch, int duration) = 0;
    virtual Date today() = 0;
    // True when a key has been typed that read_key would return now; never waits. A loop
    // that runs without reading keys (a print run) asks it to notice keys typed meanwhile.
    virtual bool key_pending() { return false; }
    // Hands the terminal to a child program and takes it back afterwards (the menu program
    // runs the record programs on the same terminal). Devices without a terminal do nothing.
    virtual void suspend() {}
    virtual void resume() {}
};

class Console {
  public:
    explicit Console(Device& device) : device_(device) {}

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    Device& device() { return device_; }

    void move(int row, int col) { screen_.move(row, col); }
    void clear_screen() { screen_.clear_screen(); }
    void clear_to_eol() { screen_.clear_to_eol(); }
    void write(std::string_view text, std::uint8_t attr) { screen_.write(text, attr); }
    void write(std::string_view text) { screen_.write(text); }
    void put(std::uint8_t ch) { screen_.put(ch); }
    void hide_cursor() { screen_.hide_cursor(); }
    void show_cursor() { screen_.show_cursor(); }

    // Shorthands for the common pattern of moving and writing.
    void write_at(int row, int col, std::string_view text, std::uint8_t attr) {
        move(row, col);
        write(text, attr);
    }
    void write_at(int row, int col, std::string_view text) {
        move(row, col);
        write(text);
    }

    int read_key();
    // A key has been typed and not read yet (the screen is not presented for this).
    bool key_pending() { return device_.key_pending(); }
    // Reads and drops every key typed meanwhile; true when one of them was Esc.
    bool esc_typed();
    void tone(int pitch, int duration) { device_.tone(pitch, duration); }
    // tone(320, 5) then tone(192, 10).
    void beep();
    Date today() { return device_.today(); }

    // Row 24 from column 0: clear, the message in reverse video, beep, wait for any key.
    void error_prompt(std::string_view message);
    // Row 24 from column 0: clear, the prompt in reverse video; the cursor stays after it.
    void prompt_line(std::string_view prompt);
    // A short message at (24,50) in reverse video, after clearing from column 50. A message
    // of more than 30 characters starts further left, so that it ends at column 79.
    void short_message(std::string_view message);

  private:
    Screen screen_;
    Device& device_;
};

// Today's date as eight characters and a NUL: month, "-", day, "-", two-digit year. The
// month's leading zero becomes a blank; the year is the year modulo 100.
std::array<char, 9> date_text(const Date& date);

}  // namespace md
