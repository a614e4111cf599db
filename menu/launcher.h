// Starting a record program from the menu. The menu loop talks to a Launcher, so tests can
// record what was started; ProcessLauncher runs the real program files.
#pragma once

#include <filesystem>
#include <string_view>

namespace md::menu {

class Launcher {
  public:
    virtual ~Launcher() = default;
    // Runs the named program with no arguments in the current directory, sharing the
    // terminal, and waits for it to end. False when it could not be started at all; how the
    // program ended is not reported.
    virtual bool run(std::string_view program) = 0;
};

// Runs program files from one fixed directory, never through PATH or the current directory.
class ProcessLauncher : public Launcher {
  public:
    explicit ProcessLauncher(std::filesystem::path directory) : directory_(std::move(directory)) {}
    bool run(std::string_view program) override;

  private:
    std::filesystem::path directory_;
};

// The directory that holds the running executable, or an empty path when it is unknown.
std::filesystem::path own_directory();

}  // namespace md::menu
