/*
 * Carries out single install steps on the registry, the desktop menus and the program file, and
 * builds the texts for failed runs. No step reports failure by an exception of its own: registry
 * access errors are dropped, menu failures become a message, and a failed copy returns an empty
 * path. Callers can therefore run the steps in sequence.
 */
#include "writer/InstallRecords.h"

#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Registry.h"

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultSupportAddress = "assistenza@morvane.example";

// The prefix already ends in a backslash, so the subkey is passed without a leading one.
std::string currentVersionPath(std::string_view subkey) { return std::string(kCurrentVersionKey) + std::string(subkey); }

} // namespace

void SetCurrentVersionValue(std::string_view subkey, std::string_view name, std::string_view text)
{
    try {
        // Only RegistryAccessError is caught; any other exception reaches the caller.
        RegKey::create(RegRoot::LocalMachine, currentVersionPath(subkey)).writeString(name, text);
    } catch (const RegistryAccessError&) {
        // A key that cannot be written is skipped.
    }
}

void DeleteCurrentVersionKey(std::string_view subkey)
{
    try {
        RegKey::deleteTree(RegRoot::LocalMachine, currentVersionPath(subkey));
    } catch (const RegistryAccessError&) {
    }
}

void SetMenuLink(DesktopMenus& menus, MessageBoxes& messages)
{
    if (!menus.SetLink())
        messages.ShowInfo(kNoSetLink);
}

void AddMenuItem(DesktopMenus& menus, const MenuCommand& command, const std::string& title, const fs::path& folder,
                 MessageBoxes& messages, const fs::path& icon)
{
    if (!menus.AddItem(command, title, folder, icon))
        messages.ShowWarning(kAddItemFailed);
}

std::string SupportAddress()
{
    // An option set to an empty text counts as unset and gives the default.
    const std::string address = ReadOption("supportAddress");
    return address.empty() ? kDefaultSupportAddress : address;
}

std::string InitErrorText(std::string_view address)
{
    return "Error in DoInit. Please report to " + std::string(address) + ". Please reinstall.";
}

std::string DeinstErrorText(std::string_view address)
{
    return "Error in DoDeinst. Please report to " + std::string(address) + ".";
}

fs::path CopyProgramTo(const fs::path& program, const fs::path& folder)
{
    const fs::path copy = folder / program.filename();
    std::error_code ec;
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing, ec);
    // Returning here keeps the permissions step from running on a copy that was not made.
    if (ec)
        return {};
    // Replaces whatever mode the copy had with 0750: owner everything, group read and execute,
    // others nothing. If this fails the result is empty although the copied file stays in the
    // folder.
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace, ec);
    return ec ? fs::path() : copy;
}

} // namespace kq::writer
