/*
 * Answers the dialogs' questions with Qt's own dialogs and turns a cancelled one into nullopt. An
 * open filter is split into description and pattern pairs; if one of them asks for programs, a
 * QFileDialog is built by hand with ProgramsOnly as its proxy model, switched on and off as the
 * user changes the filter. Other filters go to Qt's static file functions. The colour dialog is
 * made once and lent to each caller in turn.
 */
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/ExecutableFilter.h"

#include "components/qt/TOzLanguager.h"

#include <QColorDialog>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QInputDialog>
#include <QSet>
#include <QSortFilterProxyModel>

namespace kq {

namespace {

QString filtersOf(const QString& filter) { return NameFiltersFromFilter(filter).join(QStringLiteral(";;")); }

// The entries Qt shows, and which of them list programs: every file, of
// which the dialog then shows those the user may run.
struct ShownFilters {
    QStringList names;
    QSet<QString> programs;
};

// Reads the parts two by two: "Programmi|<eseguibili>|Testi|*.txt" gives "Programmi (*)", also put
// in programs, and then whatever the usual conversion makes of "Testi|*.txt". A last part without
// a partner, such as the empty one after a closing bar, is ignored.
ShownFilters shownFilters(const QString& filter)
{
    const QString marker = QString::fromLatin1(kExecutablePattern);
    const QStringList parts = filter.split(QLatin1Char('|'));
    ShownFilters shown;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i + 1].trimmed() == marker) {
            // Qt takes the pattern from the brackets, so every file name passes and the proxy
            // alone decides. The whole text is also the key looked up when the filter is selected.
            const QString name = parts[i].trimmed() + QStringLiteral(" (*)");
            shown.names << name;
            shown.programs.insert(name);
        } else {
            shown.names << NameFiltersFromFilter(parts[i] + QLatin1Char('|') + parts[i + 1]);
        }
    }
    return shown;
}

// The folders and the files the user may run; everything while off. (Qt's
// own permission filter hides what is readable, so it cannot say this.)
class ProgramsOnly final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetOn(bool on)
    {
        // The proxy keeps its earlier answers, so without invalidateFilter the list would still
        // show the rows of the previous filter.
        m_on = on;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!m_on || !files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        // Folders pass whatever their permissions, or the user could not browse through them to a
        // program.
        return files->isDir(index) || files->fileInfo(index).isExecutable();
    }

private:
    bool m_on = true;
};

std::filesystem::path pathOf(const QString& file) { return std::filesystem::path(file.toStdString()); }

} // namespace

QtDialogServices::QtDialogServices(MessageBoxes& messages, FormPlacementStore& placements, Product product)
    : m_messages(messages), m_placements(placements), m_product(product)
{
}

// Between uses the colour dialog has no parent, so nothing else would free it.
QtDialogServices::~QtDialogServices() { delete m_colour; }

std::optional<QString> QtDialogServices::InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                                  const QString& value)
{
    // Only ok tells Cancel from an empty text: a confirmed empty box returns an empty string, not
    // nullopt.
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
    // The flags are passed again because setParent with a parent alone clears them, and the dialog
    // would become a plain child widget inside its parent.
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
    const ShownFilters shown = shownFilters(filter);
    // Without a program entry, the static function will do, and it can show the desktop's native
    // dialog.
    if (shown.programs.isEmpty()) {
        const QString file = QFileDialog::getOpenFileName(parent, title, QString::fromStdString(folder.string()),
                                                          filtersOf(filter));
        if (file.isEmpty())
            return std::nullopt;
        return pathOf(file);
    }
    QFileDialog dialog(parent, title, QString::fromStdString(folder.string()));
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the programs' filter is the dialog's own
    dialog.setFileMode(QFileDialog::ExistingFile);
    auto* programs = new ProgramsOnly(&dialog);
    dialog.setProxyModel(programs);
    dialog.setNameFilters(shown.names);
    // Holding shown by reference is sound because it is declared before the dialog and so outlives
    // it and its signals.
    auto choose = [programs, &shown](const QString& name) { programs->SetOn(shown.programs.contains(name)); };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, choose);
    // filterSelected comes only when the user picks a filter, so the state for the first entry,
    // the one selected at the start, is set by hand.
    choose(shown.names.value(0));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return pathOf(dialog.selectedFiles().constFirst());
}

std::optional<std::filesystem::path> QtDialogServices::ChooseSaveFile(QWidget* parent, const QString& title,
                                                                      const QString& filter,
                                                                      const std::filesystem::path& proposed)
{
    const QString file = QFileDialog::getSaveFileName(parent, title, QString::fromStdString(proposed.string()),
                                                      filtersOf(filter));
    // Qt reports a cancelled save as an empty name.
    if (file.isEmpty())
        return std::nullopt;
    return pathOf(file);
}

} // namespace kq
