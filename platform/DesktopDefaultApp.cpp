/*
 * Works out the command the desktop would run for a file of a given MIME type.
 * DefaultApplicationFor goes through the mimeapps.list files in order, takes the desktop ids
 * listed for the type, finds each id's entry file and turns its Exec value into an argument list
 * with ParseDesktopExec. The first id that yields a command wins, and a list that names ids
 * without yielding one ends the search as Unusable. No state is kept between calls: the files are
 * read again each time.
 */
#include "platform/DesktopDefaultApp.h"

#include "platform/FileBytes.h"
#include "platform/XdgFolders.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kq {

namespace fs = std::filesystem;

namespace {

// Empty parts are dropped, so "a.desktop;;b.desktop;" gives two ids.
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

// The user's folder comes first, so findEntry prefers a user's entry over a system one with the
// same id.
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
    // The carriage return goes too, so that files with Windows line ends match.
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
            // The group is compared with its brackets, and any other header ends it.
            inGroup = line == group;
            continue;
        }
        if (!inGroup)
            continue;
        // Splitting at the first '=' keeps later ones in the value. The key must match in full,
        // and the first match wins.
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
        // One dash at a time is taken as a folder: "a-b-c.desktop" is tried as a/b-c.desktop and
        // then as a-b/c.desktop.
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

// Works in three passes whose order matters: string escapes, then quoting, then field codes. The
// file name is put in last, so blanks, quotes or percent signs in it are not interpreted.
std::optional<std::vector<std::string>> ParseDesktopExec(std::string_view value, const std::string& file)
{
    // A string value's escapes come first: "\s" is a blank, "\\" one backslash.
    std::string exec;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        // Any other backslash stays for the quoting pass: \\$ in the value becomes \$ here and,
        // inside quotes, a plain $ later.
        if (value[i] != '\\' || std::string_view("sntr\\").find(next) == std::string_view::npos || next == '\0') {
            exec += value[i];
            continue;
        }
        exec += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : '\\';
        ++i;
    }

    // Then the quoting: arguments split at blanks, "..." with \" \` \$ \\ escapes.
    // A field code inside quotes would put the file into text another program
    // reads as it likes (a shell's command): such a value is refused.
    struct Word {
        std::string text;
        bool quotedPart = false;
    };
    std::vector<Word> words;
    Word word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size() && std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                word.text += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else if (c == '%') {
                // Only "%%", a percent sign, may stand inside quotes.
                if (i + 1 >= exec.size() || exec[i + 1] != '%')
                    return std::nullopt;
                // Both signs are kept here, because the field code pass reduces them to one.
                word.text += "%%";
                ++i;
            } else {
                word.text += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            // Testing inWord lets a run of blanks pass without making empty arguments.
            if (inWord)
                words.push_back(word);
            word = {};
            inWord = false;
        } else if (c == '"') {
            quoted = true;
            word.quotedPart = true;
            // The quote alone starts a word, so "" survives as an empty argument.
            inWord = true;
        } else {
            word.text += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words.push_back(word);
    if (words.empty() || words.front().text.empty())
        return std::nullopt;

    // Then the field codes; the file always stays within one argument.
    std::vector<std::string> args;
    bool filePlaced = false;
    for (const Word& each : words) {
        const std::string& w = each.text;
        // A code standing alone becomes the file as its own argument; once the file is placed,
        // further ones are dropped.
        if (w == "%f" || w == "%F" || w == "%u" || w == "%U") {
            if (!filePlaced)
                args.push_back(file);
            filePlaced = true;
            continue;
        }
        // These take their whole argument with them, so no empty one is left.
        if (w == "%i" || w == "%c" || w == "%k")
            continue;
        std::string out;
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (w[i] != '%') {
                out += w[i];
                continue;
            }
            // A percent sign at the end has no code, so the value is refused.
            if (i + 1 >= w.size())
                return std::nullopt;
            const char code = w[++i];
            if (code == '%') {
                out += '%';
            } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                // Beside quoted text ("cmd "%f) it would join a quoted string.
                if (each.quotedPart)
                    return std::nullopt;
                // With the file /tmp/a b, --open=%f becomes the single argument --open=/tmp/a b,
                // since splitting is already done.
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
        const auto value = groupValue(readTextOrEmpty(list), "[Default Applications]", mimeType);
        if (!value)
            continue;
        for (const std::string& id : splitList(*value, ';')) {
            // Set before the entry is checked, so a list that names an id counts as an answer even
            // if none of its ids works.
            result.answer = DefaultAppAnswer::Unusable;
            const auto entry = findEntry(id);
            if (!entry)
                continue;
            const auto exec = DesktopEntryExec(readTextOrEmpty(*entry));
            if (!exec)
                continue;
            if (auto command = ParseDesktopExec(*exec, file)) {
                result.answer = DefaultAppAnswer::Found;
                result.command = std::move(*command);
                return result;
            }
        }
        // A value without ids, such as ";", leaves NoDefault and the next list is tried; otherwise
        // less important lists are not consulted.
        if (result.answer == DefaultAppAnswer::Unusable)
            return result;
    }
    return result;
}

} // namespace kq
