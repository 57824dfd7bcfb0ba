#pragma once
// The reader's picture on the desktop: an open book, drawn here, so the
// menu entries of the e-books it installs show what opens them.

#include <filesystem>

class QImage;

namespace kq::reader {

inline constexpr int kReaderIconSide = 64;

QImage ReaderIconImage();

// Writes the picture as a PNG file, replaced only once written whole; false
// when it cannot be written.
bool WriteReaderIcon(const std::filesystem::path& file);

} // namespace kq::reader
