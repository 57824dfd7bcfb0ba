/*
 * Turns a hive's text into a tree of RegNode and back, and looks up, adds and removes entries in
 * that tree. Lookups compare registryFold keys by binary search, so they depend on both vectors of
 * a node staying sorted by key. parseHive gathers lines into a map-based ParseNode tree and
 * converts it to vectors once the closing line has been seen, so a damaged input throws and yields
 * no partial tree. serializeHive walks the finished tree depth first and writes the same escapes
 * that unescape reads.
 */
#include "platform/RegistryHive.h"

#include "platform/Hex.h"
#include "platform/Utf8.h"

#include "platform/CaseFold.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <map>
#include <charconv>

namespace kq {

namespace {

// Compared with the whole first line, so changing it makes every hive file already saved
// unreadable; a line ending in a carriage return does not match either.
constexpr std::string_view kHeader = "KQREG 1";
constexpr std::string_view kEnd = "END";

// Finds the first item whose key is not less than the given one. That is also the insert position
// that keeps the order, so callers must still test for equality. The key must already be folded.
template <typename T>
auto lowerBound(std::vector<T>& items, const std::string& key)
{
    return std::lower_bound(items.begin(), items.end(), key,
                            [](const T& item, const std::string& k) { return item.key < k; });
}

template <typename T>
auto lowerBound(const std::vector<T>& items, const std::string& key)
{
    return std::lower_bound(items.begin(), items.end(), key,
                            [](const T& item, const std::string& k) { return item.key < k; });
}

// Takes an unsigned char because bytes from 0x80 up would be negative in a signed char and pass
// the test for control bytes. As it is, they are written unchanged.
bool needsEscape(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '\\';
}

void appendEscaped(std::string& out, std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (needsEscape(c)) {
            out += '%';
            // The high half comes first: '=' is 0x3D and becomes "%3D". A line feed becomes "%0A",
            // so a name or text can never break its line in two.
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
}

[[noreturn]] void failRegistryHive(std::size_t lineNo, const std::string& what)
{
    throw HiveFormatError("riga " + std::to_string(lineNo) + ": " + what);
}

std::string unescape(std::string_view text, std::size_t lineNo)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // A '%' needs two more characters, so at least three must remain from it on: "%4" at
            // the end fails, while "%41" gives 4 * 16 + 1 = 65, the letter A.
            if (text.size() - i < 3)
                failRegistryHive(lineNo, "sequenza % incompleta");
            const int hi = hexDigitValue(text[i + 1]);
            const int lo = hexDigitValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                failRegistryHive(lineNo, "sequenza % non valida");
            out += char(hi * 16 + lo);
            // Any character that the writer would have escaped is refused when it stands bare, so
            // "S a=b=c" fails on its second '='. The '%' case has to be tested before this one.
            i += 2;
        } else if (needsEscape(c)) {
            failRegistryHive(lineNo, "carattere di controllo non ammesso");
        } else {
            out += char(c);
        }
    }
    return out;
}

// Values go out before the subkeys because a value line belongs to the last key opened; written
// after a child, they would be read back into that child. The path holds the already escaped path
// of this node and is shared by the whole recursion.
void serializeNode(std::string& out, const RegNode& node, std::string& path)
{
    for (const RegValue& v : node.values) {
        out += v.type == RegValueType::String ? "S " : "I ";
        appendEscaped(out, v.name);
        out += '=';
        if (v.type == RegValueType::String)
            appendEscaped(out, v.text);
        else
            out += std::to_string(v.number);
        out += '\n';
    }
    for (const RegNode& child : node.children) {
        const std::size_t mark = path.size();
        if (!path.empty())
            path += '\\';
        appendEscaped(path, child.name);
        out += "K ";
        out += path;
        out += '\n';
        serializeNode(out, child, path);
        // Cuts the path back to this node's own for the next sibling: after "A\B" under "A" it is
        // "A" again.
        path.resize(mark);
    }
}

} // namespace

std::string registryFold(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t len = decodeUtf8(utf8, i, cp);
        // A byte that does not decode is stepped over singly and becomes two bytes in the key, so
        // 0xE9 alone gives FF E9.
        if (len == 0) {
            // 0xFF never occurs in UTF-8, so a stray byte cannot fold like a real letter.
            out += '\xFF';
            out += utf8[i];
            ++i;
            continue;
        }
        // A code point with no place in the code page gives a negative number and goes into the
        // key unfolded.
        const int b = unicodeToCp1252(cp);
        if (b >= 0)
            cp = cp1252ToUnicode(upper1252(static_cast<unsigned char>(b)));
        appendUtf8(out, cp);
        i += len;
    }
    return out;
}

const RegNode* RegNode::findChild(std::string_view childName) const
{
    const std::string k = registryFold(childName);
    auto it = lowerBound(children, k);
    return it != children.end() && it->key == k ? &*it : nullptr;
}

RegNode* RegNode::findChild(std::string_view childName)
{
    // Casting const away is allowed here because this overload runs on a node that is not const.
    return const_cast<RegNode*>(static_cast<const RegNode*>(this)->findChild(childName));
}

RegNode& RegNode::childOrCreate(std::string_view childName)
{
    std::string k = registryFold(childName);
    auto it = lowerBound(children, k);
    if (it != children.end() && it->key == k)
        return *it;
    RegNode node;
    node.name = std::string(childName);
    node.key = std::move(k);
    // Inserting moves the later siblings and may reallocate the vector, so references and pointers
    // to other children of this node must not be kept across this call.
    return *children.insert(it, std::move(node));
}

bool RegNode::removeChild(std::string_view childName)
{
    const std::string k = registryFold(childName);
    auto it = lowerBound(children, k);
    if (it == children.end() || it->key != k)
        return false;
    children.erase(it);
    return true;
}

