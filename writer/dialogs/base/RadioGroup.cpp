/*
 * Stacks radio buttons in a captioned box and numbers them from 0 in a QButtonGroup. Those ids are
 * the indices the methods take and return, so the order of the items given to the constructor
 * fixes their meaning.
 */
#include "writer/dialogs/base/RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kq {

RadioGroup::RadioGroup(const char* name, const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent)
    , m_buttons(new QButtonGroup(this))
{
    setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(objectName() + QString::number(i));
        m_buttons->addButton(button, i);
        layout->addWidget(button);
    }
    // idClicked comes from a click by the user or from click(), not from setChecked; that is why
    // SetItemIndex stays silent and Click does not.
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::Clicked);
}

// Answers -1 while no button is checked, as after construction.
int RadioGroup::ItemIndex() const { return m_buttons->checkedId(); }

void RadioGroup::SetItemIndex(int index)
{
    // An index without a button gives null, and the present choice stays.
    if (QAbstractButton* button = m_buttons->button(index))
        button->setChecked(true);
}

QRadioButton* RadioGroup::Item(int index) const { return qobject_cast<QRadioButton*>(m_buttons->button(index)); }

void RadioGroup::Click(int index)
{
    if (QAbstractButton* button = m_buttons->button(index))
        button->click();
}

} // namespace kq
