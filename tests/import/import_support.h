// What the import tests share: the export tests' record builders, and mdimport run in-process
// on a file written in the current directory, with a refused or checked-only import proved to
// leave the drives exactly as they were.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "import/command.h"
#include "tests/export/export_support.h"

namespace md::importing::test {

using exporting::test::concat;
using exporting::test::read_all;
using md::test::TempDrives;

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

class ImportFixture : public ::testing::Test {
  protected:
    std::filesystem::path drive_b() const { return drives.drive('b'); }
    void put(std::string_view name, std::string_view bytes) {
        TempDrives::write(drive_b() / std::string(name), bytes);
    }
    std::string file(std::string_view name) const {
        return TempDrives::read(drive_b() / std::string(name));
    }
    // The import's input, in the current directory.
    static void input(std::string_view name, std::string_view text) {
        TempDrives::write(std::filesystem::current_path() / std::string(name), text);
    }

    Ran import(std::vector<std::string_view> args) {
        const auto before = data_files();
        Ran r = run_in_process(args);
        for (const auto& [name, file] : data_files())
            EXPECT_FALSE(name.ends_with(".import")) << "left behind: " << name;
        const bool dry = std::find(args.begin(), args.end(), "--dry-run") != args.end();
        if (r.status == 1 || r.status == 2 || dry) {
            EXPECT_TRUE(data_files() == before)
                << "an import that stored nothing changed the drives";
        }
        return r;
    }

    // Every file of the drives but the lock files, which the programs' lock creates empty
    // beside a set of files the first time it is taken (with the drive's directory when it
    // is new) and never writes; directories, which that touches, are left out.
    md::test::DriveSnapshot data_files() const {
        const auto root = drives.root() / "drives";
        md::test::DriveSnapshot files = md::test::snapshot(root);
        std::erase_if(files, [&root](const auto& f) {
            if (std::filesystem::is_directory(root / f.first)) return true;
            const std::string name = std::filesystem::path(f.first).filename().string();
            const bool lock = name.size() > 5 && name[0] == '.' && name.ends_with(".lock");
            EXPECT_TRUE(!lock || f.second.bytes.empty()) << name;
            return lock;
        });
        return files;
    }

    Ran export_kind(std::vector<std::string_view> args) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        Ran r;
        r.status = exporting::run_export(args, out, err);
        r.out = read_all(out);
        r.err = read_all(err);
        std::fclose(out);
        std::fclose(err);
        return r;
    }

    TempDrives drives;

  private:
    static Ran run_in_process(const std::vector<std::string_view>& args) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        Ran r;
        r.status = run_import(args, out, err);
        r.out = read_all(out);
        r.err = read_all(err);
        std::fclose(out);
        std::fclose(err);
        return r;
    }
};

}  // namespace md::importing::test
