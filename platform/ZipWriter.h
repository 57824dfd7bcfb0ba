#pragma once
// Writes a zip archive of whole files (libzip): each entry by the name given,
// deflated, with its Unix mode; progress and cancel through one callback.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kq {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ZipInput {
    std::filesystem::path file;
    std::string name; // the entry's name (UTF-8)
};

// What the callback is told: the total input bytes once, then one step per
// kZipStepBytes read.
enum class ZipAction { Total = 1, Step = 2 };
inline constexpr std::uint64_t kZipStepBytes = 32768;
// Answers 0 to go on, -1 to stop.
using ZipProgressCallback = std::function<int(ZipAction action, std::uint64_t size)>;

// Builds the archive (replacing any file of that name only when complete).
// True when built; false when the callback stopped it, and then no archive
// is left. ZipError when a file cannot be read or the archive written.
bool WriteZipArchive(const std::filesystem::path& archive, const std::vector<ZipInput>& inputs, int level,
                     const ZipProgressCallback& progress);

} // namespace kq
