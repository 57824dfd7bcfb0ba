#include "platform/DesktopDefaultApp.h"

#include "platform/XdgFolders.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kq {

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> splitList(std::string_view value, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : value) {
        if (c == separator) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// The folders holding mimeapps.list, most important first.
std::vector<fs::path> mimeappsFiles()
{
    std::vector<fs::path> files{XdgConfigHome() / "mimeapps.list"};
    for (const fs::path& folder : XdgConfigDirs())
        files.push_back(folder / "mimeapps.list");
    files.push_back(XdgDataHome() / "applications" / "mimeapps.list");
    for (const fs::path& folder : XdgDataDirs())
        files.push_back(folder / "applications" / "mimeapps.list");
    return files;
}

std::vector<fs::path> applicationFolders()
{
    std::vector<fs::path> folders{XdgDataHome() / "applications"};
    for (const fs::path& folder : XdgDataDirs())
        folders.push_back(folder / "applications");
    return folders;
}

std::string trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

// The value of key in the group of an ini-like text; nothing when missing.
std::optional<std::string> groupValue(std::string_view text, std::string_view group, std::string_view key)
{
    bool inGroup = false;
    std::istringstream lines{std::string(text)};
    std::string raw;
    while (std::getline(lines, raw)) {
        const std::string line = trimmed(raw);
        if (line.starts_with("[")) {
            inGroup = line == group;
            continue;
        }
        if (!inGroup)
            continue;
        const auto equals = line.find('=');
        if (equals != std::string::npos && trimmed(std::string_view(line).substr(0, equals)) == key)
            return trimmed(std::string_view(line).substr(equals + 1));
    }
    return std::nullopt;
}

// The desktop entry file of an id ("a-b.desktop" may live in a/b.desktop).
std::optional<fs::path> findEntry(const std::string& id)
{
    if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..")
        return std::nullopt;
    std::error_code ec;
    for (const fs::path& folder : applicationFolders()) {
        if (fs::is_regular_file(folder / id, ec))
            return folder / id;
        std::string nested = id;
        for (std::size_t dash = nested.find('-'); dash != std::string::npos; dash = nested.find('-', dash + 1)) {
            std::string candidate = nested;
            candidate[dash] = '/';
            if (fs::is_regular_file(folder / candidate, ec))
                return folder / candidate;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<std::string>> ParseDesktopExec(std::string_view exec, const std::string& file)
{
    // First the quoting: arguments split at blanks, "..." with \" \` \$ \\ escapes.
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size() && std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                word += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words.push_back(word);
    if (words.empty() || words.front().empty())
        return std::nullopt;

    // Then the field codes.
    std::vector<std::string> args;
    bool filePlaced = false;
    for (const std::string& w : words) {
        if (w == "%f" || w == "%F" || w == "%u" || w == "%U") {
            if (!filePlaced)
                args.push_back(file);
            filePlaced = true;
            continue;
        }
        if (w == "%i" || w == "%c" || w == "%k")
            continue;
        std::string out;
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (w[i] != '%') {
                out += w[i];
                continue;
            }
            if (i + 1 >= w.size())
                return std::nullopt;
            const char code = w[++i];
            if (code == '%') {
                out += '%';
            } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                out += file;
                filePlaced = true;
            }
        }
        args.push_back(out);
    }
    if (args.empty() || args.front().empty())
        return std::nullopt;
    if (!filePlaced)
        args.push_back(file);
    return args;
}

std::optional<std::string> DesktopEntryExec(std::string_view text)
{
    return groupValue(text, "[Desktop Entry]", "Exec");
}

DefaultApp DefaultApplicationFor(const std::string& mimeType, const std::string& file)
{
    DefaultApp result;
    if (mimeType.empty())
        return result;
    for (const fs::path& list : mimeappsFiles()) {
        std::error_code ec;
        if (!fs::is_regular_file(list, ec))
            continue;
        const auto value = groupValue(readText(list), "[Default Applications]", mimeType);
        if (!value)
            continue;
        for (const std::string& id : splitList(*value, ';')) {
            result.answer = DefaultAppAnswer::Unusable;
            const auto entry = findEntry(id);
            if (!entry)
                continue;
            const auto exec = DesktopEntryExec(readText(*entry));
            if (!exec)
                continue;
            if (auto command = ParseDesktopExec(*exec, file)) {
                result.answer = DefaultAppAnswer::Found;
                result.command = std::move(*command);
                return result;
            }
        }
        if (result.answer == DefaultAppAnswer::Unusable)
            return result;
    }
    return result;
}

} // namespace kq
