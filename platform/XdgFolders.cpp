/*
 * Works out the user's folders from environment variables, falling back to fixed defaults. Single
 * folders fall back to a path under the home folder, lists to a colon-separated default that goes
 * through the same splitting.
 */
#include "platform/XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace kq {

namespace {

std::filesystem::path home()
{
    // A relative or empty HOME is ignored, and the password entry is asked instead.
    if (const char* h = std::getenv("HOME"); h && *h == '/')
        return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

std::filesystem::path fromEnv(const char* name, const char* fallback)
{
    if (const char* value = std::getenv(name); value && *value == '/')
        return value;
    return home() / fallback;
}

// A ':' list of absolute folders; the fallback when none is set.
std::vector<std::filesystem::path> listFromEnv(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    std::string_view list = value && *value ? value : fallback;
    std::vector<std::filesystem::path> folders;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view folder = list.substr(0, colon);
        // Empty items are dropped, so "/a::/b" gives two folders.
        if (!folder.empty())
            folders.emplace_back(folder);
        // The last item needs its own case: npos + 1 wraps to 0, which would start the list again
        // and never end.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return folders;
}

} // namespace

std::filesystem::path XdgDataHome() { return fromEnv("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path XdgConfigHome() { return fromEnv("XDG_CONFIG_HOME", ".config"); }
std::vector<std::filesystem::path> XdgDataDirs() { return listFromEnv("XDG_DATA_DIRS", "/usr/local/share:/usr/share"); }
std::vector<std::filesystem::path> XdgConfigDirs() { return listFromEnv("XDG_CONFIG_DIRS", "/etc/xdg"); }

} // namespace kq
