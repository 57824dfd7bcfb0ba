/*
 * Moves layouts between disk and memory as plain bytes; only the size is judged here, not the
 * records.
 */
#include "model/FrameLayoutFile.h"

#include "model/FrameLayoutStream.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SafeFileWriter.h"

namespace kq {

// 8 + 256 * 58 = 14856 bytes.
std::uint64_t MaxFrameLayoutFileSize()
{
    return kFrameStreamHeaderSize + std::uint64_t(kMaxFrameCount) * kFrameRecordSize;
}

std::vector<std::uint8_t> ReadFrameLayoutFile(const std::filesystem::path& file)
{
    const ReadOnlyFile in(file);
    // Checked before the buffer is allocated, so the file's size cannot force a large allocation.
    if (in.size() > MaxFrameLayoutFileSize())
        throw FrameLayoutError();
    std::vector<std::uint8_t> bytes(std::size_t(in.size()));
    if (!bytes.empty() && !in.readAt(0, bytes))
        throw FileError("Impossibile leggere il file", file, 0);
    return bytes;
}

void WriteFrameLayoutFile(const std::filesystem::path& file, std::span<const std::uint8_t> stream)
{
    SafeFileWriter out(file, SafeFileWriter::Options{.keepBackup = false, .createFolder = false});
    out.write(stream);
    // Not reached when write throws.
    out.commit();
}

} // namespace kq
