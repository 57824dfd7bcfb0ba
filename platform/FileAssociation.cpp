/*
 * Ties a file extension and MIME type to a program, both in class keys of the registry and in the
 * desktop's own files: a MIME package, a desktop entry and a line in the user's mimeapps.list.
 * RegisterAssociation writes these, AssociatedProgram reads the class keys before the list, and
 * the two removal functions take parts of them away. The removals recognise what was written by
 * its form, such as the kq- prefix and the trailing %1 of a command, so a change to what
 * RegisterAssociation writes needs the matching change in commandProgram or isOurEntryId.
 */
#include "platform/FileAssociation.h"

#include "platform/DesktopDefaultApp.h"
#include "platform/DesktopMenus.h"
#include "platform/FileBytes.h"
#include "platform/ProcessSpawn.h"
#include "platform/Registry.h"
#include "platform/SafeFileWriter.h"
#include "platform/XdgFolders.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace kq {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultsGroup = "[Default Applications]";
constexpr const char* kEntryPrefix = "kq-";

fs::path mimeappsList() { return XdgConfigHome() / "mimeapps.list"; }

// Opened as binary so that carriage returns survive a rewrite by setDefaultEntry. A missing file
// gives no lines.
std::vector<std::string> readLines(const fs::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

void writeAssociationText(const fs::path& file, const std::string& text)
{
    SafeFileWriter out(file);
    out.write(text);
    out.commit();
}

std::string trim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// The value of key in the group of mimeapps.list; empty when missing.
std::string defaultEntry(const std::string& mimeType)
{
    bool inGroup = false;
    for (const std::string& raw : readLines(mimeappsList())) {
        const std::string line = trim(raw);
        // The '=' belongs to the match, so text/x does not match a line for text/xml.
        if (line.starts_with("["))
            inGroup = line == kDefaultsGroup;
        else if (inGroup && line.starts_with(mimeType + "="))
            return line.substr(mimeType.size() + 1);
    }
    return {};
}

// Sets (or with an empty entry removes) the type's default, keeping every other line.
void setDefaultEntry(const std::string& mimeType, const std::string& entry)
{
    std::vector<std::string> lines = readLines(mimeappsList());
    std::vector<std::string> out;
    bool inGroup = false;
    bool groupSeen = false;
    bool written = false;
    for (const std::string& raw : lines) {
        const std::string line = trim(raw);
        if (line.starts_with("[")) {
            // The group ends without a line for the type, so it is added here, ahead of the next
            // header.
            if (inGroup && !written && !entry.empty()) {
                out.push_back(mimeType + "=" + entry);
                written = true;
            }
            inGroup = line == kDefaultsGroup;
            groupSeen = groupSeen || inGroup;
        } else if (inGroup && line.starts_with(mimeType + "=")) {
            // The first line of the type is replaced where it stands and repeated ones are
            // dropped; with an empty entry all of them go.
            if (!entry.empty() && !written) {
                out.push_back(mimeType + "=" + entry);
                written = true;
            }
            continue;
        }
        out.push_back(raw);
    }
    // Reached with the group missing or last in the file: had another group followed it, the line
    // would already be written. So a line added at the end falls into the right group.
    if (!entry.empty() && !written) {
        if (!groupSeen)
            out.push_back(kDefaultsGroup);
        out.push_back(mimeType + "=" + entry);
    }
    // Removing from an empty or missing list does not create the file.
    if (lines.empty() && entry.empty())
        return;
    std::string text;
    for (const std::string& line : out)
        text += line + "\n";
    fs::create_directories(mimeappsList().parent_path());
    writeAssociationText(mimeappsList(), text);
}

std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Takes two steps: the extension's default value names a class key, and the open command is the
// default value of a key below that one. A gap at either step gives an empty string.
std::string openCommand(const std::string& extension)
{
    const auto ext = RegKey::open(RegRoot::ClassesRoot, extension);
    if (!ext)
        return {};
    const std::string key = ext->readString("");
    if (key.empty())
        return {};
    const auto command = RegKey::open(RegRoot::ClassesRoot, key + "\\shell\\open\\command");
    return command ? command->readString("") : std::string();
}

// A program named by an absolute path that is no longer there; a bare name
// or an empty path is left alone.
bool programGone(const fs::path& program)
{
    std::error_code ec;
    // A check that fails with an error does not count as gone, so nothing is removed on a doubt.
    return program.is_absolute() && !fs::exists(program, ec) && !ec;
}

// The program of an open command as RegisterAssociation writes it.
fs::path commandProgram(const std::string& command)
{
    constexpr std::string_view file = " %1";
    // "/opt/my app %1" gives /opt/my app: just the ending is cut, so blanks in the path are kept.
    return command.ends_with(file) ? fs::path(command.substr(0, command.size() - file.size())) : fs::path(command);
}

// The program a desktop entry runs; empty when it says none.
fs::path entryProgram(const fs::path& entry)
{
    const auto exec = DesktopEntryExec(readTextOrEmpty(entry));
    if (!exec)
        return {};
    // The word "file" merely fills the file's place, as just the program is used. An entry without
    // a usable Exec gives an empty path, which programGone does not treat as gone.
    const auto args = ParseDesktopExec(*exec, "file");
    return args ? fs::path(args->front()) : fs::path();
}

// One of the entries RegisterAssociation writes, by its id.
bool isOurEntryId(const std::string& id)
{
    return id.starts_with(kEntryPrefix) && id.ends_with(".desktop") && id.find('/') == std::string::npos;
}

// Whether a desktop entry's text lists the type in its MimeType.
bool entryHasType(const fs::path& entry, const std::string& mimeType)
{
    std::istringstream lines(readTextOrEmpty(entry));
    std::string line;
    while (std::getline(lines, line))
        if (line.starts_with("MimeType=")) {
            // With semicolons around both, a/b does not match inside a/bc.
            const std::string types = ";" + trim(line.substr(9)) + ";";
            return types.find(";" + mimeType + ";") != std::string::npos;
        }
    return false;
}

} // namespace

