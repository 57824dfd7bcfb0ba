#pragma once
// The programs' default locale, Italian, for widgets made inside the scope;
// the test program's own comes back after.

#include <QLocale>

namespace kq::test {

class ItalianLocaleScope {
public:
    ItalianLocaleScope() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }
    ~ItalianLocaleScope() { QLocale::setDefault(m_before); }
    ItalianLocaleScope(const ItalianLocaleScope&) = delete;
    ItalianLocaleScope& operator=(const ItalianLocaleScope&) = delete;

private:
    QLocale m_before;
};

} // namespace kq::test
