// The zip writer on libzip: entries in order, deflated, with their mode;
// progress once as a total and then per 32 KiB; a stop leaves no archive.
#include "platform/ZipWriter.h"
#include "tests/support/TempConfig.h"
#include "tests/support/FileText.h"

#include <zip.h>

#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class ZipWriter : public testing::Test {
protected:
    ZipWriter()
    {
        // The fixed seed gives the same 100000 bytes on each run. Noise hardly shrinks when
        // deflated, while the 20000 equal letters of the other file shrink to very little.
        std::mt19937 random(7);
        std::string noise(100000, '\0');
        for (char& c : noise)
            c = char(random());
        std::ofstream(program, std::ios::binary) << noise;
        fs::permissions(program, fs::perms::owner_all);
        std::ofstream(text, std::ios::binary) << std::string(20000, 'a');
    }
    std::vector<kq::ZipInput> inputs() const { return {{program, "velmar"}, {text, "libro è.xbk"}}; }

    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order they are declared.
    kq::test::TempFolder work;
    fs::path program = work.path() / "prog";
    fs::path text = work.path() / "t.xbk";
    fs::path archive = work.path() / "out.zip";
};

TEST_F(ZipWriter, WritesTheEntriesInOrderDeflatedWithTheirModes)
{
    std::vector<std::pair<kq::ZipAction, std::uint64_t>> calls;
    ASSERT_TRUE(kq::WriteZipArchive(archive, inputs(), 9, [&](kq::ZipAction a, std::uint64_t size) {
        calls.emplace_back(a, size);
        return 0;
    }));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), std::pair(kq::ZipAction::Total, std::uint64_t(120000)));
    // Only full steps are reported: 120000 / 32768 gives 3, and the last 21696 bytes cause no
    // call. With the total that makes 4 calls.
    EXPECT_EQ(calls.size(), 1u + 120000 / 32768);
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], std::pair(kq::ZipAction::Step, kq::kZipStepBytes));

    int err = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(zip_get_num_entries(z, 0), 2);
    const char* names[] = {"velmar", "libro è.xbk"};
    // The program file is 0700 on disk but 0755 is expected in the archive, so the stored mode is
    // no plain copy of the file's.
    const zip_uint32_t modes[] = {0100755, 0100644};
    for (zip_uint64_t i = 0; i < 2; ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(z, i, 0, &st), 0);
        EXPECT_STREQ(st.name, names[i]);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(z, i, 0, &system, &attributes);
        EXPECT_EQ(system, ZIP_OPSYS_UNIX);
        // For Unix entries the upper 16 bits hold the file type and mode.
        EXPECT_EQ(attributes >> 16, modes[i]);
    }
    zip_close(z);
}

TEST_F(ZipWriter, AStopLeavesNoArchiveAndAnOlderOneAsItWas)
{
    std::ofstream(archive, std::ios::binary) << "older";
    int steps = 0;
    EXPECT_FALSE(kq::WriteZipArchive(archive, inputs(), 9, [&](kq::ZipAction a, std::uint64_t) {
        // steps goes up only on Step calls; the total returns 0 and the second step returns -1,
        // which stops the writing midway.
        return a == kq::ZipAction::Step && ++steps == 2 ? -1 : 0;
    }));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(kq::test::readFile(archive), "older");
    // The two inputs and the older archive; a leftover partial file would make it 4.
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path()), fs::directory_iterator()), 3);
    // Stopped at the total: nothing is read.
    fs::remove(archive);
    EXPECT_FALSE(kq::WriteZipArchive(archive, inputs(), 9, [](kq::ZipAction, std::uint64_t) { return -1; }));
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(ZipWriter, AMissingFileIsAnError)
{
    // The progress callback is left empty here.
    EXPECT_THROW(kq::WriteZipArchive(archive, {{work.path() / "none", "none"}}, 9, {}), kq::ZipError);
    EXPECT_FALSE(fs::exists(archive));
}

} // namespace
