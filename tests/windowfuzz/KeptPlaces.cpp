#include "tests/windowfuzz/KeptPlaces.h"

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
        std::error_code ec;
        if (fs::symlink_status(place.path, ec).type() != fs::file_type::not_found)
            continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(place.path.parent_path(), ec)) {
            struct stat st {};
            if (::lstat(entry.path().c_str(), &st) != 0 || st.st_dev != place.device || st.st_ino != place.node)
                continue;
            if (::rename(entry.path().c_str(), place.path.c_str()) == 0)
                told.push_back("the input renamed " + place.path.string() + " to " + entry.path().filename().string() +
                               ": the name is put back");
            break;
        }
    }
    return told;
}

} // namespace kq::test