const RegValue* RegNode::findValue(std::string_view valueName) const
{
    const std::string k = registryFold(valueName);
    auto it = lowerBound(values, k);
    return it != values.end() && it->key == k ? &*it : nullptr;
}

RegValue& RegNode::valueOrCreate(std::string_view valueName)
{
    std::string k = registryFold(valueName);
    auto it = lowerBound(values, k);
    if (it != values.end() && it->key == k)
        return *it;
    RegValue v;
    v.name = std::string(valueName);
    v.key = std::move(k);
    return *values.insert(it, std::move(v));
}

bool RegNode::removeValue(std::string_view valueName)
{
    const std::string k = registryFold(valueName);
    auto it = lowerBound(values, k);
    if (it == values.end() || it->key != k)
        return false;
    values.erase(it);
    return true;
}

namespace {

// The tree while a hive is read: ordered maps take keys in any order at
// logarithmic cost, and the sorted vectors are made once at the end.
struct ParseNode {
    std::string name;
    std::map<std::string, ParseNode> children;
    std::map<std::string, RegValue> values;

    ParseNode& childOrCreate(std::string_view childName)
    {
        auto [it, fresh] = children.try_emplace(registryFold(childName));
        if (fresh)
            it->second.name = std::string(childName);
        return it->second;
    }
    RegValue& valueOrCreate(std::string_view valueName)
    {
        auto [it, fresh] = values.try_emplace(registryFold(valueName));
        if (fresh) {
            it->second.name = std::string(valueName);
            // Only values store their key here; a child's key stays in the map and is handed over
            // by toRegNode.
            it->second.key = it->first;
        }
        return it->second;
    }
};

// Depth is bounded by kRegMaxKeyDepth while reading.
RegNode toRegNode(ParseNode&& from, std::string key)
{
    RegNode node;
    node.name = std::move(from.name);
    node.key = std::move(key);
    node.values.reserve(from.values.size());
    for (auto& [k, value] : from.values)
        node.values.push_back(std::move(value));
    node.children.reserve(from.children.size());
    for (auto& [k, child] : from.children)
        node.children.push_back(toRegNode(std::move(child), k));
    return node;
}

} // namespace

RegNode parseHive(std::string_view bytes)
{
    if (bytes.empty())
        return RegNode();

    ParseNode root;
    ParseNode* current = &root;
    bool header = false;
    bool ended = false;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t eol = bytes.find('\n', pos);
        // Even the last line needs its line feed, so a file cut right after "END" is refused. The
        // number is one higher because this line has not been counted yet.
        if (eol == std::string_view::npos)
            failRegistryHive(lineNo + 1, "riga senza termine: il file è troncato");
        const std::string_view line = bytes.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;

        if (ended)
            failRegistryHive(lineNo, "dati dopo la fine");
        if (!header) {
            if (line != kHeader)
                failRegistryHive(lineNo, "intestazione mancante");
            header = true;
            continue;
        }
        if (line == kEnd) {
            ended = true;
            continue;
        }
        if (line.size() < 2 || line[1] != ' ')
            failRegistryHive(lineNo, "riga non riconosciuta");
        const char tag = line[0];
        const std::string_view body = line.substr(2);
        if (tag == 'K') {
            // Each key line gives a full path from the root, so parents need no line of their own.
            // An empty path, "K ", selects the root itself.
            current = &root;
            std::size_t depth = 0;
            std::size_t start = 0;
            // The start may equal the body's size, so that a trailing '\' is seen: "A\" gives "A"
            // and then an empty component, which is refused.
            while (start <= body.size() && !body.empty()) {
                std::size_t sep = body.find('\\', start);
                if (sep == std::string_view::npos)
                    sep = body.size();
                const std::string component = unescape(body.substr(start, sep - start), lineNo);
                if (component.empty())
                    failRegistryHive(lineNo, "nome di chiave vuoto");
                if (++depth > kRegMaxKeyDepth)
                    failRegistryHive(lineNo, "chiavi annidate troppo in profondità");
                current = &current->childOrCreate(component);
                start = sep + 1;
            }
        } else if (tag == 'S' || tag == 'I') {
            const std::size_t eq = body.find('=');
            if (eq == std::string_view::npos)
                failRegistryHive(lineNo, "manca '=' nel valore");
            const std::string name = unescape(body.substr(0, eq), lineNo);
            const std::string_view data = body.substr(eq + 1);
            // A name that occurs twice in a key, in whatever case, keeps its first spelling while
            // the later line sets type and data. This is why each branch also resets the field of
            // the other type.
            RegValue& v = current->valueOrCreate(name);
            if (tag == 'S') {
                v.type = RegValueType::String;
                v.text = unescape(data, lineNo);
                v.number = 0;
            } else {
                std::int32_t n = 0;
                const auto [end, ec] = std::from_chars(data.data(), data.data() + data.size(), n);
                // The number must fill the whole field and fit 32 bits: "12x" stops before the
                // end, and 2147483648 is out of range.
                if (ec != std::errc() || end != data.data() + data.size() || data.empty())
                    failRegistryHive(lineNo, "numero non valido");
                v.type = RegValueType::Integer;
                v.number = n;
                v.text.clear();
            }
        } else {
            failRegistryHive(lineNo, "riga non riconosciuta");
        }
    }
    if (!header)
        failRegistryHive(1, "intestazione mancante");
    if (!ended)
        failRegistryHive(lineNo, "manca la riga finale: il file è troncato");
    return toRegNode(std::move(root), std::string());
}

std::string serializeHive(const RegNode& root)
{
    std::string out(kHeader);
    out += '\n';
    std::string path;
    serializeNode(out, root, path);
    out += kEnd;
    out += '\n';
    return out;
}

} // namespace kq
