/*
 * Sorts the program's parameters into a ReaderSwitches record. The kind of the first parameter
 * decides whether it is itself the document, or whether the second is the document or the folder
 * to delete.
 */
#include "reader/ReaderSwitches.h"

#include "platform/CaseFold.h"

namespace kq::reader {

ReaderSwitch ReaderSwitchOf(std::string_view parameter)
{
    if (equalsNoCase1252(parameter, "/INIT"))
        return ReaderSwitch::Init;
    if (equalsNoCase1252(parameter, "/DEINST"))
        return ReaderSwitch::Deinst;
    if (equalsNoCase1252(parameter, "/DELETE"))
        return ReaderSwitch::Delete;
    return ReaderSwitch::None;
}

std::string ReaderSwitches::startTitle() const
{
    if (install())
        return "Quorin INST";
    if (uninstall())
        return "Quorin DEINST";
    return "Quorin";
}

ReaderSwitches ReadReaderSwitches(const std::vector<std::string>& params)
{
    ReaderSwitches switches;
    if (params.empty())
        return switches;
    switches.first = ReaderSwitchOf(params.front());
    // A switch on its own leaves its operand empty: {"/INIT"} gives Init without a document, while
    // {"a.xbk"} gives None and the document "a.xbk".
    const std::string second = params.size() > 1 ? params[1] : std::string();
    switch (switches.first) {
    case ReaderSwitch::None: switches.document = params.front(); break;
    case ReaderSwitch::Delete: switches.folder = second; break;
    default: switches.document = second; break;
    }
    return switches;
}

} // namespace kq::reader
