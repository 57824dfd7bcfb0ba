#pragma once
// Both programs ask for the user's data while no name is stored; tests about
// something else start with one stored, in the current settings folder or
// in the one a started program will use.

#include "model/u3UtilsOptions.h"
#include "tests/support/TempConfig.h"

#include <filesystem>

namespace kq::test {

inline void StoreUserName()
{
    for (const char* key : {"\\SOFTWARE\\KQ\\Quorin_\\reg\\", "\\SOFTWARE\\KQ\\Velmar_\\reg\\"})
        WriteRegString(key, "nome", "PROVA");
    MarkPresentationShown();
}

inline void ClearUserName()
{
    for (const char* key : {"\\SOFTWARE\\KQ\\Quorin_\\reg\\", "\\SOFTWARE\\KQ\\Velmar_\\reg\\"})
        WriteRegString(key, "nome", "");
}

inline void StoreUserName(const std::filesystem::path& configRoot)
{
    ScopedEnv root("KQ_CONFIG_ROOT", configRoot.string());
    StoreUserName();
}

// A fixture member placed after its TempConfig: the name is stored there.
struct StoredUserName {
    StoredUserName() { StoreUserName(); }
};

} // namespace kq::test