std::string AssociationEntryId(const std::string& keyName) { return kEntryPrefix + keyName + ".desktop"; }

// The slash must go, as it would name a folder: text/x gives kq-text-x.xml.
fs::path MimePackageFile(const std::string& mimeType)
{
    std::string name = mimeType;
    for (char& c : name)
        if (c == '/')
            c = '-';
    return XdgDataHome() / "mime" / "packages" / ("kq-" + name + ".xml");
}

// The answer has two forms: the open command from the class keys, or else the desktop id from
// mimeapps.list.
std::string AssociatedProgram(const std::string& extension, const std::string& mimeType)
{
    if (std::string command = openCommand(extension); !command.empty())
        return command;
    return defaultEntry(mimeType);
}

void RemoveAssociation(const std::string& extension, const std::string& mimeType)
{
    if (const auto ext = RegKey::open(RegRoot::ClassesRoot, extension)) {
        // The class name is read before the extension key is deleted, since that key is what leads
        // to it.
        const std::string key = ext->readString("");
        if (!key.empty())
            RegKey::deleteTree(RegRoot::ClassesRoot, key);
        RegKey::deleteTree(RegRoot::ClassesRoot, extension);
    }
    setDefaultEntry(mimeType, "");
}

// Checks the class keys, the user's default and the kq- desktop entries separately, each against
// the program it names itself, and returns true if any of them was removed.
bool RemoveAssociationOfMissingProgram(const std::string& extension, const std::string& mimeType)
{
    bool removed = false;
    if (const auto ext = RegKey::open(RegRoot::ClassesRoot, extension)) {
        const std::string command = openCommand(extension);
        if (!command.empty() && programGone(commandProgram(command))) {
            const std::string key = ext->readString("");
            if (!key.empty())
                RegKey::deleteTree(RegRoot::ClassesRoot, key);
            RegKey::deleteTree(RegRoot::ClassesRoot, extension);
            removed = true;
        }
    }

    const fs::path applications = XdgDataHome() / "applications";
    std::error_code ec;
    if (const std::string id = defaultEntry(mimeType); isOurEntryId(id)) {
        const fs::path entry = applications / id;
        // An id of ours whose entry file is not in the user's folder is cleared as well.
        if (!fs::is_regular_file(entry, ec) || programGone(entryProgram(entry))) {
            setDefaultEntry(mimeType, "");
            removed = true;
        }
    }
    // Our entries of the type, which the "Open with" lists show.
    bool entryLeft = false;
    for (const auto& item : fs::directory_iterator(applications, ec)) {
        const fs::path entry = item.path();
        // Menu items made by DesktopMenus share the kq- prefix but have no MimeType line, so they
        // are passed over here.
        if (!isOurEntryId(entry.filename().string()) || !entryHasType(entry, mimeType))
            continue;
        if (programGone(entryProgram(entry))) {
            fs::remove(entry, ec);
            removed = true;
        } else {
            entryLeft = true;
        }
    }

    // The type stays known while anything of ours still opens it.
    const fs::path package = MimePackageFile(mimeType);
    // The order counts: the package is deleted only after the other tests pass, and the database
    // is rebuilt only if a file was really deleted.
    if (removed && !entryLeft && AssociatedProgram(extension, mimeType).empty() && fs::remove(package, ec))
        RunProgramToEnd({"update-mime-database", (XdgDataHome() / "mime").string()});
    return removed;
}

