#include "components/qt/CommandIcons.h"

#include <QAction>
#include <QFont>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace kq {

namespace {

// Component names are shared by the writer's and the reader's toolbars.
constexpr std::array<std::pair<std::string_view, std::string_view>, 41> kStandardIcons = {{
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
    {"LinkButton", "insert-link;emblem-symbolic-link"},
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
    {"TableButton", "x-office-spreadsheet"},
    {"FloatingButton", "window-new"},
    {"PropCorn", "preferences-system-windows"},
    {"CancelClickZone", "edit-delete"},
    {"PrimoPiano", "go-top;go-up"},
    {"SecondoPiano", "go-bottom;go-down"},
    {"BEditImage", "applications-graphics"},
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

// Words that say nothing of the command on a two-letter plate.
constexpr std::array<std::string_view, 14> kSmallWords = {
    "per", "con", "una", "del", "dei", "della", "delle", "degli", "nel", "nella", "sul", "alla", "dal", "dalla",
};

QStringList significantWords(const QString& caption)
{
    QString plain = caption;
    plain.remove(QLatin1Char('&'));
    QStringList words;
    static const QRegularExpression separators(QStringLiteral("[\\s/]+"));
    for (QString word : plain.split(separators, Qt::SkipEmptyParts)) {
        // "l'immagine" stands for "immagine".
        if (const qsizetype quote = word.lastIndexOf(QLatin1Char('\'')); quote >= 0)
            word = word.mid(quote + 1);
        const QByteArray lower = word.toLower().toUtf8();
        const bool small = std::find(kSmallWords.begin(), kSmallWords.end(),
                                     std::string_view(lower.constData(), size_t(lower.size())))
                           != kSmallWords.end();
        if (word.size() > 2 && word.at(0).isLetterOrNumber() && !small)
            words << word;
    }
    return words;
}

// The plate a command's caption gives: the initials of its first two words,
// else of other pairs, else more letters, so that no two commands of one
// window look alike.
QString uniqueLetters(const QString& caption, QSet<QString>& taken)
{
    const QStringList words = significantWords(caption);
    const auto take = [&taken](const QString& candidate) {
        const QString letters = candidate.toUpper();
        if (taken.contains(letters))
            return QString();
        taken.insert(letters);
        return letters;
    };
    QString letters;
    for (qsizetype i = 0; i < words.size(); ++i)
        for (qsizetype j = i + 1; j < words.size(); ++j)
            if (!(letters = take(QString(words[i].at(0)) + words[j].at(0))).isEmpty())
                return letters;
    if (words.size() == 1 && !(letters = take(QString(words[0].at(0)))).isEmpty())
        return letters;
    for (const QString& word : words)
        for (qsizetype k = 1; k < word.size(); ++k)
            if (word.at(k).isLetterOrNumber() && !(letters = take(QString(word.at(0)) + word.at(k))).isEmpty())
                return letters;
    const QString first = words.isEmpty() ? caption.left(1) : QString(words[0].at(0));
    for (int n = 2; n < 100; ++n)
        if (!(letters = take(first + QString::number(n))).isEmpty())
            return letters;
    return first.toUpper();
}

// The sides a plate is drawn at.
constexpr std::array<int, 3> kPlateSides = {16, 22, 32};

QPixmap plate(const QString& letters, int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x34, 0x65, 0xA4));
    p.setBrush(QColor(0xDC, 0xE6, 0xF2));
    p.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), side / 6.0, side / 6.0);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(letters.size() > 2 ? side * 7 / 20 : letters.size() > 1 ? side * 9 / 20 : side * 3 / 5);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x4A, 0x87));
    p.drawText(picture.rect(), Qt::AlignCenter, letters);
    p.end();
    return picture;
}

// Letters on a plate, drawn only at the side a request takes its picture
// from: the smallest side that covers it, else the largest, as an icon
// holding all three sides would choose. A toolbar shows one of them.
class PlateEngine : public QIconEngine {
public:
    explicit PlateEngine(QString letters) : m_letters(std::move(letters)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        at(rect.size()).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return at(size).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return at(size).pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : kPlateSides)
            sizes << QSize(side, side);
        return sizes;
    }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new PlateEngine(*this); }

private:
    const QIcon& at(const QSize& size)
    {
        const qint64 wanted = qint64(size.width()) * size.height();
        std::size_t chosen = kPlateSides.size() - 1;
        for (std::size_t i = 0; i < kPlateSides.size(); ++i)
            if (qint64(kPlateSides[i]) * kPlateSides[i] >= wanted) {
                chosen = i;
                break;
            }
        QIcon& icon = m_drawn[chosen];
        if (icon.isNull())
            icon.addPixmap(plate(m_letters, kPlateSides[chosen]));
        return icon;
    }

    QString m_letters;
    std::array<QIcon, kPlateSides.size()> m_drawn;
};

