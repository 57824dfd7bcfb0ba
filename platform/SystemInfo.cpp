/*
 * Keeps one process-wide set of figures, built on first use, which systemInfo() hands out by
 * reference and the override guard replaces and puts back.
 */
#include "platform/SystemInfo.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kq {

namespace {

std::string loginName()
{
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"))
        return user;
    return {};
}

SystemInfo& current()
{
    static SystemInfo info = [] {
        SystemInfo i;
        i.userName = loginName();
        return i;
    }();
    return info;
}

} // namespace

const SystemInfo& systemInfo()
{
    return current();
}

SystemInfoOverride::SystemInfoOverride(SystemInfo info)
    : m_previous(current())
{
    current() = std::move(info);
}

// Nested guards must end in reverse order, since each restores the copy it took.
SystemInfoOverride::~SystemInfoOverride()
{
    current() = m_previous;
}

} // namespace kq
