/*
 * Checks message boxes that need no screen, the deleting, copying and measuring of files, and the
 * private temporary folder with its clean-up. Box tests queue answers in a recorder and then
 * compare the requests it has logged. File tests work on real files below the fixture's temporary
 * folder, and those about GetTempDir point TMPDIR there first, so nothing outside is touched. Two
 * tests fork: one to run without root's rights, one to obtain the id of a process that has ended.
 */
#include "model/MessageBoxRecorder.h"
#include "model/uMsgDir.h"

#include "tests/support/TempConfig.h"

#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kq {
namespace {

namespace fs = std::filesystem;

void writeFileUMsgDir(const fs::path& path, const std::string& bytes = "data")
{
    // Creates the parent folders too, so a test can name a deep path directly. The stream is a
    // temporary and closes at the end of its statement, so the bytes are on file when the function
    // returns.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// --- message boxes ---

TEST(MessageBoxes, CaptionsIconsButtonsAndAnswers)
{
    MessageBoxRecorder boxes;
    boxes.SetQuestionCaption("Quorin");
    // Answers are used up in order, by questions only; the three Show calls in between take none.
    // Once the queue is empty a question gets Cancel, or No where there is no Cancel, and is
    // counted as unscripted.
    boxes.answer(kIdYes);
    boxes.answer(kIdCancel);

    boxes.ShowInfo("info");
    boxes.ShowWarning("careful");
    boxes.ShowError("line 1\r\nline 2");
    EXPECT_EQ(boxes.AskYesNo("sure?"), kIdYes);
    EXPECT_EQ(boxes.AskYesNoCancel("save?"), kIdCancel);
    EXPECT_EQ(boxes.AskYesNoCancel("again?"), kIdCancel); // unscripted
    EXPECT_EQ(boxes.AskYesNo("and?"), kIdNo);

    struct Expected { const char* caption; const char* text; MessageIcon icon; MessageButtons buttons; };
    const Expected expected[] = {
        {"Informazione", "info", MessageIcon::Information, MessageButtons::Ok},
        {"Attenzione!", "careful", MessageIcon::Warning, MessageButtons::Ok},
        {"Errore!", "line 1\r\nline 2", MessageIcon::Error, MessageButtons::Ok},
        {"Quorin", "sure?", MessageIcon::Question, MessageButtons::YesNo},
        {"Quorin", "save?", MessageIcon::Question, MessageButtons::YesNoCancel},
        {"Quorin", "again?", MessageIcon::Question, MessageButtons::YesNoCancel},
        {"Quorin", "and?", MessageIcon::Question, MessageButtons::YesNo},
    };
    // Must stop the test on a mismatch, because the loop below indexes the calls by the number of
    // expected rows.
    ASSERT_EQ(boxes.calls().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const MessageRequest& r = boxes.calls()[i];
        EXPECT_EQ(r.caption, expected[i].caption) << i;
        EXPECT_EQ(r.text, expected[i].text) << i;
        EXPECT_EQ(r.icon, expected[i].icon) << i;
        EXPECT_EQ(r.buttons, expected[i].buttons) << i;
    }
    EXPECT_EQ(boxes.unscripted(), 2);
}

TEST(MessageBoxes, QuestionBeforeTheCaptionIsSetHasAnEmptyCaption)
{
    MessageBoxRecorder boxes;
    boxes.AskYesNo("q");
    EXPECT_EQ(boxes.calls().at(0).caption, "");
}

TEST(MessageBoxes, BoxesWithoutAScreenChangeNothing)
{
    StderrMessageBoxes onStderr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(onStderr.AskYesNo("nobody answers"), kIdNo);
    EXPECT_EQ(onStderr.AskYesNoCancel("nobody answers"), kIdCancel);
    // Fetching the captured text also ends the capture, which has to happen before the next one
    // can start.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nobody answers"), std::string::npos);

    SilentMessageBoxes silent;
    testing::internal::CaptureStderr();
    silent.ShowError("quiet");
    EXPECT_EQ(silent.AskYesNoCancel("quiet"), kIdCancel);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// --- deleting folders ---

class Files : public ::testing::Test {
protected:
    test::TempFolder temp;
    // The fixture is built anew for each test, so names such as "tree" can be reused without
    // clashes.
    fs::path at(const std::string& relative) const { return temp.path() / relative; }
};

// Holds what a deletion could easily miss: hidden files, nested folders and a folder with nothing
// in it.
void makeTree(const fs::path& top)
{
    writeFileUMsgDir(top / "a.txt");
    writeFileUMsgDir(top / ".hidden");
    writeFileUMsgDir(top / "sub" / "b.txt");
    writeFileUMsgDir(top / "sub" / "deeper" / ".c");
    fs::create_directories(top / "empty");
}

TEST_F(Files, DeleteDirTreeWithAndWithoutTrailingSlash)
{
    // The tree is built again in each round, since the round before has deleted it.
    for (const std::string suffix : {"", "/", "//"}) {
        makeTree(at("tree"));
        DeleteDirTree(at("tree").string() + suffix);
        EXPECT_FALSE(fs::exists(at("tree"))) << suffix;
    }
    DeleteDirTree(at("missing").string()); // nothing there: nothing happens
}

TEST_F(Files, DeleteDirTreeOnEmptyPathDoesNothing)
{
    writeFileUMsgDir(at("cwd/keep.txt"));
    const fs::path old = fs::current_path();
    // An empty path could be taken for the current folder, so the test moves into one that holds a
    // file. The working folder belongs to the whole process and is put back before the checks.
    fs::current_path(at("cwd"));
    DeleteDirTree("");
    DeleteDirFiles("");
    fs::current_path(old);
    EXPECT_TRUE(fs::exists(at("cwd/keep.txt")));
}

TEST_F(Files, DeleteDirTreeNeverFollowsLinksOutOfTheTree)
{
    writeFileUMsgDir(at("outside/precious.txt"));
    makeTree(at("tree"));
    // Three kinds of link are placed in the tree, to a folder, to a file and to nothing; each must
    // go without its target being touched.
    fs::create_directory_symlink(at("outside"), at("tree/sub/to-outside"));
    fs::create_symlink(at("outside/precious.txt"), at("tree/file-link"));
    fs::create_symlink(at("nowhere"), at("tree/dangling"));
    fs::create_directory_symlink(at("outside"), at("link-to-outside"));

    DeleteDirTree(at("tree").string());
    // symlink_status looks at the link itself. Plain fs::exists(path) follows links and would
    // report a dangling one as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(at("tree"))));
    EXPECT_TRUE(fs::exists(at("outside/precious.txt")));

    // Given a link itself, only the link goes.
    DeleteDirTree(at("link-to-outside").string() + "/");
    // A trailing slash normally makes the system resolve a link to its target, so this also shows
    // that the link itself was addressed in spite of the slash.
    EXPECT_FALSE(fs::exists(fs::symlink_status(at("link-to-outside"))));
    EXPECT_TRUE(fs::exists(at("outside/precious.txt")));
}

// Runs body as a user without special rights (root ignores permissions).
template <typename Body>
void unprivileged(const fs::path& top, Body body)
{
    // An ordinary user is already bound by permissions, so body can run in this process.
    if (::geteuid() != 0) {
        body();
        return;
    }
    ::chmod(top.parent_path().c_str(), 0711);
    // The other user does not own these folders and needs write permission on a folder to delete
    // its entries. "locked" is left out because its mode is what the test is about.
    for (const auto& entry : fs::recursive_directory_iterator(top))
        if (entry.is_directory() && entry.path().filename() != "locked")
            ::chmod(entry.path().c_str(), 0777);
    ::chmod(top.c_str(), 0777);
    // Rights are given up in a child because they cannot be regained, and the test process still
    // needs its own.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first: after setuid the process may no longer change it. Exit code 2
        // tells the parent that the rights could not be dropped.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        // The child must leave through _exit, which skips destructors and exit handlers; these
        // belong to the parent, which still uses the same files. An expectation failing inside
        // body would not reach the parent, so results are checked after the call.
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(Files, WhatCannotBeDeletedStaysWithItsFolders)
{
    makeTree(at("tree"));
    // The file has to be written before the folder is closed. Mode 0555 allows listing and
    // entering but no change, so stuck.txt cannot be removed.
    writeFileUMsgDir(at("tree/sub/locked/stuck.txt"));
    ::chmod(at("tree/sub/locked").c_str(), 0555);

    unprivileged(at("tree"), [&] { DeleteDirTree(at("tree").string()); });

    // One failure must not end the sweep: only stuck.txt and the folders leading to it remain, and
    // the rest is gone.
    EXPECT_TRUE(fs::exists(at("tree/sub/locked/stuck.txt")));
    EXPECT_FALSE(fs::exists(at("tree/a.txt")));
    EXPECT_FALSE(fs::exists(at("tree/.hidden")));
    EXPECT_FALSE(fs::exists(at("tree/sub/b.txt")));
    EXPECT_FALSE(fs::exists(at("tree/sub/deeper")));
    EXPECT_FALSE(fs::exists(at("tree/empty")));
}

TEST_F(Files, DeleteDirFilesKeepsFoldersAndWhatTheyHold)
{
    makeTree(at("tree"));
    writeFileUMsgDir(at("outside/precious.txt"));
    fs::create_directory_symlink(at("outside"), at("tree/dir-link"));
    DeleteDirFiles(at("tree").string() + "/");
    EXPECT_FALSE(fs::exists(at("tree/a.txt")));
    EXPECT_FALSE(fs::exists(at("tree/.hidden")));
    // A link to a folder counts as an entry to delete, unlike a real folder, and what it points to
    // stays.
    EXPECT_FALSE(fs::exists(fs::symlink_status(at("tree/dir-link"))));
    EXPECT_TRUE(fs::exists(at("tree/sub/b.txt")));
    EXPECT_TRUE(fs::exists(at("tree/empty")));
    EXPECT_TRUE(fs::exists(at("outside/precious.txt")));
}

// --- copying and measuring ---

TEST_F(Files, CopyFileOver)
{
    writeFileUMsgDir(at("src.bin"), "new content");
    writeFileUMsgDir(at("dst.bin"), "old");
    EXPECT_TRUE(CopyFileOver(at("src.bin").string(), at("dst.bin").string()));
    // "new content" has 11 bytes, so the old 3 were replaced.
    EXPECT_EQ(FileSizeByName(at("dst.bin").string()), 11);
    EXPECT_FALSE(CopyFileOver(at("none.bin").string(), at("dst.bin").string()));
    EXPECT_FALSE(CopyFileOver(at("src.bin").string(), at("no/folder/x.bin").string()));
    // Source and target are the same file here. Opening it for writing would empty it before it is
    // read, hence the refusal and the check that all 11 bytes are still there.
    EXPECT_FALSE(CopyFileOver(at("src.bin").string(), at("src.bin").string()));
    EXPECT_EQ(FileSizeByName(at("src.bin").string()), 11);
}

TEST_F(Files, FileSizeByName)
{
    writeFileUMsgDir(at("d/b.txt"), "12345");
    writeFileUMsgDir(at("d/a.txt"), "123");
    writeFileUMsgDir(at("d/empty.dat"), "");
    writeFileUMsgDir(at("d/README"), "1234567");
    fs::create_directories(at("d/folder.txt.d"));

    struct Case { const char* pattern; std::int64_t size; };
    const Case cases[] = {
        {"d/b.txt", 5}, {"d/*.txt", 3}, {"d/?.txt", 3}, {"d/b*", 5}, {"d/*.dat", 0},
        {"d/READ*.*", 7}, {"d/*.none", 0}, {"d/missing.txt", 0}, {"d/folder.txt.d", 0}, {"nofolder/*", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSizeByName(at(c.pattern).string()), c.size) << c.pattern;
    EXPECT_EQ(FileSizeByName(""), 0);
}

// --- folders of the system ---

TEST_F(Files, TempDirIsPrivateAndCreated)
{
    // None of these folders exists yet, so GetTempDir has to create the whole path.
    test::ScopedEnv tmp("TMPDIR", at("not/yet/there").string());
    const std::string dir = GetTempDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // The path ends in a slash, so the first parent_path() removes only that and the second
    // removes the folder name.
    EXPECT_EQ(fs::path(dir).parent_path().parent_path(), at("not/yet/there"));
    struct stat st{};
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask 077 covers the permissions of the group and of all others; none may be set.
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(GetTempDir(), dir);
}

TEST_F(Files, TempDirIsNotTakenOverByALink)
{
    fs::create_directories(at("shared"));
    fs::create_directories(at("attacker"));
    // This is the name GetTempDir tries first for the current user. With a link in its place, the
    // folder returned must still lie in "shared", and nothing may be put into the link's target.
    fs::create_directory_symlink(at("attacker"), at("shared/kq-" + std::to_string(::geteuid())));
    test::ScopedEnv tmp("TMPDIR", at("shared").string());
    const std::string dir = GetTempDir();
    EXPECT_EQ(fs::path(dir).parent_path().parent_path(), at("shared"));
    struct stat st{};
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(fs::is_empty(at("attacker")));
}

TEST_F(Files, TempDirOfAnotherUserIsNeverUsed)
{
    const fs::path own = at("shared/kq-" + std::to_string(::geteuid()));
    fs::create_directories(own);
    // Only root can give a folder away, so each kind of user tests a different half of the rule: a
    // folder owned by someone else is passed over, while one's own with open permissions is
    // tightened.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0); // another user's
    } else {
        fs::permissions(own, fs::perms::all); // ours, but open to everybody: made private
    }
    test::ScopedEnv tmp("TMPDIR", at("shared").string());
    const std::string dir = GetTempDir();
    struct stat st{};
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 077, 0u);
    if (::geteuid() == 0) {
        EXPECT_NE(fs::path(dir).parent_path(), own);
    }
}

TEST_F(Files, NoPrivateTempDirIsAnError)
{
    writeFileUMsgDir(at("plain"));
    test::ScopedEnv tmp("TMPDIR", at("plain").string()); // nothing can be made below a file
    // The failure comes from the path and not from permissions, so the test works for root too.
    // Callers get an exception, not an empty path.
    EXPECT_THROW(GetTempDir(), TempFolderError);
}

TEST_F(Files, TempFoldersOfEndedProgramsAreRemovedAtStart)
{
    // A child that ends at once provides a process id that is no longer in use. It must also be
    // waited for, because until then it remains as a zombie and its id still exists.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    test::ScopedEnv tmp("TMPDIR", at("t").string());
    const std::string own = GetTempDir(); // t/kq-<uid>/
    // The process id is part of the folder name and tells whether the owner still runs. Fresh
    // folders lie directly in TMPDIR and document folders inside the user's own one, so both
    // places need a stale and a live example.
    const fs::path staleFresh = at("t/" + FreshTempFolderPrefix(ended) + "abc123");
    const fs::path liveFresh = at("t/" + FreshTempFolderPrefix(::getpid()) + "abc123");
    const fs::path staleDocument = fs::path(own) / (DocumentTempFolderPrefix(ended) + "abc123");
    const fs::path liveDocument = fs::path(own) / (DocumentTempFolderPrefix(::getpid()) + "abc123");
    for (const fs::path& folder : {staleFresh, liveFresh, staleDocument, liveDocument}) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        writeFileUMsgDir(folder / "immagine.gif");
    }
    // Folders of the running process must survive together with their files, since they may be in
    // use.
    RemoveStaleTempFolders();
    EXPECT_FALSE(fs::exists(staleFresh));
    EXPECT_FALSE(fs::exists(staleDocument));
    EXPECT_TRUE(fs::exists(liveFresh / "immagine.gif"));
    EXPECT_TRUE(fs::exists(liveDocument / "immagine.gif"));
}

TEST(ProgramsFolder, FollowsXdgDataHome)
{
    {
        // The trailing slash must not be doubled in the result. The braces end this setting before
        // the next one begins.
        test::ScopedEnv data("XDG_DATA_HOME", "/data/home/");
        EXPECT_EQ(GetProgramsFolder(), "/data/home/applications");
    }
    // An empty variable counts as not set, so the path is built from HOME.
    test::ScopedEnv none("XDG_DATA_HOME", "");
    test::ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(GetProgramsFolder(), "/home/someone/.local/share/applications");
}

} // namespace
} // namespace kq
