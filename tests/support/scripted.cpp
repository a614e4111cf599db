/*
 * Gives tests a beep count, text forms of a screen for failure messages, and a private directory
 * tree to work in. TempDrives redirects the program through two process-wide settings, the
 * MERIDALE_DRIVES variable and the current directory. Its constructor saves the old values before
 * replacing them and its destructor puts them back, so objects whose lifetimes overlap must be
 * destroyed in reverse order of construction.
 */
#include "tests/support/scripted.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/files.h"

namespace md::test {

int ScriptedDevice::beeps() const {
    int n = 0;
    // Writing the bound as i + 1 < size keeps an empty list from wrapping below zero. Tones
    // (320,5) (192,10) (320,5) count as one beep, since the last has no partner.
    for (std::size_t i = 0; i + 1 < tones_.size(); ++i)
        if (tones_[i] == std::pair{320, 5} && tones_[i + 1] == std::pair{192, 10}) ++n;
    return n;
}

std::string render(const Screen& screen) {
    std::string out;
    for (int r = 0; r < screen_rows; ++r) {
        char label[8];
        std::snprintf(label, sizeof label, "%2d|", r);
        out += label;
        out += screen.line(r);
        out += "|\n";
    }
    return out;
}

std::string attribute_runs(const Screen& screen, int row) {
    std::string out;
    int start = 0;
    // The loop goes one step past the last column to close the final run; the test for screen_cols
    // comes first, so that column is never read.
    for (int c = 1; c <= screen_cols; ++c) {
        if (c == screen_cols || screen.at(row, c).attr != screen.at(row, start).attr) {
            if (!out.empty()) out += ' ';
            out += std::to_string(start) + "-" + std::to_string(c - 1) + ":" +
                   std::to_string(screen.at(row, start).attr);
            start = c;
        }
    }
    return out;
}

TempDrives::TempDrives() {
    // mkdtemp writes the chosen name over the six X's, so the template must be a modifiable
    // string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "meridale-test-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = made;
    std::filesystem::create_directories(root_ / "drives");
    std::filesystem::create_directories(root_ / "cwd");
    if (const char* old = std::getenv("MERIDALE_DRIVES")) {
        // Kept apart from the value, so that a variable set to empty is restored as empty and not
        // removed.
        had_drives_ = true;
        old_drives_ = old;
    }
    ::setenv("MERIDALE_DRIVES", (root_ / "drives").c_str(), 1);
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root_ / "cwd");
}

TempDrives::~TempDrives() {
    // Files are closed and the current directory is left before the tree is removed. The
    // error_code overloads keep a failed cleanup from throwing out of the destructor.
    file_close_all();
    set_file_fault_hook(nullptr);
    std::error_code ec;
    std::filesystem::current_path(old_cwd_, ec);
    if (had_drives_)
        ::setenv("MERIDALE_DRIVES", old_drives_.c_str(), 1);
    else
        ::unsetenv("MERIDALE_DRIVES");
    std::filesystem::remove_all(root_, ec);
}

std::filesystem::path TempDrives::drive(char letter) const {
    return root_ / "drives" / std::string(1, letter);
}

std::string TempDrives::read(const std::filesystem::path& path) {
    // A file that cannot be opened puts nothing into the stream, so the result is an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void TempDrives::write(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace md::test
