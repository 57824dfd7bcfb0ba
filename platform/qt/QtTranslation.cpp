/*
 * Makes Qt's own texts, dates and dialogs appear in Italian. InstallQtTranslation sets the default
 * locale, puts an event filter on the application and loads Qt's translation. The filter acts when
 * a file or font dialog is shown, adjusting its layout or giving its views delegates that change
 * the painted text and leave the model's data alone. Filter and translator are named children of
 * the application, so a repeated call finds them instead of adding more.
 */
#include "platform/qt/QtTranslation.h"

#include "platform/qt/FileKindNames.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QSplitter>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <map>

namespace kq {

namespace {

constexpr const char* kTranslatorName = "kqQtTranslation";
constexpr const char* kFileDialogDatesName = "kqFileDialogDates";
// QFileSystemModel's columns are name 0, size 1, kind 2 and modified 3.
constexpr int kKindColumn = 2;
constexpr int kModifiedColumn = 3;

// The font dialog's style list and its edit show the names of the font
// files, in English: they are written in Italian, the names kept beneath.
class FontStyleDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return ItalianStyleName(QStyledItemDelegate::displayText(value, locale));
    }
};

void italianFontStyles(QFontDialog& dialog)
{
    // The check keeps a dialog shown twice from getting new delegates. Lists of other things may
    // get one too, since text not made wholly of style words is painted unchanged.
    for (QListView* list : dialog.findChildren<QListView*>())
        if (!dynamic_cast<FontStyleDelegate*>(list->itemDelegate()))
            list->setItemDelegate(new FontStyleDelegate(list));
    // The property marks an edit already connected, so showing the dialog again adds no second
    // connection.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (edit->isReadOnly() && !edit->property("kqItalianStyle").toBool()) {
            edit->setProperty("kqItalianStyle", true);
            // Setting the text fires this signal again. It stops there: "Bold" becomes
            // "Grassetto", which is no key of the word table and so comes back equal.
            QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
                if (const QString italian = ItalianStyleName(text); italian != text)
                    edit->setText(italian);
            });
            edit->setText(ItalianStyleName(edit->text()));
        }
}

// The detail view's size, kind and date as wide as the Italian texts they
// show (Qt sizes them for English samples); the name takes the rest.
void fitColumns(QTreeView& view)
{
    QHeaderView& header = *view.header();
    if (header.count() <= kModifiedColumn)
        return;
    // Otherwise the last column would also stretch and compete with the name for the free width.
    header.setStretchLastSection(false);
    header.setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header.count(); ++column)
        header.setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// The places beside the files as wide as their names: Qt keeps the width a
// dialog was last closed with, however narrow.
void fitSidebar(QFileDialog& dialog)
{
    // These are the object names inside Qt's own dialog; where they are not found, nothing is
    // changed.
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!places || !splitter || splitter->count() < 2)
        return;
    const int needed = places->sizeHintForColumn(0) + 2 * places->frameWidth()
                       + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QList<int> sizes = splitter->sizes();
    if (sizes[0] >= needed)
        return;
    // What the places gain is taken from the files, down to 0: with 200 needed, widths 120 and 600
    // become 200 and 520.
    sizes[1] = std::max(0, sizes[1] - (needed - sizes[0]));
    sizes[0] = needed;
    splitter->setSizes(sizes);
}

// Installed on the application, it sees the events of all its objects, so it drops everything but
// Show at once. It returns false throughout, letting the event go on to its receiver.
class FileDialogDates final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
            // Wide enough for the Italian kinds and sizes beside a name.
            const int wide = dialog->fontMetrics().horizontalAdvance(QString(100, QLatin1Char('x')));
            if (dialog->width() < wide)
                dialog->resize(wide, dialog->height());
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(watched))
            for (QTreeView* view : dialog->findChildren<QTreeView*>())
                if (!dynamic_cast<ModifiedDateDelegate*>(view->itemDelegateForColumn(kModifiedColumn))) {
                    // A view does not own its delegates, so they are made its children. The date
                    // delegate also marks the view as done for the next Show.
                    view->setItemDelegateForColumn(kKindColumn, new FolderKindDelegate(view));
                    view->setItemDelegateForColumn(kModifiedColumn, new ModifiedDateDelegate(view));
                    fitColumns(*view);
                }
        if (auto* dialog = qobject_cast<QFileDialog*>(watched))
            fitSidebar(*dialog);
        if (auto* dialog = qobject_cast<QFontDialog*>(watched))
            italianFontStyles(*dialog);
        return false;
    }
};

