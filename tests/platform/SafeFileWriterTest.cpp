/*
 * Exercises the safe save in real temporary folders: a writer gathers bytes in a side file next to
 * the target, and only commit puts them under the target's name. The fixture gives each test its
 * own folder, and the tests judge a save by what lies there afterwards: contents, mode, backup and
 * number of files. Failures are injected at the separate steps of a save to show that target and
 * backup keep their old bytes. The later tests cover side files left by killed saves, where file
 * locks held by this process or a forked child stand for saves still under way.
 */
#include "platform/SafeFileWriter.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kq {
namespace {

namespace fs = std::filesystem;

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed before
// the function returns and the next line of a test can read the bytes.
void put(const fs::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

class SafeFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number and test name keep parallel runs apart. A number can come round
        // again, so SetUp empties the folder before it creates it.
        dir = fs::temp_directory_path() / ("kq-safewriter-" + std::to_string(::getpid()) + "-"
                                           + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        target = dir / "book.xbk";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Only the target (and a backup where one is expected) may be left.
    size_t filesInFolder() const
    {
        // Counts direct entries only, dot files included, so a forgotten hidden side file changes
        // the result.
        return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
    fs::path target;
};

TEST_F(SafeFileWriterTest, ReplacesTargetAndKeepsBackupOnRequest)
{
    put(target, "old content");
    ::chmod(target.c_str(), 0640);
    {
        SafeFileWriter w(target, {.keepBackup = true});
        EXPECT_EQ(w.tempPath().parent_path(), dir);
        w.write(std::string_view("new "));
        w.write(std::string_view("content"));
        EXPECT_EQ(w.size(), 11u);
        EXPECT_EQ(kq::test::readFile(target), "old content"); // untouched until commit
        w.commit();
    }
    EXPECT_EQ(kq::test::readFile(target), "new content");
    EXPECT_EQ(kq::test::readFile(dir / "book.bak"), "old content");
    EXPECT_EQ(filesInFolder(), 2u);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SafeFileWriterTest, CreatesNewTargetAndMissingFolder)
{
    const fs::path deep = dir / "a" / "b" / "new.xbk";
    SafeFileWriter w(deep);
    w.write(std::string_view("x"));
    w.commit();
    EXPECT_EQ(kq::test::readFile(deep), "x");
}

TEST_F(SafeFileWriterTest, BackupOfABakTargetNeverDeletesTheTarget)
{
    // A backup takes the target's name with the extension .bak, as book.xbk gives book.bak. For
    // notes.bak that is the target itself, so the new content must still be there after commit.
    const fs::path bakTarget = dir / "notes.bak";
    put(bakTarget, "old");
    SafeFileWriter w(bakTarget, {.keepBackup = true});
    w.write(std::string_view("new"));
    w.commit();
    EXPECT_EQ(kq::test::readFile(bakTarget), "new");
}

TEST_F(SafeFileWriterTest, DroppedWriterLeavesNothing)
{
    put(target, "old");
    {
        SafeFileWriter w(target);
        w.write(std::string_view("partial"));
    }
    EXPECT_EQ(kq::test::readFile(target), "old");
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(SafeFileWriterTest, EveryInjectedFailureLeavesTargetAndBackupAsTheyWere)
{
    struct Case {
        const char* name;
        SafeFileFaults faults;
        bool keepBackup;
    };
    // Numbers in failWrite and failRead pick which call fails, counted from 1. The rename failure
    // is run with and without a backup, because with one the old file has already been dealt with
    // when the last step fails.
    const Case cases[] = {
        {"create (a folder that refuses new files)", {.failCreate = true}, false},
        {"first write", {.failWrite = 1}, false},
        {"third write", {.failWrite = 3}, true},
        {"read while copying", {.failRead = 2}, true},
        {"sync", {.failSync = true}, false},
        {"backup rename", {.failBackup = true}, true},
        {"rename", {.failRename = true}, false},
        {"rename after backup", {.failRename = true}, true},
    };
    // A source bigger than one copy piece, so the second read is reached.
    const std::string source(200 * 1024, 's');
    put(dir / "source.bin", source);
    // The length is given because the text holds a zero byte: 14 + 1 + 11 = 26. Without it the
    // string would end after the first 14 bytes.
    const std::string original("original bytes\0with a zero", 26);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written afresh for each case, so damage done by one case can't show up in
        // the next.
        put(target, original);
        put(dir / "book.bak", "previous backup");
        SafeFileFaultInjection inject(c.faults);
        // The writer lives inside the block, so unwinding has destroyed it before the folder is
        // counted below.
        EXPECT_THROW(
            {
                SafeFileWriter w(target, {.keepBackup = c.keepBackup});
                w.write(std::string_view("header"));
                w.write(std::string_view("more"));
                ReadOnlyFile in(dir / "source.bin");
                w.copyFrom(in, 0, in.size());
                w.write(std::string_view("tail"));
                w.commit();
            },
            FileError);
        EXPECT_EQ(kq::test::readFile(target), original);
        EXPECT_EQ(kq::test::readFile(dir / "book.bak"), "previous backup");
        EXPECT_EQ(filesInFolder(), 3u); // target, backup, source: no temporary left
    }
}

TEST_F(SafeFileWriterTest, CopyFromStreamsARangeAndRefusesAShortSource)
{
    put(dir / "source.bin", "0123456789");
    ReadOnlyFile in(dir / "source.bin");
    {
        SafeFileWriter w(target);
        // Offset 3, length 4 takes the digits 3 to 6.
        w.copyFrom(in, 3, 4);
        w.commit();
    }
    EXPECT_EQ(kq::test::readFile(target), "3456");
    SafeFileWriter w(target);
    // The range 8 to 13 runs past the 10 bytes of the source. The writer is still alive at the
    // next check, which shows the target unchanged by a copy that failed part way.
    EXPECT_THROW(w.copyFrom(in, 8, 5), FileError);
    EXPECT_EQ(kq::test::readFile(target), "3456");
}

TEST_F(SafeFileWriterTest, ReadOnlyFileOpensRegularFilesOnly)
{
    put(target, "abc");
    ReadOnlyFile f;
    EXPECT_TRUE(f.open(target));
    EXPECT_EQ(f.size(), 3u);
    std::uint8_t buf[2];
    // Two bytes from offset 1 are "bc" and end exactly at the file's end. From offset 2 only one
    // is left, and a short read counts as failure.
    EXPECT_TRUE(f.readAt(1, buf));
    EXPECT_EQ(buf[0], 'b');
    EXPECT_FALSE(f.readAt(2, buf)); // one byte short
    EXPECT_FALSE(f.open(dir));
    // A plain blocking open of a pipe for reading waits until someone opens it for writing, which
    // nobody does here.
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(f.open(fifo)); // and does not block
    EXPECT_FALSE(f.open(dir / "missing"));
    EXPECT_THROW(ReadOnlyFile(dir / "missing"), FileError);
}

TEST_F(SafeFileWriterTest, SameFileFollowsIdentityNotSpelling)
{
    put(target, "x");
    fs::create_symlink(target, dir / "link.xbk");
    EXPECT_TRUE(sameFile(target, dir / "link.xbk"));
    EXPECT_TRUE(sameFile(target, dir / "." / "book.xbk"));
    // Needs a file system that tells upper from lower case; elsewhere this would write to the
    // target itself.
    put(dir / "BOOK.xbk", "x");
    EXPECT_FALSE(sameFile(target, dir / "BOOK.xbk"));
    EXPECT_FALSE(sameFile(target, dir / "missing"));
}

} // namespace
} // namespace kq

namespace kq {
namespace {

TEST_F(SafeFileWriterTest, LongestNamesCanBeSaved)
{
    const fs::path longest = dir / (std::string(251, 'n') + ".xbk"); // 255 bytes, the most a name may have
    SafeFileWriter out(longest, {.keepBackup = true, .createFolder = true});
    // A side name built by adding to the target's name would pass 255 bytes, so it has to stay
    // short whatever the target is called.
    EXPECT_LT(out.tempPath().filename().string().size(), 40u);
    out.write(std::string_view("nuovo"));
    out.commit();
    EXPECT_EQ(kq::test::readFile(longest), "nuovo");
    // The first save found no old file. This one does, so the backup path is taken with a name of
    // full length too.
    SafeFileWriter again(longest, {.keepBackup = true, .createFolder = true});
    again.write(std::string_view("ancora"));
    again.commit();
    EXPECT_EQ(kq::test::readFile(longest), "ancora");
}

// A file whose lock another open description holds, as a running save holds its own.
struct HeldFile {
    // flock locks belong to the open file description, not the process, so a second open of the
    // file in this same process meets the lock as a stranger would. LOCK_NB makes a lock already
    // taken fail the test instead of hanging it.
    explicit HeldFile(const fs::path& p) : fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the only descriptor also drops the lock. Copies are barred because two owners would
    // close the same number twice.
    ~HeldFile() { ::close(fd); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    int fd;
};

// Gives a process number that was real but has ended. The child is waited for, since an unreaped
// one would still count as existing, and it leaves by _exit so that it runs none of the test
// program's exit handlers.
pid_t endedProcess()
{
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    return ended;
}

TEST_F(SafeFileWriterTest, LeftoversOfKilledSavesGoWithTheNextSave)
{
    put(target, "vecchio");
    std::string live;
    {
        // The writer is opened only to learn the name pattern for this target; dropped without
        // commit, it takes its file along. Cutting after the first '-' leaves the part shared by
        // all saves of the target.
        SafeFileWriter probe(target);
        live = probe.tempPath().filename().string(); // ".kq<hash>-<our pid>-<random>.tmp"
    }
    const std::string prefix = live.substr(0, live.find('-') + 1);
    const fs::path killed = dir / (prefix + std::to_string(endedProcess()) + "-zzzzzzzz.tmp");
    // A killed program's number taken again by a live one (here: ours).
    const fs::path reused = dir / (prefix + std::to_string(::getpid()) + "-xxxxxxxx.tmp");
    const fs::path killedBackup = dir / (prefix + std::to_string(::getpid()) + "-wwwwwwww.bak.tmp");
    // A save under way in a live program, whatever number its name carries
    // (another machine's or container's means nothing here).
    const fs::path running = dir / (prefix + std::to_string(::getpid()) + "-yyyyyyyy.tmp");
    // The backup shares this stem with a side file that is locked below, though it isn't locked
    // itself. killedBackup has no such partner and must go.
    const std::string elsewhere = prefix + std::to_string(endedProcess()) + "-vvvvvvvv";
    const fs::path runningElsewhere = dir / (elsewhere + ".tmp");
    const fs::path runningBackup = dir / (elsewhere + ".bak.tmp");
    // A save that has only just made its file: nothing written, lock not yet taken.
    const fs::path starting = dir / (prefix + std::to_string(endedProcess()) + "-uuuuuuuu.tmp");
    const fs::path older = dir / ("." + target.filename().string() + ".ab12cd34.tmp");
    const fs::path other = dir / ".altro.xbk.ab12cd34.tmp";
    const fs::path otherProgram = dir / ".kqfoo.tmp";
    for (const fs::path& p : {killed, reused, killedBackup, running, runningElsewhere, older, other, otherProgram})
        put(p, "parziale");
    put(runningBackup, "vecchio");
    // Like killed it has an ended process number and no lock; being empty is what spares it.
    put(starting, "");
    // Both locks are declared before the writer and last to the end of the test, so they are held
    // throughout its commit.
    const HeldFile hold(running);
    const HeldFile holdElsewhere(runningElsewhere);
    SafeFileWriter out(target);
    out.write(std::string_view("nuovo"));
    out.commit();
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_FALSE(fs::exists(killedBackup));
    EXPECT_FALSE(fs::exists(older));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(runningElsewhere));
    EXPECT_TRUE(fs::exists(runningBackup)); // its save still holds its new file
    EXPECT_TRUE(fs::exists(starting));
    EXPECT_TRUE(fs::exists(other));        // another document's
    EXPECT_TRUE(fs::exists(otherProgram)); // not a name a save makes
}

TEST_F(SafeFileWriterTest, ASaveKilledPartWayIsClearedByTheNextOne)
{
    put(target, "vecchio");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(ready[0]);
        SafeFileWriter out(target, SafeFileWriter::Options{.keepBackup = true});
        // 3 MiB, then a flush, so the side file holds data and can't pass for a save that has only
        // just started.
        out.write(std::string(3 << 20, 'x'));
        out.flush();
        const char done = 1;
        (void)!::write(ready[1], &done, 1);
        ::pause(); // killed here, in the middle of its save
        ::_exit(1);
    }
    ::close(ready[1]);
    char done = 0;
    // Waits until the child has flushed. The parent has closed its own write end, so if the child
    // dies early the read returns 0 and the test fails instead of waiting for ever.
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    const auto sideFiles = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with(".kq"))
                found.push_back(entry.path());
        return found;
    };
    ASSERT_EQ(sideFiles().size(), 1u);
    {
        // While it runs, another save leaves its file alone.
        SafeFileWriter other(target);
        other.write(std::string_view("altro"));
        other.commit();
        EXPECT_EQ(sideFiles().size(), 1u);
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    // SIGKILL runs no destructor, so the file stays. Waiting for the child first makes sure its
    // descriptors, and with them any lock, are gone before the next save looks.
    ASSERT_EQ(sideFiles().size(), 1u) << "a killed save leaves its file";
    SafeFileWriter next(target);
    next.write(std::string_view("nuovo"));
    next.commit();
    EXPECT_TRUE(sideFiles().empty());
    EXPECT_EQ(kq::test::readFile(target), "nuovo");
}

} // namespace
} // namespace kq
