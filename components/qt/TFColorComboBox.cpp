/*
 * Shows a list of named colours in which the last entry holds whatever colour has no name. The
 * colour of each entry lives in the item data under kColorRole, and both the popup's delegate and
 * the closed box paint from it through one drawing function. Code sets a colour through
 * SetColorValue, which emits OnChange; a choice by the user arrives through activated and Click,
 * which emits OnClick.
 */
#include "components/qt/TFColorComboBox.h"

#include "components/Fontcomb.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace kq {

namespace {

constexpr int kColorRole = Qt::UserRole + 1;
constexpr std::uint32_t kCustomStart = 0xFFFFFF;

// One entry: its swatch, and its name when names are shown. The closed box
// draws its chosen entry the same way, so a custom colour shows there too.
void drawColorItem(QPainter& painter, const QRect& r, std::uint32_t color, const QString& name, bool names,
                   const QColor& text)
{
    // With names the swatch ends at left + 24 and the text starts at left + 28, which leaves a
    // small gap; without names the swatch fills the width.
    const int right = names ? r.left() + 24 : r.right() - 3;
    const QRect swatch(QPoint(r.left() + 2, r.top() + 2), QPoint(right, r.bottom() - 2));
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(ColorFromModel(color));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    if (names) {
        painter.setPen(text);
        painter.drawText(r.adjusted(28, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, name);
    }
    painter.restore();
}

class ColorItemDelegate : public QStyledItemDelegate {
public:
    // The box is also the delegate's parent and deletes it; a parent pointer cannot be const, so
    // the const is cast away.
    ColorItemDelegate(const TFColorComboBox& box) : QStyledItemDelegate(const_cast<TFColorComboBox*>(&box)), m_box(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        drawColorItem(*painter, option.rect, index.data(kColorRole).toUInt(), index.data().toString(),
                      m_box.DisplayNames(),
                      selected ? option.palette.highlightedText().color() : option.palette.text().color());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(option.fontMetrics.height() + 1, 9));
        return size;
    }

private:
    const TFColorComboBox& m_box;
};

} // namespace

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ColorFromModel(std::uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

std::uint32_t ColorToModel(const QColor& color)
{
    // Alpha has no place in the model's value and is dropped.
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) | (std::uint32_t(color.blue()) << 16);
}

TFColorComboBox::TFColorComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new ColorItemDelegate(*this));
    for (const NamedColor& c : BasicColors)
        addItem(QString::fromUtf8(c.name.data(), qsizetype(c.name.size())), QVariant::fromValue(c.color));
    addItem(QString::fromUtf8(CustomColorName.data(), qsizetype(CustomColorName.size())),
            QVariant::fromValue(kCustomStart));
    // addItem put the colour under Qt::UserRole; the painting and ItemColor read kColorRole, so it
    // is copied there.
    for (int i = 0; i < count(); ++i)
        setItemData(i, itemData(i), kColorRole);
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, [this] { Click(); });
}

std::uint32_t TFColorComboBox::ItemColor(int index) const { return itemData(index, kColorRole).toUInt(); }

void TFColorComboBox::SetColorValue(std::uint32_t value)
{
    // Without a chosen entry the same value still goes on, so that an entry gets selected.
    if (currentIndex() >= 0 && value == m_value)
        return;
    // Starts at the last entry, which is kept when none of the named ones before it matches.
    int found = count() - 1;
    for (int i = 0; i < count() - 1; ++i)
        if (ItemColor(i) == value) {
            found = i;
            break;
        }
    m_value = value;
    if (currentIndex() != found)
        setCurrentIndex(found);
    // The custom entry may have been current already, in which case the index did not change and
    // the repaint has to be asked for.
    if (found == count() - 1) {
        setItemData(found, QVariant::fromValue(value), kColorRole);
        update();
    }
    emit OnChange();
}

void TFColorComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    // The style draws the frame and the arrow; the entry itself is painted below.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    drawColorItem(painter, field, ItemColor(currentIndex()), itemText(currentIndex()), m_displayNames,
                  palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
}

void TFColorComboBox::SetDisplayNames(bool on)
{
    if (on == m_displayNames)
        return;
    m_displayNames = on;
    update();
}

void TFColorComboBox::Click()
{
    // The handler runs before the value is read, and the index is read anew because its
    // SetColorValue may have moved the choice to a named colour. If it sets nothing, the custom
    // entry's stored colour is used, at first 0xFFFFFF.
    if (currentIndex() == count() - 1)
        emit OnCustomColor();
    if (currentIndex() >= 0)
        m_value = ItemColor(currentIndex());
    emit OnClick();
}

} // namespace kq
