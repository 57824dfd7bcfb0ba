// .frm files: written whole or not at all, read only up to the largest layout.
#include "model/FrameLayoutFile.h"

#include "model/FrameLayoutStream.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SafeFileWriter.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

namespace kq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void writeRaw(const fs::path& file, std::size_t size)
{
    std::ofstream out(file, std::ios::binary);
    out << std::string(size, 'x');
}

TEST(FrameLayoutFile, TheLargestLayoutIsReadAndOneByteMoreIsRefusedUnread)
{
    test::TempFolder dir;
    EXPECT_EQ(MaxFrameLayoutFileSize(), 8u + 256u * 58u);
    const fs::path fits = dir.path() / "fits.frm", over = dir.path() / "over.frm";
    writeRaw(fits, MaxFrameLayoutFileSize());
    writeRaw(over, MaxFrameLayoutFileSize() + 1);
    EXPECT_EQ(ReadFrameLayoutFile(fits).size(), MaxFrameLayoutFileSize());
    EXPECT_THROW(ReadFrameLayoutFile(over), FrameLayoutError);
    EXPECT_THROW(ReadFrameLayoutFile(dir.path() / "missing.frm"), FileError);
}

TEST(FrameLayoutFile, WritesTheStreamAndAFailedWriteKeepsTheOldFile)
{
    test::TempFolder dir;
    const fs::path file = dir.path() / "layout.frm";
    const Bytes old = {1, 2, 3};
    WriteFrameLayoutFile(file, old);
    EXPECT_EQ(ReadFrameLayoutFile(file), old);
    WriteFrameLayoutFile(file, {});
    EXPECT_EQ(fs::file_size(file), 0u);

    WriteFrameLayoutFile(file, old);
    for (const bool create : {true, false}) {
        SafeFileFaults faults;
        faults.failCreate = create;
        faults.createError = EACCES;
        faults.failWrite = create ? 0 : 1;
        SafeFileFaultInjection inject(faults);
        EXPECT_THROW(WriteFrameLayoutFile(file, Bytes(20, 7)), FileError);
        EXPECT_EQ(ReadFrameLayoutFile(file), old);
    }
}

} // namespace
} // namespace kq
