// The lock on a program's set of data files, so that two programs never write the same
// files at once. It is an advisory lock (flock) on a small lock file beside the first file of
// the set: "b:inv00.dat" is locked through ".inv00.dat.lock" in the directory of drive b. The
// lock file is only ever created, never written or removed; the lock itself belongs to an
// open descriptor, which the kernel lets go when the process ends in any way, so a program
// that is killed leaves no lock behind. The set's own files may be closed, renamed and
// replaced while the lock is held (a compress in place).
//
// flock locks belong to the open file, not to the process: two FileSetLock objects on the
// same set conflict even within one process, as two programs do.
#pragma once

#include <string_view>

namespace md {

class FileSetLock {
  public:
    enum class Take {
        taken,        // held now (or already)
        in_use,       // another program holds it
        unavailable,  // no lock file can be had there (a folder that cannot be written)
    };

    FileSetLock() = default;
    ~FileSetLock() { release(); }
    FileSetLock(const FileSetLock&) = delete;
    FileSetLock& operator=(const FileSetLock&) = delete;

    // Takes the lock of the set whose first file is file_name (a program's file name, with
    // its drive); never waits.
    Take take(std::string_view file_name);
    void release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace md
