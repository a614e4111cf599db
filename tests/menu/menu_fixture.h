// A scripted menu run: a device that notes when the terminal is handed over, and a launcher
// that records the programs started instead of running them.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "menu/launcher.h"
#include "menu/program.h"
#include "menu/tables.h"
#include "tests/support/scripted.h"

namespace md::menu::test {

class HandoverDevice : public md::test::ScriptedDevice {
  public:
    void suspend() override { suspended = true; }
    void resume() override { suspended = false; }
    bool suspended = false;
};

struct Launch {
    std::string program;
    bool terminal_handed_over;
};

class RecordingLauncher : public Launcher {
  public:
    RecordingLauncher(HandoverDevice& device, std::set<std::string> available)
        : device_(device), available_(std::move(available)) {}
    bool run(std::string_view program) override {
        launches.push_back({std::string(program), device_.suspended});
        if (while_running) while_running();
        return available_.count(std::string(program)) != 0;
    }
    std::vector<Launch> launches;
    std::function<void()> while_running;

  private:
    HandoverDevice& device_;
    std::set<std::string> available_;
};

inline const std::set<std::string> all_programs{"mdinv",   "mdauto", "mdmeal",
                                                "mddrink", "mdaddr", "mdhobby"};

struct MenuRun {
    explicit MenuRun(std::set<std::string> available = all_programs)
        : launcher(device, std::move(available)) {}
    // Runs the whole program on the given keys (the first one passes the notice screen).
    void run(std::initializer_list<int> keys, bool colours = false) {
        device.add(keys);
        run_menu_program(console, launcher, colours);
    }
    HandoverDevice device;
    Console console{device};
    RecordingLauncher launcher;
};

// The entry highlighted on a screen (the one whose first cell has the highlight attribute).
inline std::vector<int> highlighted_entries(const Screen& screen, std::uint8_t highlight) {
    std::vector<int> out;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (screen.at(entries[i].row, entries[i].column).attr == highlight)
            out.push_back(static_cast<int>(i));
    return out;
}

// Attribute runs in the form attribute_runs prints them, from (first column, attribute) pairs
// in column order; neighbouring runs of the same attribute merge, as they do on the screen.
inline std::string runs(std::initializer_list<std::pair<int, int>> starts) {
    Screen row;
    for (auto [column, attr] : starts)
        for (int c = column; c < screen_cols; ++c)
            row.at(0, c).attr = static_cast<std::uint8_t>(attr);
    return md::test::attribute_runs(row, 0);
}

}  // namespace md::menu::test
