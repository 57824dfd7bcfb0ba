#pragma once
// The reader's command line: only /INIT, /DEINST and /DELETE (any letter
// case) are switches; anything else, "/home/u/a.xbk" too, is the document.

#include <string>
#include <string_view>
#include <vector>

namespace kq::reader {

enum class ReaderSwitch { None, Init, Deinst, Delete };

ReaderSwitch ReaderSwitchOf(std::string_view parameter);

struct ReaderSwitches {
    ReaderSwitch first = ReaderSwitch::None;
    std::string document; // the document to open (UTF-8); empty: the last one, or a new one
    std::string folder;   // what /DELETE names

    bool installerSwitch() const { return first != ReaderSwitch::None; }
    bool install() const { return first == ReaderSwitch::Init; }
    bool uninstall() const { return first == ReaderSwitch::Deinst; }
    bool deleteFolder() const { return first == ReaderSwitch::Delete; }
    // "Quorin INST", "Quorin DEINST" or "Quorin", until the main window comes.
    std::string startTitle() const;
};

// params are the program's parameters without the program itself: the
// document is the first one, or the second after a switch.
ReaderSwitches ReadReaderSwitches(const std::vector<std::string>& params);

} // namespace kq::reader
