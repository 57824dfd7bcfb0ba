/*
 * Asks each question with a Qt dialog built on the stack, run modally and turned into an optional
 * that is empty when the user cancels. The file questions follow one pattern: configure, exec,
 * check the selection, convert the first path. No state is kept between calls, so the starting
 * folder and proposed name come from the caller each time. Texts pass between Qt and the standard
 * types as UTF-8.
 */
#include "writer/FileChooser.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace kq::writer {

namespace {

const QString kNativeFilter = QStringLiteral("Salva ebook Quorin (*.xbk)");
// Also the key by which chooseSaveFile recognises the chosen entry, so the dialog must be given
// this same text.
const QString kOtherFilter = QStringLiteral("Salva in altri formati (*.htm *.rtf *.txt *.asc *.c *.pas *.doc)");
const QStringList kOpenFilters = {QStringLiteral("Carica ebook Quorin (*.xbk)"),
                                  QStringLiteral("Importa altri formati (*.htm *.rtf *.txt *.asc *.c *.pas *.doc)")};

QString folderText(const std::filesystem::path& folder) { return QString::fromStdString(folder.string()); }

} // namespace

std::optional<std::filesystem::path> QtFileChooser::chooseOpenFile(QWidget* parent, const std::filesystem::path& folder)
{
    QFileDialog dialog(parent, QString(), folderText(folder));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(kOpenFilters);
    // The second test guards front(), which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

std::optional<SaveChoice> QtFileChooser::chooseSaveFile(QWidget* parent, const std::filesystem::path& folder,
                                                       const std::string& proposed)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kNativeFilter, kOtherFilter});
    // A name typed without an extension gets this one: "libro" comes back as "libro.xbk".
    dialog.setDefaultSuffix(QStringLiteral("xbk"));
    if (!folder.empty())
        dialog.setDirectory(folderText(folder));
    dialog.selectFile(QString::fromStdString(proposed));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The dialog reports the filter's text, not its position, so the index comes from a
    // comparison: the second entry gives 2, anything else 1.
    const int index = dialog.selectedNameFilter() == kOtherFilter ? kFilterOther : kFilterNative;
    return SaveChoice{std::filesystem::path(dialog.selectedFiles().front().toStdString()), index};
}

// Replaces the base class's fallback through chooseSaveFile, which would offer the e-book filters
// and add ".xbk" instead of ".run".
std::optional<std::filesystem::path> QtFileChooser::choosePackageFile(QWidget* parent,
                                                                     const std::filesystem::path& folder,
                                                                     const std::string& proposed)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Ebook autoinstallante (*.run)"));
    dialog.setDefaultSuffix(QStringLiteral("run"));
    if (!folder.empty())
        dialog.setDirectory(folderText(folder));
    dialog.selectFile(QString::fromStdString(proposed));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

std::optional<std::string> QtFileChooser::askEditPassword(QWidget* parent)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, QStringLiteral("Modo editor"),
                                               QStringLiteral("Introduci la password per l'edit"), QLineEdit::Password,
                                               QString(), &ok);
    // Only ok tells Cancel from an empty entry: OK on an empty box returns an optional holding an
    // empty string.
    if (!ok)
        return std::nullopt;
    return text.toStdString();
}

} // namespace kq::writer
