/*
 * Builds a titled column of radio buttons whose group ids equal their positions in the item list,
 * so the checked id, the number a click reports and the index into m_items agree.
 */
#include "writer/dialogs/tables/RadioGroupBox.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kq {

RadioGroupBox::RadioGroupBox(const char* name, const QString& title, std::initializer_list<const char*> items,
                             QWidget* parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(this);
    int index = 0;
    for (const char* text : items) {
        auto* button = new QRadioButton(QString::fromUtf8(text), this);
        button->setObjectName(objectName() + QString::number(index));
        m_group->addButton(button, index++);
        m_items.push_back(button);
        layout->addWidget(button);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroupBox::ItemClicked);
}

// Gives -1 while no button is checked, as right after construction.
int RadioGroupBox::ItemIndex() const { return m_group->checkedId(); }

void RadioGroupBox::SetItemIndex(int index)
{
    // An index outside the list leaves the selection alone, so -1 does not clear it.
    if (index >= 0 && std::size_t(index) < m_items.size())
        m_items[std::size_t(index)]->setChecked(true);
}

} // namespace kq
