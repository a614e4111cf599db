// The scripted console for screen tests: keys come from a list, the date is fixed, every tone
// is recorded, the screen is snapshotted at each key read and every present is kept. The
// clock stands still unless the test moves it or lets each look at it move it by a tick, so
// the presents of long work are tested without timing. When the keys run out the
// device throws ScriptEnded, so a screen that waits for more keys than the test gave fails
// the test instead of hanging.
#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/console.h"

namespace md::test {

struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the key script ran out") {}
    explicit ScriptEnded(const char* why) : std::runtime_error(why) {}
};

// Markers in a key script for the key-pending test. key_typed: the key after it was typed
// ahead, so a key-pending test answers true (read_key passes over the marker to that key).
// no_key_yet: one key-pending test answers false and uses the marker up. Anywhere else the
// test answers false. read_key meeting no_key_yet fails the test: the screen read a key
// where the script expected a key-pending test.
inline constexpr int key_typed = -1;
inline constexpr int no_key_yet = -2;

class ScriptedDevice : public Device {
  public:
    ScriptedDevice() = default;
    explicit ScriptedDevice(std::vector<int> keys) : keys_(std::move(keys)) {}

    void present(const Screen& screen) override {
        presents_.push_back(screen);
        presented_ = true;
    }
    std::chrono::steady_clock::time_point now() override {
        clock_ += tick_;
        return clock_;
    }
    int read_key() override {
        // The screen as the key read found it: the last one presented.
        if (presented_) snapshots_.push_back(presents_.back());
        presented_ = false;
        while (next_ < keys_.size() && keys_[next_] == key_typed)
            ++next_;
        if (next_ >= keys_.size()) throw ScriptEnded();
        if (keys_[next_] == no_key_yet)
            throw ScriptEnded("a key was read where the script expected a key-pending test");
        return keys_[next_++];
    }
    bool key_pending() override {
        if (next_ >= keys_.size()) return false;
        if (keys_[next_] == no_key_yet) {
            ++next_;
            return false;
        }
        return keys_[next_] == key_typed;
    }
    std::string take_paste() override {
        if (pastes_.empty()) return {};
        std::string text = std::move(pastes_.front());
        pastes_.erase(pastes_.begin());
        return text;
    }
    void tone(int pitch, int duration) override { tones_.emplace_back(pitch, duration); }
    Date today() override { return date_; }

    // Appends keys; a string adds one key per character.
    void add(std::initializer_list<int> keys) {
        for (int k : keys)
            keys_.push_back(k);
    }
    void type(std::string_view text) {
        for (char c : text)
            keys_.push_back(static_cast<unsigned char>(c));
    }
    // Appends a paste of the text, as the terminal's decoder delivers one.
    void paste(std::string_view text) {
        keys_.push_back(key::paste);
        pastes_.emplace_back(text);
    }
    void set_date(Date date) { date_ = date; }

    // Moves the clock on; with a tick, every look at the clock moves it on by that much.
    void advance(std::chrono::milliseconds by) { clock_ += by; }
    void set_tick(std::chrono::milliseconds tick) { tick_ = tick; }

    std::size_t keys_left() const { return keys_.size() - next_; }
    // The screen at each key read.
    const std::vector<Screen>& snapshots() const { return snapshots_; }
    // Every screen presented: before each key read and during long work.
    const std::vector<Screen>& presents() const { return presents_; }
    const std::vector<std::pair<int, int>>& tones() const { return tones_; }
    // Number of beeps (a beep is tone(320,5) followed by tone(192,10)).
    int beeps() const;
    void clear_tones() { tones_.clear(); }

  private:
    std::vector<int> keys_;
    std::size_t next_ = 0;
    std::vector<Screen> snapshots_;
    std::vector<Screen> presents_;
    std::vector<std::string> pastes_;  // the texts of the pastes not yet taken
    bool presented_ = false;
    std::chrono::steady_clock::time_point clock_{};
    std::chrono::milliseconds tick_{0};
    std::vector<std::pair<int, int>> tones_;
    Date date_{1986, 7, 3};
};

// A console on a scripted device, ready for a test.
struct ScriptedConsole {
    ScriptedDevice device;
    Console console{device};
    Screen& screen() { return console.screen(); }
};

// The screen as 25 lines of text, for failure messages.
std::string render(const Screen& screen);
// The attribute runs of a row: "0-9:7 10-19:112 ...".
std::string attribute_runs(const Screen& screen, int row);

// A fresh temporary directory used as the drives directory and the current directory for
// the lifetime of the object; restores both on destruction.
class TempDrives {
  public:
    TempDrives();
    ~TempDrives();
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The directory of a drive letter under the drives directory.
    std::filesystem::path drive(char letter) const;
    // Whole contents of a file (empty when missing).
    static std::string read(const std::filesystem::path& path);
    static void write(const std::filesystem::path& path, std::string_view bytes);

  private:
    std::filesystem::path root_;
    std::filesystem::path old_cwd_;
    std::string old_drives_;
    bool had_drives_ = false;
};

}  // namespace md::test
