#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/scripted.h"

namespace md {
namespace {

using Take = FileSetLock::Take;

// Another process that takes the lock of a set and holds it until it is killed.
class Holder {
  public:
    explicit Holder(const char* file_name) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            FileSetLock lock;
            const char answer = lock.take(file_name) == Take::taken ? 't' : 'n';
            if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char answer = 0;
        if (pid_ > 0 && ::read(ready[0], &answer, 1) == 1) taken_ = answer == 't';
        ::close(ready[0]);
    }
    ~Holder() { kill(); }
    bool taken() const { return taken_; }
    // Ends the holder at once, as a kill -9 would, and waits until it is gone.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    bool taken_ = false;
};

TEST(FileSetLock, ASecondProgramFindsTheSetInUseUntilTheFirstIsKilled) {
    test::TempDrives drives;
    Holder first("b:inv00.dat");
    ASSERT_TRUE(first.taken());
    FileSetLock second;
    EXPECT_EQ(second.take("b:inv00.dat"), Take::in_use);
    EXPECT_FALSE(second.held());
    // Another set on the same drive is free.
    FileSetLock other;
    EXPECT_EQ(other.take("b:nam00.dat"), Take::taken);
    // A killed program leaves no lock behind.
    first.kill();
    EXPECT_EQ(second.take("b:inv00.dat"), Take::taken);
    EXPECT_TRUE(second.held());
    EXPECT_TRUE(std::filesystem::exists(drives.drive('b') / ".inv00.dat.lock"));
}

// flock locks belong to the open file: two locks in one process conflict as two programs'
// do, and releasing one frees the set.
TEST(FileSetLock, TwoLocksInOneProcessConflictUntilOneIsReleased) {
    test::TempDrives drives;
    FileSetLock first;
    FileSetLock second;
    EXPECT_EQ(first.take("b:inv00.dat"), Take::taken);
    EXPECT_EQ(first.take("b:inv00.dat"), Take::taken) << "taking a held lock again";
    EXPECT_EQ(second.take("B:\\inv00.dat"), Take::in_use) << "the same file by another spelling";
    first.release();
    EXPECT_EQ(second.take("b:inv00.dat"), Take::taken);
    {
        FileSetLock scoped;
        EXPECT_EQ(scoped.take("c:auto00.dat"), Take::taken);
    }
    EXPECT_EQ(first.take("c:auto00.dat"), Take::taken) << "the destructor lets go";
}

TEST(FileSetLock, ANameThatIsNoFileHasNoLock) {
    test::TempDrives drives;
    FileSetLock lock;
    EXPECT_EQ(lock.take("prn"), Take::unavailable);
    EXPECT_EQ(lock.take("b:../x.dat"), Take::unavailable);
    EXPECT_FALSE(lock.held());
}

}  // namespace
}  // namespace md
