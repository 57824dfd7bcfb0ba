#include "reader/ReaderFileChooser.h"

#include "reader/MainForm.h"

#include <QFileDialog>

namespace kq::reader {

std::optional<std::filesystem::path> ReaderFileChooser::chooseOpenFile(QWidget* parent,
                                                                       const std::filesystem::path& folder)
{
    const QString file = QFileDialog::getOpenFileName(parent, QString(), QString::fromStdString(folder.string()),
                                                      QString::fromLatin1(kOpenFilter));
    if (file.isEmpty())
        return std::nullopt;
    return std::filesystem::path(file.toStdString());
}

} // namespace kq::reader
