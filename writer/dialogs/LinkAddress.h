#pragma once
// The addresses of internet links and what becomes of them: "quil:" leads to
// another document, "run:" and "prog:" start a program, anything else goes
// to the desktop's opener. Programs a document names start through the
// launcher with an argument list, in the document's folder, never through a
// shell.

#include "model/DocLinks.h"
#include "model/uMsgDirBoxes.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kq {

class Launcher;
class MessageBoxes;
class TXBKoggetto;

inline constexpr std::string_view kEmptyRegistryValue = "La chiave di registro indicata risulta vuota! (";
// Where a program link's attribute list goes for the program to read.
inline constexpr std::string_view kProgramParamsFile = "params.txt";

enum class LinkAddressKind { Quil, Run, Prog, Other };

// By the address's first characters ("quil:", "run:", "prog:").
LinkAddressKind ClassifyLinkAddress(std::string_view address);

struct ProgramLinkServices {
    Launcher& launcher;
    MessageBoxes& messages;
    // The open document's folder: relative paths start there and programs
    // start in it.
    std::filesystem::path documentFolder;
    // A new empty file of that name in the document's temporary folder
    // (UTF-8 path); may throw.
    std::function<std::string(std::string_view name)> tempFile;
    // The file a "cddrive:..." path stands for.
    CdPathProvider cdPath;
};

// Hands the address (document text) to the desktop's opener as one
// argument; a failure, also the opener's own ending in error later, shows
// kOpenFileError with it. The messages live as long as the launcher.
void OpenLinkAddress(std::string_view address, Launcher& launcher, MessageBoxes& messages);

// A "run:" or "prog:" address (document text) of the link object.
void RunProgramLink(std::string_view address, const TXBKoggetto* link, const ProgramLinkServices& services);

// The reader's rule, for a book nobody here wrote: a "prog:" address holding
// "\" names a value of the user's own settings, and that value alone is the
// program, started with the parameter file as its one argument; the book
// never gives a path or an argument. An empty value is told and starts
// nothing. A "run:" file starts only when it is an executable inside the
// document's folder; anything else goes to the desktop's opener.
void RunReaderProgramLink(std::string_view address, const TXBKoggetto* link, const ProgramLinkServices& services);

} // namespace kq
