#include "writer/dialogs/user/TFdemoLinks.h"

#include "editor/qt/TXBKpage.h"

namespace kq {

void TFdemo::Links::Follow(QObject* source, TXBKoggetto* obj)
{
    Remember(source);
    FollowDisabled(obj);
}

void TFdemo::Links::CloseOwnWindow()
{
    // After the link's own handling, which still uses the preview.
    QMetaObject::invokeMethod(&m_window, [w = QPointer<TFdemo>(&m_window)] {
        if (w)
            w->reject();
    }, Qt::QueuedConnection);
}

} // namespace kq
