#pragma once
// The writer's own install (/INIT) and uninstall (/DEINST): its menu group
// and items, the document association, the App Paths and Uninstall entries,
// and the manifest its uninstaller goes by.

#include "writer/DeferredCommand.h"

#include <filesystem>

namespace kq {
class MessageBoxes;
}

namespace kq::writer {

inline constexpr const char* kWriterTitle = "Quorin FREE!";
inline constexpr const char* kUninstaller = "vostrun";

struct WriterInstallContext {
    std::filesystem::path program;    // the running writer, absolute
    std::filesystem::path tempFolder; // where the uninstaller is copied
    MessageBoxes* messages = nullptr;
};

// The folder the uninstall removes: three levels above the program's folder
// when that one is named "quil3pro" (any letter case, kept as written), with
// a trailing '/'; empty otherwise.
std::filesystem::path FolderToRemove(const std::filesystem::path& program);

// Installs under /INIT; true in every normal case.
bool DoInit(bool install, const WriterInstallContext& context);
// Uninstalls; answers the uninstaller to run once the writer has ended.
DeferredCommand DoDeinst(const WriterInstallContext& context);

} // namespace kq::writer
