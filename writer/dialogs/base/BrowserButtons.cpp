/*
 * Builds the small buttons of a file browser, choosing each picture by the button's caption.
 * MakeViewButtons creates its three through SpeedButton, which builds on BrowserButton, and that
 * applies ShowBrowserGlyph. A caption without a picture stays visible as text.
 */
#include "writer/dialogs/base/BrowserButtons.h"

#include <QString>
#include <QStyle>
#include <QToolButton>

#include <utility>

namespace kq {

// The caption is the key and must match exactly. Without a match the button is left unchanged.
void ShowBrowserGlyph(QToolButton& button)
{
    static const std::pair<const char*, QStyle::StandardPixmap> kGlyphs[] = {
        {"Directory precedente", QStyle::SP_FileDialogToParent},
        {"Nuova cartella", QStyle::SP_FileDialogNewFolder},
        {"Aggiorna", QStyle::SP_BrowserReload},
        {"Refresh", QStyle::SP_BrowserReload},
        {"Reload", QStyle::SP_BrowserReload},
        {"Icone grandi", QStyle::SP_FileDialogContentsView},
        {"Icone piccole", QStyle::SP_FileDialogListView},
        {"Lista", QStyle::SP_FileDialogDetailedView},
        {"Indietro", QStyle::SP_ArrowBack},
    };
    for (const auto& [caption, glyph] : kGlyphs)
        if (button.text() == QString::fromUtf8(caption)) {
            button.setIcon(button.style()->standardIcon(glyph, nullptr, &button));
            button.setToolButtonStyle(Qt::ToolButtonIconOnly);
            // The caption is no longer visible beside the picture, so it becomes the hint unless
            // one was already set.
            if (button.toolTip().isEmpty())
                button.setToolTip(button.text());
            return;
        }
}

QToolButton* BrowserButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(caption));
    ShowBrowserGlyph(*button);
    return button;
}

QToolButton* SpeedButton(QWidget* parent, const char* name, const char* caption)
{
    QToolButton* button = BrowserButton(parent, name, caption);
    // Flat, a caption without a picture would read as a label.
    button->setAutoRaise(button->toolButtonStyle() == Qt::ToolButtonIconOnly);
    return button;
}

// The names are taken in the order large icons, small icons, list. Each button holds its own copy
// of the callback, and the connection ends when the parent is destroyed.
ViewButtons MakeViewButtons(QWidget* parent, const std::array<const char*, 3>& names,
                            std::function<void(BrowserView)> show)
{
    auto make = [&](const char* name, const char* caption, BrowserView view) {
        QToolButton* button = SpeedButton(parent, name, caption);
        QObject::connect(button, &QToolButton::clicked, parent, [show, view] { show(view); });
        return button;
    };
    return {make(names[0], "Icone grandi", BrowserView::LargeIcons),
            make(names[1], "Icone piccole", BrowserView::SmallIcons), make(names[2], "Lista", BrowserView::List)};
}

ViewButtons MakeViewButtons(QWidget* parent, const char* suffix, std::function<void(BrowserView)> show)
{
    // The arrays must stay alive through the call below, which receives bare pointers into them. A
    // suffix of 2 gives SBgrandi2, SBpiccole2 and SBlista2.
    const QByteArray large = QByteArray("SBgrandi") + suffix, small = QByteArray("SBpiccole") + suffix,
                     list = QByteArray("SBlista") + suffix;
    return MakeViewButtons(parent, {large.constData(), small.constData(), list.constData()}, std::move(show));
}

} // namespace kq
