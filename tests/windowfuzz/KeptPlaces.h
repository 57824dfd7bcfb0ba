#pragma once
// The input may rename the book, or a folder on its way, in a dialog's
// folder tree or file list: the user's right, but the run checks the book
// where it put it. The names the input changed are put back, and said.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kq::test {

class KeptPlaces {
public:
    // The file and every folder above it, as they are now.
    void keep(const std::filesystem::path& file);
    // Each of them gone from its name is found by its identity beside it
    // and renamed back, from the top down; a folder whose old name a save
    // made anew exchanges names with it. One line per name put back.
    std::vector<std::string> putBack() const;

private:
    struct Place {
        std::filesystem::path path;
        dev_t device = 0;
        ino_t node = 0;
    };
    std::vector<Place> m_places; // the topmost first
};

} // namespace kq::test
