#include "writer/dialogs/base/BrowserButtons.h"

#include <QString>
#include <QToolButton>

namespace kq {

QToolButton* SpeedButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(caption));
    button->setAutoRaise(true);
    return button;
}

ViewButtons MakeViewButtons(QWidget* parent, const char* suffix, std::function<void(BrowserView)> show)
{
    auto make = [&](const char* name, const char* caption, BrowserView view) {
        QToolButton* button = SpeedButton(parent, (QByteArray(name) + suffix).constData(), caption);
        QObject::connect(button, &QToolButton::clicked, parent, [show, view] { show(view); });
        return button;
    };
    return {make("SBgrandi", "Icone grandi", BrowserView::LargeIcons),
            make("SBpiccole", "Icone piccole", BrowserView::SmallIcons), make("SBlista", "Lista", BrowserView::List)};
}

} // namespace kq
