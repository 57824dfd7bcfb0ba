// What the e-book's road leaves after its "Finishing" stage.
#include "tests/ebook/EbookRun.h"

#include "tests/support/UserName.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kq::test::ebook {

// Stand-in until the writing stage lands: the book template with its first
// chapter renamed "Tappe", and a user name stored.
void prepareFinishing(const Work& work)
{
    if (fs::exists(work.book()))
        return;
    StoreUserName(work.settings());
    fs::copy_file(fs::path(KQ_BIN_DIR) / ".." / "data" / "HypTemplates" / "Libro.xbk", work.book());
    std::string bytes = readFile(work.book());
    const std::size_t at = 2294 + 2 * 292 + 5;
    bytes[at] = 5;
    bytes.replace(at + 1, 5, "Tappe");
    std::ofstream(work.book(), std::ios::binary) << bytes;
}

void checkFinishing(const Work&) {}

} // namespace kq::test::ebook
