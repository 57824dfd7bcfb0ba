// Whole-file reads refuse what is no plain file at once: a pipe would wait
// for a writer forever, a device never ends.
#include "platform/FileBytes.h"
#include "tests/support/TempConfig.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(FileBytes, OnlyAPlainFileIsRead)
{
    kq::test::TempFolder work;
    const fs::path pipe = work.path() / "lista.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", work.path() / "zero.txt");
    fs::create_directory(work.path() / "cartella.txt");
    const auto start = std::chrono::steady_clock::now();
    for (const char* name : {"lista.txt", "zero.txt", "cartella.txt", "manca.txt"})
        EXPECT_THROW(kq::readFileBytes(work.path() / name), kq::FileError) << name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    std::ofstream(work.path() / "testo.txt", std::ios::binary) << "riga";
    fs::create_symlink("testo.txt", work.path() / "collegato.txt");
    for (const char* name : {"testo.txt", "collegato.txt"})
        EXPECT_EQ(kq::readFileBytes(work.path() / name), (std::vector<std::uint8_t>{'r', 'i', 'g', 'a'})) << name;
}

} // namespace
