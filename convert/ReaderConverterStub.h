#pragma once
// The reader shows documents; the converter steps only an import or an
// export needs say "ko" there and are skipped.

#include <string_view>

namespace kq {

class MessageBoxes;

inline constexpr std::string_view kReaderStubText = "ko";

// In the reader edition: shows kReaderStubText and answers true (the caller
// skips its step). False in the writer.
bool ReaderSkipsConverterStep(MessageBoxes& boxes);

} // namespace kq
