#include "reader/ReaderInstall.h"

#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/FileAssociation.h"
#include "platform/InstallManifest.h"
#include "reader/ReaderIcon.h"
#include "writer/InstallRecords.h"

#include <algorithm>
#include <charconv>

namespace kq::reader {

namespace fs = std::filesystem;
using namespace kq::writer;

namespace {

constexpr const char* kGroup = "Ebooks";
constexpr const char* kReaderTypeName = "Quil hypertext/ebook";

std::string titleOf(const std::string& document) { return UnderscoresToBlanks(fs::path(document).stem().string()); }

int optionNumber(const char* name, int fallback)
{
    const std::string text = ReadOption(name);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : fallback;
}

bool isDocument(const std::string& name)
{
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == kXbkExtension;
}

// The document's name in the folder: as given, or the last part of a path
// into the folder (how the package names one that reads as an option).
std::string nameInFolder(const std::string& document, const fs::path& folder)
{
    const fs::path path(document);
    if (!path.is_absolute())
        return document;
    std::error_code ec;
    return fs::equivalent(path.parent_path(), folder, ec) && !ec ? path.filename().string() : std::string();
}

// The menu entries' picture, kept beside the program and listed with it, so
// whatever removes the program removes the picture; empty when the folder
// is no install of ours or the picture cannot be written.
fs::path installIcon(const fs::path& program)
{
    const fs::path folder = program.parent_path();
    const fs::path icon = folder / (program.filename().string() + ".png");
    if (!HasManifest(folder) || !WriteReaderIcon(icon))
        return {};
    try {
        AddToManifest(folder, {icon.filename().string()});
    } catch (const std::exception&) {
        std::error_code ec;
        fs::remove(icon, ec);
        return {};
    }
    return icon;
}

} // namespace

std::string UnderscoresToBlanks(std::string text)
{
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

void DoInit(const ReaderInstallContext& context)
{
    MessageBoxes& messages = *context.messages;
    try {
        const fs::path& program = context.program;
        const fs::path folder = program.parent_path();
        const std::string exeName = program.filename().string();
        const std::string title = titleOf(context.document);
        std::error_code ec;
        fs::remove(context.tempFolder / "!!licenseE.txt", ec);
        fs::remove(context.tempFolder / exeName, ec);

        const fs::path icon = installIcon(program);
        DesktopMenus menus;
        SetMenuLink(menus, messages);
        menus.CreateGroup(kGroup);
        AddMenuItem(menus, {program, {context.document}}, title, folder, messages, icon);
        AddMenuItem(menus, {program, {"/DEINST", context.document}}, "Uninstall " + title, folder, messages, icon);

        // An association left naming a program since removed is none.
        RemoveAssociationOfMissingProgram(kXbkExtension, kXbkMimeType);
        if (AssociatedProgram(kXbkExtension, kXbkMimeType).empty()) {
            SetCurrentVersionValue("App Paths\\" + exeName, "Path", program.string());
            RegisterAssociation({kXbkExtension, kXbkMimeType, kReaderTypeName, exeName, program, program, true},
                                icon);
        }
        SetCurrentVersionValue("Uninstall\\" + exeName, "DisplayName",
                               std::string(kMakerName) + " " + program.stem().string());
        SetCurrentVersionValue("Uninstall\\" + exeName, "UninstallString",
                               program.string() + " /DEINST " + context.document);
        WriteOption("inst", std::to_string(optionNumber("inst", 0) + 1));
    } catch (const std::exception&) {
        messages.ShowInfo(InitErrorText(SupportAddress()));
    }
}

writer::DeferredCommand DoDeinst(const ReaderInstallContext& context)
{
    MessageBoxes& messages = *context.messages;
    writer::DeferredCommand deferred;
    if (messages.AskYesNo("Sei sicuro di voler deinstallare?") != kIdYes)
        return deferred;
    try {
        const fs::path& program = context.program;
        const fs::path folder = program.parent_path();
        const std::string exeName = program.filename().string();
        const std::string title = titleOf(context.document);

        DesktopMenus menus;
        SetMenuLink(menus, messages);
        menus.CreateGroup(kGroup);
        menus.DeleteItem(title);
        menus.DeleteItem("Uninstall " + title);
        menus.DeleteIfEmpty(kGroup);

        DeleteCurrentVersionKey("App Paths\\" + exeName);
        DeleteCurrentVersionKey("Uninstall\\" + exeName);

        const int installed = optionNumber("inst", 1);
        WriteOption("LastFile", context.document);
        WriteOption("inst", std::to_string(installed - 1));

        // Only a document this folder's install listed is deleted, never
        // through a folder that has become a link.
        const std::string name = nameInFolder(context.document, folder);
        if (name.empty() || !IsListedInManifest(folder, name))
            return deferred;
        RemoveInsideFolder(folder, name, false);
        RemoveFromManifest(folder, name);
        const std::vector<std::string> listed = ReadManifest(folder);
        if (std::any_of(listed.begin(), listed.end(), isDocument))
            return deferred;
        // The last e-book: a copy of the reader removes the folder once we have ended.
        const fs::path copy = CopyProgramTo(program, context.tempFolder);
        if (copy.empty()) {
            messages.ShowInfo(kRemoveManually);
            return deferred;
        }
        deferred = {QString::fromStdString(copy.string()), {QStringLiteral("/DELETE"), QString::fromStdString(folder.string())}};
    } catch (const std::exception&) {
        messages.ShowInfo(DeinstErrorText(SupportAddress()));
    }
    return deferred;
}

void DeleteInstalledFolder(const fs::path& folder, MessageBoxes& messages)
{
    if (folder.empty() || IsProtectedFolder(folder))
        return;
    if (messages.AskYesNo("Posso cancellare la directory " + folder.string() + "?") != kIdYes)
        return;
    RemoveListedFiles(folder);
    // The desktop no longer offers the reader just removed for e-books.
    try {
        RemoveAssociationOfMissingProgram(kXbkExtension, kXbkMimeType);
    } catch (const std::exception&) {
    }
}

} // namespace kq::reader