void RegisterAssociation(const FileAssociation& a, const fs::path& desktopIcon)
{
    std::error_code ec;
    // Without the program file nothing at all is written.
    if (!fs::is_regular_file(a.pathToApp, ec))
        return;
    RegKey ext = RegKey::create(RegRoot::ClassesRoot, a.extension);
    ext.writeString("", a.keyName);
    if (a.showInNew)
        RegKey::create(RegRoot::ClassesRoot, a.extension + "\\ShellNew").writeString("NullFile", "");
    RegKey::create(RegRoot::ClassesRoot, a.keyName).writeString("", a.typeName);
    RegKey::create(RegRoot::ClassesRoot, a.keyName + "\\DefaultIcon").writeString("", a.iconPath.string());
    RegKey::create(RegRoot::ClassesRoot, a.keyName + "\\shell\\open\\command")
        .writeString("", a.pathToApp.string() + " %1");

    const fs::path package = MimePackageFile(a.mimeType);
    fs::create_directories(package.parent_path());
    writeAssociationText(package, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"" + xmlEscaped(a.mimeType) + "\">\n"
                       "    <comment>" + xmlEscaped(a.typeName) + "</comment>\n"
                       "    <glob pattern=\"*" + xmlEscaped(a.extension) + "\"/>\n"
                       "  </mime-type>\n</mime-info>\n");
    // The package has to be on disk before the database is rebuilt from it.
    RunProgramToEnd({"update-mime-database", (XdgDataHome() / "mime").string()});

    // The desktop's side needs the applications folder; without it the
    // class keys still say who opens the documents.
    try {
        const fs::path entry = XdgDataHome() / "applications" / AssociationEntryId(a.keyName);
        fs::create_directories(entry.parent_path());
        // The " %f" is added after DesktopExecLine, which would double its percent sign.
        // entryHasType later finds the entry by its MimeType line.
        writeAssociationText(entry, "[Desktop Entry]\nType=Application\nName=" + DesktopStringValue(a.typeName)
                             + "\nExec=" + DesktopStringValue(DesktopExecLine({a.pathToApp, {}})) + " %f\nPath="
                             + DesktopStringValue(a.pathToApp.parent_path().string())
                             + "\nMimeType=" + a.mimeType + ";\nNoDisplay=true\nTerminal=false\n"
                             + (desktopIcon.empty() ? "" : "Icon=" + DesktopStringValue(desktopIcon.string()) + "\n"));
        // Set last, so that a failed write of the entry leaves the previous default in place.
        setDefaultEntry(a.mimeType, AssociationEntryId(a.keyName));
    } catch (const std::exception&) {
    }
}

} // namespace kq
