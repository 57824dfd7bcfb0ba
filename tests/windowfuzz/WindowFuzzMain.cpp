// The random-input runs' program: the cases run in a child process confined
// to a folder of its own, which the parent removes afterwards; the child
// dies with the parent, so a time-out that kills the parent ends both.
#include "tests/windowfuzz/InputLog.h"
#include "tests/windowfuzz/WriteConfinement.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Everything the programs, Qt and the tests write goes below the folder.
void pointFoldersAt(const fs::path& folder)
{
    for (const char* sub : {"home", "config", "data", "cache", "run", "tmp"})
        fs::create_directories(folder / sub);
    fs::permissions(folder / "run", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("KQ_CONFIG_ROOT", (folder / "config" / "KQ").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    ::setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    ::setenv("TEST_TMPDIR", (folder / "tmp").c_str(), 1); // GoogleTest's captured output
    fs::current_path(folder / "home");
}

bool listingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0)
            return true;
    return false;
}

// The offscreen platform says at every window what it cannot do; the rest is printed.
void printMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (!text.startsWith(QLatin1String("This plugin does not support")))
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

int runCases(int argc, char** argv)
{
    qInstallMessageHandler(printMessage);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kq::test::InputLog::installFaultHandlers();
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (listingOnly(argc, argv))
        return RUN_ALL_TESTS();

    std::string pattern = (fs::temp_directory_path() / "kq-windowfuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    std::fflush(nullptr);
    // For a debugger: one process, whose folder stays behind.
    const pid_t child = qEnvironmentVariableIsSet("KQ_GUI_FUZZ_ONE_PROCESS") ? 0 : ::fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        if (!qEnvironmentVariableIsSet("KQ_GUI_FUZZ_ONE_PROCESS"))
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        pointFoldersAt(folder);
        std::string reason;
        if (!kq::test::ConfineToFolder(folder, reason)) {
            // Without the confinement random clicks could rename any file
            // the user may change: the run does not start.
            std::printf("[  SKIPPED ] random input needs write confinement: %s\n", reason.c_str());
            return 0;
        }
        return runCases(argc, argv);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "the run ended on signal %d\n", WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
