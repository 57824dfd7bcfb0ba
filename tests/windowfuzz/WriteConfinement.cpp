/*
 * Builds a Landlock rule set in step with the kernel's ABI and then binds the calling thread to
 * it. Rights named as handled are denied everywhere except where a rule grants them, so each right
 * is first handled and then allowed for the folder, for /dev or for a few programs. Nothing is
 * restricted until the last call succeeds, and every earlier failure returns with a reason.
 */
#include "tests/windowfuzz/WriteConfinement.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kq::test {

namespace {

// Spelled out here: the system's header may be older than its kernel.
struct RulesetAttr {
    // The kernel reads this memory directly, so the order and width of the fields must stay.
    __u64 handledFs = 0;
    __u64 handledNet = 0;
};
constexpr __u64 kTruncate = 1ull << 14;  // ABI 3
constexpr __u64 kBindTcp = 1ull << 0;    // ABI 4
constexpr __u64 kConnectTcp = 1ull << 1; // ABI 4

// Reading is left out, so files stay readable everywhere. These rights all belong to ABI 1; later
// ones are added by version, because a kernel refuses a rule set with rights it doesn't know.
constexpr __u64 kWriteRights = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                               LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                               LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                               LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                               LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;

// Grants the rights on the path and all below it. False when the path doesn't exist or the kernel
// refuses the rule.
bool allow(int ruleset, const char* path, __u64 rights)
{
    const int fd = ::open(path, O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    landlock_path_beneath_attr rule = {};
    rule.allowed_access = rights;
    rule.parent_fd = fd;
    const long done = ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    ::close(fd);
    return done == 0;
}

} // namespace

bool ConfineToFolder(const std::filesystem::path& folder, std::string& reason)
{
    // With the version flag this call returns the ABI number and makes no rule set.
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) {
        reason = std::string("Landlock is not available: ") + std::strerror(errno);
        return false;
    }
    RulesetAttr attr;
    // Execute is handled here but not granted inside the folder, so a program written there can't
    // be started.
    attr.handledFs = kWriteRights | LANDLOCK_ACCESS_FS_EXECUTE;
    __u64 inside = kWriteRights;
    // Needed for renames and links from one directory to another; handled and granted, they work
    // between the folder's own subdirectories.
    if (abi >= 2) {
        attr.handledFs |= LANDLOCK_ACCESS_FS_REFER;
        inside |= LANDLOCK_ACCESS_FS_REFER;
    }
    if (abi >= 3) {
        attr.handledFs |= kTruncate;
        inside |= kTruncate;
    }
    // No rule allows a port: no connection leaves the run.
    if (abi >= 4)
        attr.handledNet = kBindTcp | kConnectTcp;
    // Before ABI 4 the structure ended after its first field, so 8 bytes are passed instead of 16.
    const std::size_t size = abi >= 4 ? sizeof attr : sizeof attr.handledFs;
    const int ruleset = int(::syscall(SYS_landlock_create_ruleset, &attr, size, 0));
    if (ruleset < 0) {
        reason = std::string("no Landlock rule set: ") + std::strerror(errno);
        return false;
    }
    bool ok = allow(ruleset, folder.c_str(), inside);
    // /dev/null and the terminal are written to.
    ok = ok && allow(ruleset, "/dev", LANDLOCK_ACCESS_FS_WRITE_FILE | (abi >= 3 ? kTruncate : 0));
    // The sanitizers' symbolizer, and the loader that starts it.
    for (const char* program : {"/usr/bin/addr2line", "/usr/bin/llvm-symbolizer", "/lib64/ld-linux-x86-64.so.2",
                                "/usr/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2"})
        allow(ruleset, program, LANDLOCK_ACCESS_FS_EXECUTE);
    // The results for the programs are ignored, since a system may lack some of them.
    // No-new-privileges must be set first: without it the kernel refuses the restriction to an
    // unprivileged process.
    if (!ok || ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0) {
        reason = std::string("Landlock refused the rules: ") + std::strerror(errno);
        ::close(ruleset);
        return false;
    }
    ::close(ruleset);
    // The restriction outlives the closed descriptor and can't be lifted again.
    return true;
}

} // namespace kq::test
