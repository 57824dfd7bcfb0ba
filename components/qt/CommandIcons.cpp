#include "components/qt/CommandIcons.h"

#include <QAction>
#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <string>
#include <utility>

namespace kq {

namespace {

// Component names are shared by the writer's and the reader's toolbars.
constexpr std::array<std::pair<std::string_view, std::string_view>, 34> kStandardIcons = {{
    {"BPrecedente", "go-previous"},
    {"Bseguente", "go-next"},
    {"BFileOpen", "document-open"},
    {"BfileSave", "document-save"},
    {"PrintButton", "document-print"},
    {"EditButton", "accessories-text-editor"},
    {"CoverButton", "go-home"},
    {"SummaryButton", "go-top"},
    {"CercaKeyButton", "edit-find"},
    {"NewButton", "document-new"},
    {"FontButton", "preferences-desktop-font"},
    {"BoldButton", "format-text-bold"},
    {"ItalicButton", "format-text-italic"},
    {"LinkButton", "insert-link"},
    {"LeftAlign", "format-justify-left"},
    {"CenterAlign", "format-justify-center"},
    {"RightAlign", "format-justify-right"},
    {"RiduciRientroButton", "format-indent-less"},
    {"AumentaRientroButton", "format-indent-more"},
    {"CutButton", "edit-cut"},
    {"CopyButton", "edit-copy"},
    {"PasteButton", "edit-paste"},
    {"UndoButton", "edit-undo"},
    {"RedoButton", "edit-redo"},
    {"NuovaPagina", "list-add"},
    {"BpropPagina", "document-properties"},
    {"ImageButton", "insert-image;image-x-generic"},
    {"ImageProp", "document-properties"},
    {"TableProp", "document-properties"},
    {"FloatProp", "document-properties"},
    {"AniButton", "media-playback-start"},
    {"BFileExport", "document-send;document-save-as"},
    {"BfileImport", "document-import;document-open"},
    {"LinkImmagine", "insert-link"},
}};

// The theme of the desktop, when there is one; the installed theme
// otherwise, and for what the desktop's theme lacks.
void chooseThemes()
{
    // Without a desktop platform (offscreen, minimal) Qt looks only in its
    // resources; the installed themes live in the XDG data folders.
    QStringList paths = QIcon::themeSearchPaths();
    const qsizetype known = paths.size();
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = data + QStringLiteral("/icons");
        if (!paths.contains(icons))
            paths << icons;
    }
    if (paths.size() != known)
        QIcon::setThemeSearchPaths(paths);
    if (QIcon::fallbackThemeName() != QLatin1String(kFallbackIconTheme))
        QIcon::setFallbackThemeName(QString::fromLatin1(kFallbackIconTheme));
    // A desktop theme without the standard pictures (none, hicolor, or one
    // that only draws symbolic icons) leaves the toolbars to the installed one.
    if (!QIcon::hasThemeIcon(QStringLiteral("document-open")))
        QIcon::setThemeName(QString::fromLatin1(kFallbackIconTheme));
}

QIcon themed(std::string_view names)
{
    while (!names.empty()) {
        const std::size_t end = names.find(';');
        const std::string_view name = names.substr(0, end);
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name.data(), qsizetype(name.size())));
        if (!icon.isNull())
            return icon;
        names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    }
    return {};
}

// A command no theme names: the first letters of its caption on a plate.
QIcon drawn(const QString& caption)
{
    QString letters;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (letters.size() < 2 && word.at(0).isLetterOrNumber() && word.size() > 2)
            letters += word.at(0).toUpper();
    if (letters.isEmpty())
        letters = caption.left(1).toUpper();
    QIcon icon;
    for (const int side : {16, 22, 32}) {
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0x34, 0x65, 0xA4));
        p.setBrush(QColor(0xDC, 0xE6, 0xF2));
        p.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), side / 6.0, side / 6.0);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(letters.size() > 1 ? side * 9 / 20 : side * 3 / 5);
        p.setFont(font);
        p.setPen(QColor(0x20, 0x4A, 0x87));
        p.drawText(picture.rect(), Qt::AlignCenter, letters);
        p.end();
        icon.addPixmap(picture);
    }
    return icon;
}

// Looks the command's picture up when it is first drawn or measured: the
// theme lookups and the drawn plates took a quarter of the writer's start,
// most of them for buttons on toolbars that are not shown yet.
class CommandIconEngine : public QIconEngine {
public:
    CommandIconEngine(std::string component, QString caption)
        : m_component(std::move(component)), m_caption(std::move(caption))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        resolved().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return resolved().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Qt sets the ratio of what a custom engine gives from its size.
        return resolved().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return resolved().availableSizes(mode, state);
    }
    QString iconName() override { return resolved().name(); }
    bool isNull() override { return false; } // a command without a themed picture gets a drawn one
    QIconEngine* clone() const override { return new CommandIconEngine(*this); }

private:
    const QIcon& resolved()
    {
        if (m_icon.isNull())
            m_icon = CommandIcon(m_component, m_caption);
        return m_icon;
    }

    std::string m_component;
    QString m_caption;
    QIcon m_icon;
};

} // namespace

std::string_view StandardIconNames(std::string_view component)
{
    for (const auto& [name, icons] : kStandardIcons)
        if (name == component)
            return icons;
    return {};
}

QIcon CommandIcon(std::string_view component, const QString& caption)
{
    chooseThemes();
    const QIcon icon = themed(StandardIconNames(component));
    return icon.isNull() ? drawn(caption) : icon;
}

void SetToolbarIcons(QWidget& window)
{
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->icon().isNull())
                continue;
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            // Boxes keep their look; a drop arrow shows its arrow.
            if (!button || button->arrowType() != Qt::NoArrow)
                continue;
            const QByteArray name = a->objectName().toLatin1();
            a->setIcon(QIcon(new CommandIconEngine(name.toStdString(), a->text())));
            if (a->toolTip().isEmpty())
                a->setToolTip(a->text());
        }
    }
}

} // namespace kq
