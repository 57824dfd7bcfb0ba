#pragma once
// The programs speak Italian whatever the environment: Qt's own texts (the
// buttons of message boxes, the file dialogs) from the translations the
// system's Qt installs, and dates, numbers and file kinds in Italian form.

#include <QStyledItemDelegate>

class QCoreApplication;

namespace kq {

// Qt's file dialog writes the modified time in the environment's locale; its
// detail view gets this column painter, which writes it in the programs' own.
class ModifiedDateDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QString ModifiedText(const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The kind column of the same view: a folder is named in Italian, the
// programs' own files by their own names.
class FolderKindDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QString KindText(const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// A font's style name (as "Bold Italic") in Italian; a name with a word
// that is not a style word comes back as it is.
QString ItalianStyleName(const QString& style);

// Makes Italian the default locale and installs Qt's Italian translation in
// the application once; false when the system has no translation (Qt's own
// captions then stay English).
bool InstallQtTranslation(QCoreApplication& app);

} // namespace kq
