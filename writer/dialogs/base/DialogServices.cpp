#include "writer/dialogs/base/DialogServices.h"

#include "components/qt/TOzLanguager.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>

namespace kq {

namespace {

QString filtersOf(const QString& filter) { return NameFiltersFromFilter(filter).join(QStringLiteral(";;")); }

std::filesystem::path pathOf(const QString& file) { return std::filesystem::path(file.toStdString()); }

} // namespace

QtDialogServices::QtDialogServices(MessageBoxes& messages, FormPlacementStore& placements, Product product)
    : m_messages(messages), m_placements(placements), m_product(product)
{
}

QtDialogServices::~QtDialogServices() { delete m_colour; }

std::optional<QString> QtDialogServices::InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                                  const QString& value)
{
    bool ok = false;
    QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QColor> QtDialogServices::ChooseColour(QWidget* parent, const QColor& initial)
{
    if (!m_colour)
        m_colour = new QColorDialog();
    m_colour->setParent(parent, m_colour->windowFlags());
    m_colour->setCurrentColor(initial);
    const int result = m_colour->exec();
    // Not a child of a dialog that may go before the services.
    m_colour->setParent(nullptr, m_colour->windowFlags());
    if (result != QDialog::Accepted)
        return std::nullopt;
    return m_colour->selectedColor();
}

std::optional<std::filesystem::path> QtDialogServices::ChooseOpenFile(QWidget* parent, const QString& title,
                                                                      const QString& filter,
                                                                      const std::filesystem::path& folder)
{
    const QString file = QFileDialog::getOpenFileName(parent, title, QString::fromStdString(folder.string()),
                                                      filtersOf(filter));
    if (file.isEmpty())
        return std::nullopt;
    return pathOf(file);
}

std::optional<std::filesystem::path> QtDialogServices::ChooseSaveFile(QWidget* parent, const QString& title,
                                                                      const QString& filter,
                                                                      const std::filesystem::path& proposed)
{
    const QString file = QFileDialog::getSaveFileName(parent, title, QString::fromStdString(proposed.string()),
                                                      filtersOf(filter));
    if (file.isEmpty())
        return std::nullopt;
    return pathOf(file);
}

} // namespace kq
