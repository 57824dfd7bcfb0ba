/*
 * Asks for a folder through a replaceable chooser function, by default Qt's directory dialog,
 * which gets the status text as its title and the current folder as its start.
 */
#include "components/qt/TPathDialog.h"

#include <QFileDialog>

namespace kq {

TPathDialog::TPathDialog(QWidget* parent, Chooser chooser)
    : m_parent(parent)
    , m_chooser(chooser ? std::move(chooser) : Chooser([](QWidget* p, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(p, title, start);
    }))
{
}

bool TPathDialog::Execute()
{
    const QString chosen = m_chooser(m_parent, m_statusText, m_directory);
    if (chosen.isEmpty())
        return false;
    m_directory = chosen;
    return true;
}

} // namespace kq
