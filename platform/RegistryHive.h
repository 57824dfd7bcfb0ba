#pragma once
// One hive of the emulated registry in memory, and its text file form.
// Keys and value names compare without regard to case and keep the case they
// were first written with; subkeys and values are kept in that order.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

enum class RegValueType { String, Integer };

struct RegValue {
    std::string name;  // as first written
    std::string key;   // registryFold(name)
    RegValueType type = RegValueType::String;
    std::string text;
    std::int32_t number = 0;
};

struct RegNode {
    std::string name;  // as first written; empty for the hive root
    std::string key;   // registryFold(name)
    std::vector<RegValue> values;  // sorted by key
    std::vector<RegNode> children; // sorted by key

    const RegNode* findChild(std::string_view childName) const;
    RegNode* findChild(std::string_view childName);
    RegNode& childOrCreate(std::string_view childName);
    bool removeChild(std::string_view childName);

    const RegValue* findValue(std::string_view valueName) const;
    RegValue& valueOrCreate(std::string_view valueName);
    bool removeValue(std::string_view valueName);
};

// Deeper keys are refused; this also bounds the recursion over a tree read from disk.
inline constexpr std::size_t kRegMaxKeyDepth = 512;

// The comparison form of a UTF-8 name: letters of the Western code page
// folded to upper case; bytes that are not valid UTF-8 keep a form of their
// own so that no two different names fold alike by accident.
std::string registryFold(std::string_view utf8);

// A hive file that is not in the format below.
class HiveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The hive file: a header line, then "K path" opening a key (components
// joined by '\'), "S name=text" and "I name=number" adding values to the
// last key opened (to the root before any "K"), and an "END" line so a cut
// file is seen as such. Control bytes, '%', '=' and '\' inside names, paths
// and texts are written as %XX. An empty input is an empty hive.
RegNode parseHive(std::string_view bytes); // throws HiveFormatError
std::string serializeHive(const RegNode& root);

} // namespace kq
