#pragma once
// The WinHelp export as the export dialog runs it: the topic file, then the
// contents and project files, then the help compiler when one is set.

#include <cstdint>
#include <string>
#include <vector>

namespace kq {

class Launcher;
class MessageBoxes;
class TXBKtortf;

struct WinHelpExportRequest {
    std::string folder;   // UTF-8
    std::string mainFile; // the topic file's name in the folder
    std::vector<std::int32_t> pages;
    bool titlesAsKeywords = false;
    bool picturesInRtf = false;
    // Whether the compiler starts after the export; the old help file is
    // deleted first.
    bool runCompiler = true;
    // The program registered for ".HPJ" files (none is, here) in place of hcpPath.
    bool useRegistered = false;
    // The help compiler (setting "HcpPath"): a path, or a program on PATH
    // when it names no folder; it gets "/C" and the project file.
    std::string hcpPath;
    // The page that explains how to install a help compiler.
    std::string compilerHelpAddress = "https://www.morvane.it/winhelp";
};

// True when the three files were written. Errors and the missing compiler
// go to the boxes; the compiler starts on the project file in the folder.
bool RunWinHelpExport(TXBKtortf& converter, const WinHelpExportRequest& request, MessageBoxes& boxes,
                      Launcher& launcher);

} // namespace kq
