// Another program writes over a file where it lies and puts its size and
// modification time back, as a program that edits a book in place would.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>

namespace kq::test {

inline ::testing::AssertionResult RewriteInPlace(const std::filesystem::path& file, std::uint64_t offset,
                                                 std::string_view bytes)
{
    struct stat before {};
    if (::stat(file.c_str(), &before) != 0)
        return ::testing::AssertionFailure() << "no " << file;
    if (offset + bytes.size() > std::uint64_t(before.st_size))
        return ::testing::AssertionFailure() << "past the end of " << file;
    std::FILE* out = std::fopen(file.c_str(), "r+b");
    if (!out)
        return ::testing::AssertionFailure() << "cannot write " << file;
    const bool written = std::fseek(out, long(offset), SEEK_SET) == 0
                         && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written)
        return ::testing::AssertionFailure() << "cannot write " << file;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0)
        return ::testing::AssertionFailure() << "cannot put the time of " << file << " back";
    return ::testing::AssertionSuccess();
}

} // namespace kq::test
