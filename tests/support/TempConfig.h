#pragma once
// A private settings folder for one test: KQ_CONFIG_ROOT points at a fresh
// temporary folder while the object lives, so tests never share a hive.

#include "platform/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <stdlib.h>

namespace kq::test {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kqtest-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        // Tests may leave folders without permissions behind.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The writer's first run ends in its modal guided presentation; settings
// made for a test count it as shown already.
inline void MarkPresentationShown()
{
    RegKey::create(RegRoot::CurrentUser, "\\SOFTWARE\\KQ\\Quorin_\\options\\").writeString("demoShown", "1");
}

class TempConfig {
public:
    // Nothing: the hives are left unmade (tests of the registry itself).
    enum class Seed { FirstRunDone, Nothing };
    explicit TempConfig(Seed seed = Seed::FirstRunDone) : m_env("KQ_CONFIG_ROOT", (m_folder.path() / "KQ").string())
    {
        if (seed == Seed::FirstRunDone)
            MarkPresentationShown();
    }
    std::filesystem::path root() const { return m_folder.path() / "KQ"; }
    const std::filesystem::path& folder() const { return m_folder.path(); }

private:
    TempFolder m_folder;
    ScopedEnv m_env;
};

} // namespace kq::test
