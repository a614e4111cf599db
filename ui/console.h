// The console: the screen model and the device that shows it and reads keys. Programs draw
// into the screen model only; the device presents it just before each key is read, so a
// burst of drawing reaches the terminal as one update of the changed cells. Work that may
// take longer than a moment (a print run, a compress, the recovery at open) presents the
// screen when it starts and then at a bounded rate while it runs, so that its notice and
// its progress are seen:
//
//   console.write_at(24, 0, "Printing in process ", attr_reverse);
//   console.present();               // the notice shows at once
//   for (each record) {
//       ...                          // draw the record, print it
//       console.present_progress();  // shows it when the last present is 40 ms old
//   }
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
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
// Not a key: text was pasted (a terminal's bracketed paste). Its text comes from
// take_paste. Console::read_key drops a paste with a beep; only the field editor, through
// read_field_key, takes it.
inline constexpr int paste = 256;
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
    // The time, for the rate of presents during long work; tests give a clock of their own.
    // The default is the monotonic clock at its coarse resolution (a few milliseconds),
    // which costs a few nanoseconds a look, so a print run may look at it for every record.
    virtual std::chrono::steady_clock::time_point now();
    // Waits for one key press and returns its code, 1-255, or key::paste.
    virtual int read_key() = 0;
    // The text of the paste that read_key has just returned as key::paste: printable
    // characters only (see KeyDecoder). Empty when there is none.
    virtual std::string take_paste() { return {}; }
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

    // Long work shows the screen now, where it starts.
    void present();
    // Long work shows the screen while it runs, when the last present is progress_interval
    // old or more; otherwise nothing (a look at the clock).
    void present_progress() {
        if (present_due()) present();
    }
    // True when present_progress would present now; for work that brings the screen up to
    // date only when it is about to be shown.
    bool present_due() { return device_.now() - last_present_ >= progress_interval; }
    static constexpr std::chrono::milliseconds progress_interval{40};

    // The next key, 1-255. Text pasted meanwhile is no key: it is dropped with a beep.
    int read_key();
    // The next key or key::paste, for the field editor, which types a paste's text into its
    // field (take_paste gives it).
    int read_field_key();
    std::string take_paste() { return device_.take_paste(); }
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
    std::chrono::steady_clock::time_point last_present_{};
};

// Today's date as eight characters and a NUL: month, "-", day, "-", two-digit year. The
// month's leading zero becomes a blank; the year is the year modulo 100.
std::array<char, 9> date_text(const Date& date);

}  // namespace md
