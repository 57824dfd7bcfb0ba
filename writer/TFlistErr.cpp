/*
 * Shows a list of error messages in a dialog; SetErrors fills it, and the buttons end it with
 * their own result codes.
 */
#include "writer/TFlistErr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq::writer {

namespace {
// ModalResult of the two buttons.
constexpr int kResultOk = 1;
// Differs from the 0 that QDialog gives for Escape, so a caller can tell the button from a plain
// close.
constexpr int kResultCancel = 2;

} // namespace

TFlistErr::TFlistErr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FlistErr"));
    setWindowTitle(QStringLiteral("Errori"));
    auto* label = new QLabel(QStringLiteral("Si sono verificati i seguenti errori:"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListaErr"));
    // A long path wraps: the whole message shows, never behind a scroll bar.
    m_list->setWordWrap(true);
    // With no elision and no horizontal bar, wrapping is the only way a long message can show in
    // full. The Adjust mode lays the lines out again when the dialog is resized.
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("BOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("A&nnulla"), this);
    m_cancel->setObjectName(QStringLiteral("BAnnulla"));
    // Hidden by default, which leaves OK as the one visible button.
    m_cancel->hide();
    connect(m_ok, &QPushButton::clicked, this, [this] { done(kResultOk); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(kResultCancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(420, 260);
}

// Replaces the earlier lines instead of adding to them; an empty vector leaves an empty list.
void TFlistErr::SetErrors(const std::vector<std::string>& lines)
{
    m_list->clear();
    for (const std::string& line : lines)
        m_list->addItem(QString::fromStdString(line));
}

} // namespace kq::writer
