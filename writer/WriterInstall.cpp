/*
 * Registers the writer with the desktop and takes it out again: menu items, document association,
 * App Paths and Uninstall entries. DoInit also lists in a manifest the files below the folder
 * FolderToRemove derives from the program's path, and DoDeinst derives that folder the same way.
 * DoDeinst drops the menu items and entries first, then leaves the files to a copied uninstaller
 * or, without a copy, removes the listed ones itself.
 */
#include "writer/WriterInstall.h"

#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/FileAssociation.h"
#include "platform/InstallManifest.h"
#include "writer/InstallRecords.h"

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWriterTypeName = "Quil hypertext";

// Changes only A to Z, whatever the locale, so the bytes of accented UTF-8 letters pass untouched.
std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// Every file below the folder, relative to it.
std::vector<std::string> filesBelow(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // An error ends the walk without throwing, and the names found so far are returned.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // is_regular_file follows links, so without the second test a link to a file would be
        // listed too.
        if (it->is_regular_file(ec) && !it->is_symlink(ec))
            names.push_back(it->path().lexically_relative(folder).generic_string());
    }
    return names;
}

} // namespace

fs::path FolderToRemove(const fs::path& program)
{
    // /opt/quil3pro/a/b/c/writer starts at c, climbs to b, a and quil3pro, and gives
    // /opt/quil3pro/.
    fs::path folder = program.parent_path();
    for (int i = 0; i < 3; ++i) {
        // The root is its own parent: /usr/bin/writer reaches it after two steps and ends here
        // with an empty path.
        if (!folder.has_relative_path())
            return {};
        folder = folder.parent_path();
    }
    if (!folder.has_relative_path() || lowerAscii(folder.filename().string()) != "quil3pro")
        return {};
    return folder / "";
}

bool DoInit(bool install, const WriterInstallContext& context)
{
    if (!install)
        return true;
    MessageBoxes& messages = *context.messages;
    try {
        WriteOption("demoShown", "0");
        WriteOption("LastFile", "");
        const fs::path& program = context.program;
        const fs::path folder = program.parent_path();
        const std::string exeName = program.filename().string();

        DesktopMenus menus;
        SetMenuLink(menus, messages);
        menus.CreateGroup(kMakerName);
        AddMenuItem(menus, {program, {}}, kWriterTitle, folder, messages);
        AddMenuItem(menus, {program, {"/DEINST"}}, std::string("Uninstall ") + kWriterTitle, folder, messages);

        RemoveAssociation(kXbkExtension, kXbkMimeType);
        RegisterAssociation({kXbkExtension, kXbkMimeType, kWriterTypeName, exeName, program, program, true});

        // These keys end in the program's file name, so DoDeinst finds them only while that name
        // is unchanged.
        SetCurrentVersionValue("App Paths\\" + exeName, "Path", program.string());
        SetCurrentVersionValue("Uninstall\\" + exeName, "DisplayName",
                               std::string(kMakerName) + " " + program.stem().string());
        SetCurrentVersionValue("Uninstall\\" + exeName, "UninstallString", program.string() + " /DEINST");

        // What the uninstaller may remove: the files there now.
        if (const fs::path remove = FolderToRemove(program); !remove.empty())
            AddToManifest(remove, filesBelow(remove));
    } catch (const std::exception&) {
        messages.ShowInfo(InitErrorText(SupportAddress()));
    }
    return true;
}

DeferredCommand DoDeinst(const WriterInstallContext& context)
{
    MessageBoxes& messages = *context.messages;
    DeferredCommand deferred;
    try {
        const fs::path& program = context.program;
        const fs::path folder = FolderToRemove(program);
        const std::string exeName = program.filename().string();
        if (messages.AskYesNo("Sei sicuro di voler procedere alla deinstallazione? La directory di Quorin verr\xC3\xA0 "
                              "cancellata. (" + folder.string() + ")") != kIdYes)
            return deferred;

        DesktopMenus menus;
        SetMenuLink(menus, messages);
        menus.CreateGroup(kMakerName);
        const std::string stem = program.stem().string();
        // DoInit makes only the first two names. The others go as well, before the group is tested
        // for being empty; a program file named writer adds "writer", "Uninstall writer" and
        // "Deinstall writer".
        for (const std::string& name : {std::string(kWriterTitle), "Uninstall " + std::string(kWriterTitle),
                                        "Deinstall " + std::string(kWriterTitle), stem, "Uninstall " + stem,
                                        "Deinstall " + stem})
            menus.DeleteItem(name);
        menus.DeleteIfEmpty(kMakerName);

        DeleteCurrentVersionKey("App Paths\\" + exeName);
        DeleteCurrentVersionKey("Uninstall\\" + exeName);

        // The uninstaller lies inside the folder it has to remove, so it runs from a copy in the
        // temporary folder, with the folder as its only argument.
        const fs::path copy = CopyProgramTo(program.parent_path() / kUninstaller, context.tempFolder);
        if (!copy.empty()) {
            if (!folder.empty())
                deferred = {QString::fromStdString(copy.string()), {QString::fromStdString(folder.string())}};
        } else {
            messages.ShowInfo(kRemoveManually);
            // Only what the install listed, never a whole tree.
            if (!folder.empty() && !IsProtectedFolder(folder)) {
                RemoveListedFiles(folder);
                RemoveAssociationOfMissingProgram(kXbkExtension, kXbkMimeType);
            }
        }
    } catch (const std::exception&) {
        messages.ShowInfo(DeinstErrorText(SupportAddress()));
    }
    return deferred;
}

} // namespace kq::writer
