#pragma once
// The reader's e-book install (/INIT <document>) and uninstall (/DEINST
// <document>), and the removal of its folder by its temporary copy (/DELETE).

#include "writer/DeferredCommand.h"

#include <filesystem>
#include <string>

namespace kq {
class MessageBoxes;
}

namespace kq::reader {

struct ReaderInstallContext {
    std::filesystem::path program;    // the running reader, absolute
    std::string document;             // as given after the switch
    std::filesystem::path tempFolder; // the user's temporary folder
    MessageBoxes* messages = nullptr;
};

// Every "_" as a blank.
std::string UnderscoresToBlanks(std::string text);

void DoInit(const ReaderInstallContext& context);
// Answers the copy of the reader that removes the folder, after the last e-book.
writer::DeferredCommand DoDeinst(const ReaderInstallContext& context);
// /DELETE <folder>: after asking, the files the folder's manifest lists go,
// then the folders left empty, then an association naming the reader that
// went. "/", the home folder and a folder without manifest: nothing
// happens, nothing is asked.
void DeleteInstalledFolder(const std::filesystem::path& folder, MessageBoxes& messages);

} // namespace kq::reader