// Letters on a plate, for a command no theme names.
QIcon drawn(const QString& letters)
{
    return QIcon(new PlateEngine(letters));
}

// The pictures of one window's toolbar buttons, chosen together the first
// time any of them is drawn or measured: the theme's index (read on the
// first look-up) and the plates' letters cost a fifth of the writer's start,
// and the page is painted before the toolbars.
class ToolbarPictures : public QObject {
public:
    explicit ToolbarPictures(QWidget& window) : QObject(&window) {}

    static ToolbarPictures* Find(const QWidget& window)
    {
        for (QObject* child : window.children())
            if (auto* own = dynamic_cast<ToolbarPictures*>(child))
                return own;
        return nullptr;
    }
    static ToolbarPictures& Of(QWidget& window)
    {
        ToolbarPictures* own = Find(window);
        return own ? *own : *new ToolbarPictures(window);
    }

    void add(QAction& a) { m_waiting.append(&a); }

    // The theme's name for the button's picture, or else the letters of its plate.
    std::pair<QString, QString> choiceFor(const QAction* a)
    {
        chooseWaiting();
        return m_chosen.value(a);
    }

    // Each command its own picture: a theme name or plate another button
    // of the window already shows goes to the next choice.
    void chooseWaiting()
    {
        if (m_waiting.isEmpty())
            return;
        chooseThemes();
        const QList<QPointer<QAction>> waiting = std::exchange(m_waiting, {});
        for (const QPointer<QAction>& a : waiting) {
            if (!a)
                continue;
            const std::string_view listed = StandardIconNames(a->objectName().toStdString());
            QString themeName;
            for (const QString& name : QString::fromLatin1(listed.data(), qsizetype(listed.size()))
                                           .split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!m_names.contains(name) && QIcon::hasThemeIcon(name)) {
                    themeName = name;
                    break;
                }
            QString letters;
            if (themeName.isEmpty())
                letters = uniqueLetters(a->text(), m_plates);
            else
                m_names.insert(themeName);
            a->setProperty(kPictureProperty, themeName.isEmpty() ? QStringLiteral("plate:") + letters
                                                                  : QStringLiteral("theme:") + themeName);
            m_chosen.insert(a.data(), {themeName, letters});
        }
    }

private:
    QList<QPointer<QAction>> m_waiting;
    QHash<const QAction*, std::pair<QString, QString>> m_chosen;
    QSet<QString> m_names;
    QSet<QString> m_plates;
};

// Looks the command's picture up when it is first drawn or measured, most
// of them for buttons on toolbars that are not shown yet.
class CommandIconEngine : public QIconEngine {
public:
    CommandIconEngine(ToolbarPictures& pictures, QAction& action) : m_pictures(&pictures), m_action(&action) {}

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
        if (!m_icon.isNull())
            return m_icon;
        const auto [themeName, letters] =
            m_pictures && m_action ? m_pictures->choiceFor(m_action) : std::pair<QString, QString>();
        m_icon = themeName.isEmpty() ? drawn(letters) : QIcon::fromTheme(themeName);
        if (m_icon.isNull())
            m_icon = drawn(letters);
        return m_icon;
    }

    QPointer<ToolbarPictures> m_pictures;
    QPointer<QAction> m_action;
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
    return ThemedIcon(StandardIconNames(component), caption);
}

QIcon ThemedIcon(std::string_view names, const QString& caption)
{
    chooseThemes();
    const QIcon icon = themed(names);
    if (!icon.isNull())
        return icon;
    QSet<QString> none;
    return drawn(uniqueLetters(caption, none));
}

void SetToolbarIcons(QWidget& window)
{
    ToolbarPictures& pictures = ToolbarPictures::Of(window);
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->icon().isNull())
                continue;
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            // Boxes keep their look; a drop arrow shows its arrow.
            if (!button || button->arrowType() != Qt::NoArrow)
                continue;
            pictures.add(*a);
            a->setIcon(QIcon(new CommandIconEngine(pictures, *a)));
            if (a->toolTip().isEmpty())
                a->setToolTip(a->text());
        }
    }
}

void ChooseToolbarPictures(QWidget& window)
{
    if (ToolbarPictures* pictures = ToolbarPictures::Find(window))
        pictures->chooseWaiting();
}

} // namespace kq
