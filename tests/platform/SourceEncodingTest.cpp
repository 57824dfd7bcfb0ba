// Screen text, messages and settings are UTF-8; a Windows-1252 byte in a
// literal reaches Qt as a broken character ("Propriet? pagina"). The sources
// outside the tests must be valid UTF-8 and hold no "\xE0"-style escape that
// is not part of a UTF-8 sequence, except in the few files that build
// document bytes on purpose.
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace kq;
namespace fs = std::filesystem;

namespace {

// One fault in a source text. The escape flag lets the test over the program's sources forgive
// escapes in listed files while still reporting stray bytes there.
struct Finding {
    int line;
    std::string what; // the literal as written, or the stray byte
    bool escape;      // an escape in a literal, not a stray byte
};

// Steps through whole sequences: decodeUtf8 gives the length of the one at i, or 0 if there is
// none, which ends the check. C3 A7 is passed in one step of two, a lone E0 fails. Empty text is
// valid.
bool isUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const std::size_t n = decodeUtf8(bytes, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// Lines count from 1: the line is one more than the newlines before the offset. The offset must
// not lie beyond the end of src.
int lineAt(std::string_view src, std::size_t offset)
{
    return 1 + int(std::count(src.begin(), src.begin() + std::ptrdiff_t(offset), '\n'));
}

// The cast matters for bytes of 0x80 or more: where char is signed they are negative, and the
// ctype functions aren't defined for such values.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Only for characters isHex accepts. Digits sort before letters in ASCII, so one comparison splits
// them; 'E' becomes 'e' and gives 4 + 10 = 14.
int hexValue(char c)
{
    return c <= '9' ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

// The literal opening at src[i] (a quote): its end, and a finding when an
// escape gives a byte of 0x80 or more that does not form valid UTF-8.
std::size_t scanLiteral(std::string_view src, std::size_t i, bool bytesMatter, std::vector<Finding>& out)
{
    // Kept at the opening quote, so that a finding shows the literal as written and the line it
    // starts on.
    const std::size_t start = i;
    const char quote = src[i++];
    std::string bytes;
    bool highEscape = false;
    // A newline ends the scan as well, so an unpaired quote costs at most the rest of its line and
    // not the rest of the file.
    while (i < src.size() && src[i] != quote && src[i] != '\n') {
        if (src[i] != '\\' || i + 1 == src.size()) {
            bytes += src[i++];
            continue;
        }
        const char e = src[i + 1];
        unsigned value = 0;
        if (e == 'x') {
            // A hex escape takes as many digits as follow, as in C++. In "\xE0 pagina" the space
            // ends it, leaving 0xE0.
            i += 2;
            while (i < src.size() && isHex(src[i]))
                value = value * 16 + unsigned(hexValue(src[i++]));
            bytes += char(value & 0xFF);
            highEscape = highEscape || value >= 0x80;
        } else if (e >= '0' && e <= '7') {
            // An octal escape has at most three digits: \350 is 3 * 64 + 5 * 8 = 232, or 0xE8.
            ++i;
            for (int n = 0; n < 3 && i < src.size() && src[i] >= '0' && src[i] <= '7'; ++n)
                value = value * 8 + unsigned(src[i++] - '0');
            bytes += char(value & 0xFF);
            highEscape = highEscape || value >= 0x80;
        } else if (e == 'u' || e == 'U') {
            // Names a code point, not a byte. It goes in as UTF-8 and leaves highEscape alone, so
            // a literal with only such escapes is never reported.
            i += 2;
            for (int n = e == 'u' ? 4 : 8; n > 0 && i < src.size() && isHex(src[i]); --n)
                value = value * 16 + unsigned(hexValue(src[i++]));
            appendUtf8(bytes, char32_t(value));
        } else {
            // Adds the letter itself, 'n' for \n. That is enough, because bytes serves only the
            // UTF-8 check and both are ASCII. Stepping over two characters keeps an escaped quote
            // from closing the literal and an escaped backslash from starting another escape.
            bytes += e;
            i += 2;
        }
    }
    // Just past the closing quote, or at the newline or end of text where none was found.
    const std::size_t end = i < src.size() && src[i] == quote ? i + 1 : i;
    // Both conditions are needed: \xC3\xA7 has high escapes but is valid, and a stray byte typed
    // directly is already reported by the first pass of ScanSource.
    if (bytesMatter && highEscape && !isUtf8(bytes))
        out.push_back({lineAt(src, start), std::string(src.substr(start, end - start)), true});
    return end;
}

// The raw string R"d( ... )d" opening at src[i]: its end.
std::size_t skipRawString(std::string_view src, std::size_t i)
{
    // src[i] is the quote, so the delimiter lies between it and the first parenthesis. For R"x(
    // the text searched for is )x", and quotes or escapes in between mean nothing.
    const std::size_t open = src.find('(', i);
    if (open == std::string_view::npos)
        return src.size();
    const std::string close = ")" + std::string(src.substr(i + 1, open - i - 1)) + "\"";
    const std::size_t at = src.find(close, open);
    return at == std::string_view::npos ? src.size() : at + close.size();
}

// Stray bytes that are not UTF-8, and Windows-1252 escapes in literals.
// Comments are skipped; literals with u, U or L hold code units, not bytes.
std::vector<Finding> ScanSource(std::string_view src)
{
    std::vector<Finding> out;
    // The first pass looks at every byte, comments and raw strings included. After a bad byte it
    // moves on by one, so each is reported by itself. Only the second pass knows about literals
    // and comments.
    for (std::size_t i = 0; i < src.size();) {
        char32_t cp = 0;
        if (const std::size_t n = decodeUtf8(src, i, cp)) {
            i += n;
            continue;
        }
        std::ostringstream byte;
        // The inner cast prevents sign extension, which would print FFFFFFE0 for E0; the outer one
        // makes the stream print a number, not a character.
        byte << "byte 0x" << std::hex << std::uppercase << unsigned(static_cast<unsigned char>(src[i]));
        out.push_back({lineAt(src, i), byte.str(), false});
        ++i;
    }
    for (std::size_t i = 0; i < src.size();) {
        const char c = src[i];
        const char next = i + 1 < src.size() ? src[i + 1] : '\0';
        if (c == '/' && next == '/') {
            // find gives npos when the comment is the last line, and min turns that into the end
            // of the text.
            i = std::min(src.find('\n', i), src.size());
        } else if (c == '/' && next == '*') {
            const std::size_t close = src.find("*/", i + 2);
            i = close == std::string_view::npos ? src.size() : close + 2;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // A number, digit separators included: 1'000 opens no literal.
            while (i < src.size() && (isWord(src[i]) || src[i] == '.' || (src[i] == '\'' && i + 1 < src.size() && isWord(src[i + 1]))))
                ++i;
        } else if (isWord(c)) {
            const std::size_t from = i;
            while (i < src.size() && isWord(src[i]))
                ++i;
            // The whole word is read first, so that a quote right after it can be tied to its
            // prefix. With u8 no branch applies: the quote is met in the next round and scanned as
            // bytes, which is right for UTF-8. A name such as FOOR before a quote is not taken for
            // a raw prefix.
            const std::string_view word = src.substr(from, i - from);
            if (i < src.size() && src[i] == '"' && word.back() == 'R'
                && (word == "R" || word == "LR" || word == "uR" || word == "UR" || word == "u8R"))
                i = skipRawString(src, i);
            else if (i < src.size() && (src[i] == '"' || src[i] == '\'') && (word == "L" || word == "u" || word == "U"))
                i = scanLiteral(src, i, false, out);
        } else if (c == '"' || c == '\'') {
            i = scanLiteral(src, i, true, out);
        } else {
            ++i;
        }
    }
    // The two passes each add findings in their own order; sorting by line merges them.
    std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return out;
}

// Files that build Windows-1252 document bytes on purpose.
struct DocumentTextFile {
    const char* path;
    const char* reason;
};
// Paths must be spelled as programSources gives them, relative to the root and with forward
// slashes. An entry whose file yields no escape finding fails the test, so a moved or cleaned-up
// file has to be changed here too.
constexpr DocumentTextFile kDocumentTextFiles[] = {
    {"components/LocalizationTable.cpp", "reads the table's \"§\" escape from Windows-1252 bytes"},
    {"convert/RtfScanner.cpp", "RTF quotes, dashes and bullets become document bytes"},
    {"convert/TXBKtoHtmlBody.cpp", "the no-break space of document text"},
    {"editor/spell/DictionaryEngine.cpp", "the soft hyphen inside document words"},
    {"model/HtmlAttrs.cpp", "a closing quote stands for '\"' in stored attribute text"},
    {"model/u3UtilsConst.h", "placeholder and reference texts kept as document text, converted where shown"},
    {"model/u3UtilsText.cpp", "typographic quotes stand for ASCII ones in script-safe document text"},
    {"platform/RegistryHive.cpp", "0xFF marks a stray byte in a folded key name; never shown"},
};

// Goes three levels up from the KQ_FIXTURES path. A trailing slash there would use up one of them
// and give the wrong root.
fs::path sourceRoot() { return fs::path(KQ_FIXTURES).parent_path().parent_path().parent_path(); }

// Binary mode keeps the bytes as they are. A file that can't be opened comes back empty, which
// scans without findings.
std::string readFileSourceEncoding(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every .cpp and .h of the program, relative to the root, outside the tests,
// the benchmarks and build or hidden folders.
std::vector<std::string> programSources()
{
    const fs::path root = sourceRoot();
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            // The folder names count only directly under the root, so a deeper folder called tests
            // is still scanned. A CMakeCache.txt marks a build folder under any name and at any
            // depth.
            const bool top = it.depth() == 0;
            if (name.starts_with('.') || fs::exists(it->path() / "CMakeCache.txt")
                || (top && (name == "tests" || name == "bench" || name.starts_with("build"))))
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h"))
            files.push_back(it->path().lexically_relative(root).generic_string());
    }
    // Directory order is unspecified; sorting makes failures come out in the same order on each
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string describe(const std::vector<Finding>& findings)
{
    std::string text;
    for (const Finding& f : findings)
        text += std::to_string(f.line) + ": " + f.what + "\n";
    return text;
}

struct ScanCase {
    const char* name;
    std::string source;
    std::vector<int> lines; // lines with a finding
};

TEST(SourceEncoding, ScannerFindsWindows1252Literals)
{
    // A doubled backslash puts the escape as typed, four characters, into the scanned text. Only
    // the stray byte case has a single one and so holds a real 0xE0.
    const ScanCase cases[] = {
        {"table caption", "    \"*_*fproptesto_caption\\r\\n Propriet\\xE0 pagina\\r\\n\"\n", {1}},
        {"question", "if (Messages().AskYesNo(\"Sei sicuro?\\nNon sar\\xE0 possibile annullare.\") != kIdYes)", {1}},
        {"message constant",
         "namespace {\nconstexpr char kTooManyColumns[] = \"Il numero massimo di colonne \\xE8 limitato.\";\n}", {2}},
        {"character constant", "constexpr char kSection = '\\xA7';", {1}},
        {"octal escape", "f(\"pi\\350\");", {1}},
        {"after an escaped quote", "f(\"a\\\"\\xE0\");", {1}},
        {"after a digit separator", "int n = 1'000; f(\"\\xE0\");", {1}},
        {"u8 literal", "f(u8\"\\xE0\");", {1}},
        {"stray byte", "f(\"Propriet\xE0 pagina\");\n", {1}},
        {"UTF-8 escapes", "f(\"fran\\xC3\\xA7\" \"ais\", \"\\xEF\\xBB\\xBF\");", {}},
        {"UTF-8 text", "f(\"Proprietà pagina\", '\\x1F');", {}},
        {"escaped backslash", "f(\"C:\\\\xE0\");", {}},
        {"comments", "// \"\\xE0\"\n/* '\\xE0' \"\\xE8\" */ int x;", {}},
        {"raw string", "f(R\"x(\\xE0 \" ')x\");", {}},
        {"UTF-16 literal", "f(u\"\\xE0\", L'\\xE8');", {}},
        {"apostrophe in a comment", "// don't\nf(\"\\xE0\");", {2}},
    };
    for (const ScanCase& c : cases) {
        // One entry per finding, so a literal reported twice fails the comparison as well as one
        // that is missed.
        std::vector<int> lines;
        for (const Finding& f : ScanSource(c.source))
            lines.push_back(f.line);
        EXPECT_EQ(lines, c.lines) << c.name << "\n" << describe(ScanSource(c.source));
    }
}

TEST(SourceEncoding, ProgramSourcesHoldNoWindows1252OutsideDocumentText)
{
    std::set<std::string> exempt;
    for (const DocumentTextFile& f : kDocumentTextFiles)
        exempt.insert(f.path);
    const std::vector<std::string> files = programSources();
    // With a wrong root the list could be empty and the loop below would pass without checking
    // anything.
    ASSERT_GT(files.size(), 100u) << sourceRoot();
    std::set<std::string> exemptSeen;
    for (const std::string& file : files) {
        std::vector<Finding> findings = ScanSource(readFileSourceEncoding(sourceRoot() / file));
        if (exempt.contains(file)) {
            // Only escapes are document text; a stray byte is a fault everywhere.
            const auto escapes = std::ranges::remove_if(findings, &Finding::escape);
            if (escapes.begin() != findings.end())
                exemptSeen.insert(file);
            findings.erase(escapes.begin(), escapes.end());
        }
        EXPECT_TRUE(findings.empty()) << file << " holds bytes for a Windows-1252 document; text for the screen, "
                                      << "messages and settings is written as UTF-8:\n"
                                      << describe(findings);
    }
    // An exception that no longer builds document bytes would hide a new fault.
    for (const DocumentTextFile& f : kDocumentTextFiles)
        EXPECT_TRUE(exemptSeen.contains(f.path)) << f.path << " (" << f.reason << ") needs no exception any more";
}

} // namespace
