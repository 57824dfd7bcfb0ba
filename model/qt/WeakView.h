#pragma once
// The handle the model keeps of a Qt view: it answers the view while the
// view lives and nothing once it is destroyed.

#include "model/ViewHandle.h"

#include <QObject>
#include <QPointer>

namespace kq {

inline ViewHandle WeakView(QObject* view)
{
    if (!view)
        return {};
    return ViewHandle([watched = QPointer<QObject>(view)]() -> QObject* { return watched.data(); });
}

} // namespace kq