void installFileDialogDates(QCoreApplication& app)
{
    // The dialogs are widgets, which exist only under a QApplication; a plain core application
    // gets no filter.
    if (!qobject_cast<QApplication*>(&app)
        || app.findChild<FileDialogDates*>(QString::fromLatin1(kFileDialogDatesName), Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new FileDialogDates(&app);
    filter->setObjectName(QString::fromLatin1(kFileDialogDatesName));
    app.installEventFilter(filter);
}

} // namespace

namespace {

// Follows stacked proxies down to the model that holds the data. An index is valid only for its
// own model, so the file system model must be asked with this one. An invalid index has no model
// and comes back as it is.
QModelIndex sourceOf(QModelIndex index)
{
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model()))
        index = proxy->mapToSource(index);
    return index;
}

} // namespace

QString ItalianStyleName(const QString& style)
{
    // Matching is case-sensitive, hence both "SemiBold" and "Semibold".
    static const std::map<QString, QString> kWords = {
        {"Regular", "Normale"},   {"Normal", "Normale"},    {"Book", "Normale"},       {"Roman", "Normale"},
        {"Bold", "Grassetto"},    {"Italic", "Corsivo"},    {"Oblique", "Obliquo"},    {"Light", "Chiaro"},
        {"Medium", "Medio"},      {"Thin", "Sottile"},      {"Black", "Nero"},         {"Heavy", "Nero"},
        {"Condensed", "Condensato"}, {"Narrow", "Stretto"}, {"SemiBold", "Semigrassetto"},
        {"Semibold", "Semigrassetto"}, {"DemiBold", "Semigrassetto"}, {"ExtraBold", "Extra grassetto"},
        {"ExtraLight", "Extra chiaro"},
    };
    // Only a name made of style words: a family name stays as it is.
    QStringList words = style.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return style;
    for (QString& word : words) {
        const auto it = kWords.find(word);
        // One unknown word returns the whole name untouched: "Bold Italic" gives "Grassetto
        // Corsivo", but "Bold Serif" stays.
        if (it == kWords.end())
            return style;
        word = it->second;
    }
    return words.join(QLatin1Char(' '));
}

QString ModifiedDateDelegate::ModifiedText(const QModelIndex& index)
{
    const QModelIndex source = sourceOf(index);
    // QLocale() is the default locale, which InstallQtTranslation sets to Italian. Over any other
    // model the view's own text is used.
    if (auto* files = qobject_cast<const QFileSystemModel*>(source.model()))
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    return index.data().toString();
}

QString FolderKindDelegate::KindText(const QModelIndex& index)
{
    // Qt's own name for a folder has no Italian translation; the MIME
    // database's has.
    const QModelIndex source = sourceOf(index);
    if (auto* files = qobject_cast<const QFileSystemModel*>(source.model())) {
        if (files->isDir(source))
            return QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
        // An empty name means the suffix is not one of the programs' own, and the model's text
        // below is shown.
        if (QString own = OwnFileKind(files->fileInfo(source).suffix()); !own.isEmpty())
            return own;
    }
    return index.data().toString();
}

void FolderKindDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base class fills in the text from the model, so it must run before the text is replaced.
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = KindText(index);
}

void ModifiedDateDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = ModifiedText(index);
}

bool InstallQtTranslation(QCoreApplication& app)
{
    // Dates, numbers and the file kinds Qt names from the MIME database
    // follow the default locale, whatever the user's environment says.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Done before the translation is looked for, so the dialogs are adjusted even when none is
    // installed.
    installFileDialogDates(app);
    if (app.findChild<QTranslator*>(QString::fromLatin1(kTranslatorName), Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(QString::fromLatin1(kTranslatorName));
    if (!translator->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Left as a child, the unloaded translator would be found by name on the next call, which
        // would then report success.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace kq
