#pragma once
// The emulated registry: the hives HKCU, HKLM and HKCR, each one text file
// under $KQ_CONFIG_ROOT (else $XDG_CONFIG_HOME/KQ, else ~/.config/KQ).
// Key paths are '\'-separated, leading and trailing '\' optional; keys and
// value names compare without regard to case and keep their first spelling.
// Every call sees the file as it is now (what was read is kept while the
// file's inode, size and times are unchanged), and every change is made under
// a file lock on the latest file and saved by replacing the file whole, so the
// writer and the reader can share the settings while both run.

#include "platform/RegistryHive.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

enum class RegRoot { CurrentUser, LocalMachine, ClassesRoot };

// An integer that is missing or a text that is no number.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The hive could not be saved (folder not writable, disk full, bad key path).
class RegistryAccessError : public RegistryError {
public:
    using RegistryError::RegistryError;
};

// A key by its path. Handles hold no file open: each call goes to the hive.
class RegKey {
public:
    // The key when it exists; never creates it.
    static std::optional<RegKey> open(RegRoot root, std::string_view path);
    // The key, created with every missing key above it. Throws RegistryAccessError.
    static RegKey create(RegRoot root, std::string_view path);
    static bool exists(RegRoot root, std::string_view path);
    // Deletes the key with everything below it; false when it did not exist.
    // The hive root itself cannot be deleted. Throws RegistryAccessError.
    static bool deleteTree(RegRoot root, std::string_view path);

    RegRoot root() const { return m_root; }
    // The canonical path: components joined by '\', no leading or trailing '\'.
    const std::string& path() const { return m_path; }

    bool valueExists(std::string_view name) const;
    std::optional<RegValueType> valueType(std::string_view name) const;
    // Empty when missing; an integer reads as its decimal digits.
    std::string readString(std::string_view name) const;
    // A text of decimal digits reads as its number. RegistryError when
    // missing ("Failed to get data for '<name>'") or any other text
    // ("Invalid data type for '<name>'").
    std::int32_t readInteger(std::string_view name) const;
    // Write into this key, recreating it if it was deleted meanwhile.
    // Throw RegistryAccessError when the hive cannot be saved.
    void writeString(std::string_view name, std::string_view value);
    void writeInteger(std::string_view name, std::int32_t value);
    bool deleteValue(std::string_view name);

    // Names as first written, in case-insensitive order; empty when the key is gone.
    std::vector<std::string> subkeyNames() const;
    std::vector<std::string> valueNames() const;

private:
    RegKey(RegRoot root, std::vector<std::string> parts);

    RegRoot m_root;
    std::vector<std::string> m_parts;
    std::string m_path;
};

// Where the hive files are, read from the environment at every call.
std::filesystem::path registryFolder();
std::filesystem::path hiveFilePath(RegRoot root);

// Told once about each damaged hive file, after it has been set aside; the
// default writes to standard error. Returns the previous reporter.
using RegistryProblemReporter = std::function<void(const std::string& message)>;
RegistryProblemReporter setRegistryProblemReporter(RegistryProblemReporter reporter);

} // namespace kq
