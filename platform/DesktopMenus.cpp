/*
 * Keeps program groups and their items as files in the user's XDG folders. SetLink makes the
 * folders, CreateGroup writes a group's two files and remembers the group in m_group, and AddItem
 * and DeleteItem then work on that group, returning false while none is selected. The static path
 * functions rebuild each file name from group and title, so no list of files has to be stored. An
 * item joins its group's menu through the category that both the item and the menu file carry.
 */
#include "platform/DesktopMenus.h"

#include "platform/SafeFileWriter.h"
#include "platform/XdgFolders.h"

namespace kq {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "kq-";

// A name safe in a file name and a desktop id: letters and digits stay,
// every other byte becomes '_' and two hex digits.
std::string fileToken(const std::string& text)
{
    // Since '_' and '-' are encoded as well (_5F, _2D), different texts give different tokens and
    // a token holds no dash: "My App" becomes My_20App.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += char(c);
        else {
            out += '_';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool writeMenuText(const fs::path& file, const std::string& text)
{
    // A failure to write or commit that is thrown as a std::exception becomes false, so callers
    // need no handler of their own for it.
    try {
        SafeFileWriter out(file);
        out.write(text);
        out.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool needsQuotes(const std::string& arg)
{
    // An empty argument needs quotes too, or it would vanish between the blanks.
    return arg.empty() || arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
}

} // namespace

// The argument a b$ becomes "a b\$" and 50% becomes 50%%. ParseDesktopExec undoes both.
std::string DesktopExecLine(const MenuCommand& command)
{
    std::vector<std::string> parts{command.program.string()};
    parts.insert(parts.end(), command.args.begin(), command.args.end());
    std::string line;
    for (const std::string& part : parts) {
        std::string arg;
        for (const char c : part)
            arg += c == '%' ? std::string("%%") : std::string(1, c);
        if (needsQuotes(part)) {
            std::string quoted = "\"";
            for (const char c : arg) {
                if (c == '"' || c == '`' || c == '$' || c == '\\')
                    quoted += '\\';
                quoted += c;
            }
            arg = quoted + "\"";
        }
        if (!line.empty())
            line += ' ';
        line += arg;
    }
    return line;
}

// For Exec this runs after DesktopExecLine, so the \$ of a quoted argument is stored as \\$.
// ParseDesktopExec undoes the two layers in the reverse order.
std::string DesktopStringValue(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

fs::path DesktopMenus::ItemFile(const std::string& group, const std::string& title)
{
    return XdgDataHome() / "applications" / (kPrefix + fileToken(group) + "-" + fileToken(title) + ".desktop");
}

fs::path DesktopMenus::DirectoryFile(const std::string& group)
{
    return XdgDataHome() / "desktop-directories" / (kPrefix + fileToken(group) + ".directory");
}

fs::path DesktopMenus::MenuFile(const std::string& group)
{
    return XdgConfigHome() / "menus" / "applications-merged" / (kPrefix + fileToken(group) + ".menu");
}

std::string DesktopMenus::Category(const std::string& group) { return "X-KQ-" + fileToken(group); }

bool DesktopMenus::SetLink()
{
    std::error_code ec;
    for (const fs::path& folder : {XdgDataHome() / "applications", XdgDataHome() / "desktop-directories",
                                   XdgConfigHome() / "menus" / "applications-merged"}) {
        fs::create_directories(folder, ec);
        // The folder itself is tested, not ec, so the result depends on whether it is there.
        if (!fs::is_directory(folder, ec))
            return false;
    }
    return true;
}

bool DesktopMenus::CreateGroup(const std::string& group)
{
    // The group is selected before anything is written, so it stays selected even if a write
    // fails.
    m_group = group;
    const std::string directory = "[Desktop Entry]\nType=Directory\nName=" + DesktopStringValue(group) + "\n";
    // The menu file is XML and needs other escapes than the .directory file.
    std::string escaped;
    for (const char c : group) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    const std::string menu =
        "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" + escaped + "</Name>\n"
        "    <Directory>" + DirectoryFile(group).filename().string() + "</Directory>\n"
        "    <Include><Category>" + Category(group) + "</Category></Include>\n  </Menu>\n</Menu>\n";
    // The menu file is written only once writing the .directory file it refers to has succeeded.
    return writeMenuText(DirectoryFile(group), directory) && writeMenuText(MenuFile(group), menu);
}

bool DesktopMenus::AddItem(const MenuCommand& command, const std::string& title, const fs::path& folder,
                           const fs::path& icon)
{
    if (m_group.empty())
        return false;
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + DesktopStringValue(title)
                              + "\nExec=" + DesktopStringValue(DesktopExecLine(command))
                              + "\nPath=" + DesktopStringValue(folder.string()) + "\nTerminal=false\nCategories="
                              + Category(m_group) + ";\n"
                              + (icon.empty() ? "" : "Icon=" + DesktopStringValue(icon.string()) + "\n");
    // The path depends on group and title alone, so a repeated title goes to the same file.
    return writeMenuText(ItemFile(m_group, title), entry);
}

bool DesktopMenus::DeleteItem(const std::string& title)
{
    if (m_group.empty())
        return false;
    std::error_code ec;
    return fs::remove(ItemFile(m_group, title), ec);
}

bool DesktopMenus::DeleteIfEmpty(const std::string& group)
{
    const fs::path applications = XdgDataHome() / "applications";
    // The closing dash keeps groups apart: kq-A- does not match the items of a group AB, which
    // start with kq-AB-.
    const std::string head = kPrefix + fileToken(group) + "-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(applications, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(head) && name.ends_with(".desktop"))
            return false;
    }
    fs::remove(DirectoryFile(group), ec);
    fs::remove(MenuFile(group), ec);
    return true;
}

} // namespace kq
