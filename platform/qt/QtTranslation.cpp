#include "platform/qt/QtTranslation.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QTranslator>
#include <QTreeView>

namespace kq {

namespace {

constexpr const char* kTranslatorName = "kqQtTranslation";
constexpr const char* kFileDialogDatesName = "kqFileDialogDates";
constexpr int kKindColumn = 2;
constexpr int kModifiedColumn = 3;

class FileDialogDates final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                for (QTreeView* view : dialog->findChildren<QTreeView*>())
                    if (!dynamic_cast<ModifiedDateDelegate*>(view->itemDelegateForColumn(kModifiedColumn))) {
                        view->setItemDelegateForColumn(kKindColumn, new FolderKindDelegate(view));
                        view->setItemDelegateForColumn(kModifiedColumn, new ModifiedDateDelegate(view));
                    }
        return false;
    }
};

void installFileDialogDates(QCoreApplication& app)
{
    if (!qobject_cast<QApplication*>(&app)
        || app.findChild<FileDialogDates*>(QString::fromLatin1(kFileDialogDatesName), Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new FileDialogDates(&app);
    filter->setObjectName(QString::fromLatin1(kFileDialogDatesName));
    app.installEventFilter(filter);
}

} // namespace

namespace {

QModelIndex sourceOf(QModelIndex index)
{
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model()))
        index = proxy->mapToSource(index);
    return index;
}

} // namespace

QString ModifiedDateDelegate::ModifiedText(const QModelIndex& index)
{
    const QModelIndex source = sourceOf(index);
    if (auto* files = qobject_cast<const QFileSystemModel*>(source.model()))
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    return index.data().toString();
}

QString FolderKindDelegate::KindText(const QModelIndex& index)
{
    // Qt's own name for a folder has no Italian translation; the MIME
    // database's has.
    const QModelIndex source = sourceOf(index);
    if (auto* files = qobject_cast<const QFileSystemModel*>(source.model()); files && files->isDir(source))
        return QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
    return index.data().toString();
}

void FolderKindDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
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
    installFileDialogDates(app);
    if (app.findChild<QTranslator*>(QString::fromLatin1(kTranslatorName), Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(QString::fromLatin1(kTranslatorName));
    if (!translator->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace kq
