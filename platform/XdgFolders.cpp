#include "platform/XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kq {

namespace {

std::filesystem::path home()
{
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

} // namespace

std::filesystem::path XdgDataHome() { return fromEnv("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path XdgConfigHome() { return fromEnv("XDG_CONFIG_HOME", ".config"); }

} // namespace kq
