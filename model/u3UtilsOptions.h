#pragma once
// The options store: every setting of the writer (and of the reader) is a
// text value in the current user's registry under the program key. Each call
// opens the key, does one thing and closes it again; nothing is cached.
// Option and section names, and all texts, are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class MessageBoxes;

// "\SOFTWARE\KQ\Quorin_\" for the writer, "\SOFTWARE\KQ\Velmar_\" in the reader edition.
std::string OptionsProgramKey();

// Values under the program key's "options\"; a missing value reads as "".
void WriteOption(std::string_view name, std::string_view value);
std::string ReadOption(std::string_view name);
void WriteOptionInt(std::string_view name, std::uint8_t value); // as decimal text

// Values under the program key, section (which may be "a\b") and "\".
void WriteSubOption(std::string_view section, std::string_view name, std::string_view value);
std::string ReadSubOption(std::string_view section, std::string_view name);
void WriteSubOptionInt(std::string_view section, std::string_view name, std::uint8_t value);
// Adds the names of the section's subkeys to the list, in case-insensitive order.
void GetSubOptionKeys(std::string_view section, std::vector<std::string>& list);
// Deletes the program key followed by subPath (such as "forms\") with everything below.
void DeleteOptionKey(std::string_view subPath);

// Any key of the current user by its full path. ReadRegString answers
// "notfound" when the key cannot be opened.
std::string ReadRegString(std::string_view keyPath, std::string_view name);
void WriteRegString(std::string_view keyPath, std::string_view name, std::string_view value);

// valuePath is a key path, '\' and a value name. Reading answers the value's
// text; writing stores text and answers "". A key that cannot be opened shows
// "Key not found in registry:..." in boxes and answers "". Reading never
// creates the key.
std::string AccessRegValue(std::string_view valuePath, std::string_view text, bool read, MessageBoxes& boxes);

// How files of an extension (with its dot) are opened: the low byte of the
// "comp" value of "ext\<extension>\"; defaultValue when the extension has no key there,
// 0 when it has one without a number in "comp".
int GetExtCompOption(std::string_view extension, int defaultValue);
// The program that opens files of the extension ("appPath"); "" when missing.
std::string GetExtAppPath(std::string_view extension);

} // namespace kq
