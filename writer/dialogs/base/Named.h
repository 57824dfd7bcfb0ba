// A control given its object name as it is made: the forms' localisation
// and the tests find controls by it.
#pragma once

#include <QString>

namespace kq {

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace kq
