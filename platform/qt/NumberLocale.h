#pragma once
// Numbers are shown and read with "." as decimal separator, as the engine
// writes them, whatever the Italian locale the programs otherwise speak.

#include <QLocale>

namespace kq {

inline QLocale NumberLocale()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}

} // namespace kq
