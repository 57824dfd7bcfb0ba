#include "tests/windowfuzz/KeptPlaces.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace kq::test {

namespace fs = std::filesystem;

void KeptPlaces::keep(const fs::path& file)
{
    m_places.clear();
    for (fs::path p = fs::absolute(file); p.has_relative_path(); p = p.parent_path()) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0)
            m_places.push_back({p, st.st_dev, st.st_ino});
    }
    std::reverse(m_places.begin(), m_places.end());
}

std::vector<std::string> KeptPlaces::putBack() const
{
    std::vector<std::string> told;
    for (const Place& place : m_places) {
        struct stat now {};
        const bool taken = ::lstat(place.path.c_str(), &now) == 0;
        if (taken && now.st_dev == place.device && now.st_ino == place.node)
            continue;
        // A saved file is a new one under the same name (its old self may
        // live on as the backup): only a folder made anew is exchanged.
        if (taken && !S_ISDIR(now.st_mode))
            continue;
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(place.path.parent_path(), ec)) {
            struct stat st {};
            if (::lstat(entry.path().c_str(), &st) != 0 || st.st_dev != place.device || st.st_ino != place.node)
                continue;
            if (taken && !S_ISDIR(st.st_mode))
                break;
            const std::string gave = entry.path().filename().string();
            if (!taken && ::rename(entry.path().c_str(), place.path.c_str()) == 0)
                told.push_back("the input renamed " + place.path.string() + " to " + gave + ": the name is put back");
            // A save into the old name made it anew: that one takes the name the input gave.
            else if (taken && ::renameat2(AT_FDCWD, entry.path().c_str(), AT_FDCWD, place.path.c_str(),
                                          RENAME_EXCHANGE) == 0)
                told.push_back("the input renamed " + place.path.string() + " to " + gave +
                               " and a save made the old name anew: the two names are exchanged");
            break;
        }
    }
    return told;
}

} // namespace kq::test
