#pragma once
// Frame layouts as .frm files: the stream form of the frame-layout records
// written whole or not at all, and read only up to the largest layout the
// stream reader takes, so a huge or foreign file is refused before it is
// held in memory.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace kq {

// The largest stream a layout can have: header plus 256 full records.
std::uint64_t MaxFrameLayoutFileSize();

// The file's bytes. FileError when it cannot be read, FrameLayoutError when
// it is larger than any layout.
std::vector<std::uint8_t> ReadFrameLayoutFile(const std::filesystem::path& file);

// Replaces the file with the stream (an unsplit layout's empty stream gives
// an empty file); FileError leaves the old file as it was.
void WriteFrameLayoutFile(const std::filesystem::path& file, std::span<const std::uint8_t> stream);

} // namespace kq
