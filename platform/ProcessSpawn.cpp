/*
 * Starts programs directly from an argument list, so no shell interprets the arguments. Both
 * public functions go through spawn and differ in the SpawnWay they pass: SpawnProgram hands back
 * the running child's id, while RunProgramToEnd waits and turns the exit status into a bool.
 */
#include "platform/ProcessSpawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace kq {

namespace {

struct SpawnWay {
    std::string folder;
    bool ownSession = true;
    bool discardOutput = false;
};

pid_t spawn(const std::vector<std::string>& argv, const SpawnWay& way)
{
    if (argv.empty() || argv.front().empty())
        return -1;
    // posix_spawnp wants writable char pointers, so args points into this copy, which must stay
    // unchanged until the call returns.
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy)
        args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (way.discardOutput)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!way.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, way.folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (way.ownSession)
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number instead of setting errno, and pid means nothing after
    // a failure.
    return spawned == 0 ? pid : -1;
}

} // namespace

pid_t SpawnProgram(const std::vector<std::string>& argv, const std::string& folder)
{
    return spawn(argv, {.folder = folder, .ownSession = true, .discardOutput = false});
}

bool RunProgramToEnd(const std::vector<std::string>& argv)
{
    const pid_t pid = spawn(argv, {.folder = {}, .ownSession = false, .discardOutput = true});
    if (pid < 0)
        return false;
    int status = 0;
    // A signal can interrupt the wait, which then starts again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace kq
