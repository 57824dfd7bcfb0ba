/*
 * Lists the installed font families, plus a few fixed names, in a combo box that paints its own
 * popup rows. Refill rebuilds the list at the start and whenever the font database changes, then
 * selects the earlier name again through SetFontName. Index changes reach the outside as OnChange,
 * except during a refill, which reports at most one change at its end.
 */
#include "components/qt/TFFontComboBox.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace kq {

namespace {

constexpr int kGlyphWidth = 20;
constexpr int kGlyphHeight = 12;

// The names documents use, served by the metric-compatible fonts.
const QStringList kDocumentFonts = {QStringLiteral("Arial"), QStringLiteral("Courier New"),
                                    QStringLiteral("Times New Roman")};

QPixmap scalableGlyph()
{
    QPixmap glyph(kGlyphWidth, kGlyphHeight);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 128));
    // Two overlapping letters, the grey one drawn last, six pixels to the right and one down.
    p.drawText(QRect(0, 0, 11, kGlyphHeight), Qt::AlignCenter, QStringLiteral("T"));
    p.setPen(QColor(128, 128, 128));
    p.drawText(QRect(6, 1, 11, kGlyphHeight), Qt::AlignCenter, QStringLiteral("T"));
    return glyph;
}

class FontItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString family = index.data().toString();
        painter->fillRect(option.rect, (option.state & QStyle::State_Selected) ? option.palette.highlight()
                                                                                 : option.palette.base());
        // Unmarked rows keep the same room as marked ones, so names line up at 20 + 6 = 26 pixels
        // from the left.
        int glyph = kGlyphWidth;
        if (QFontDatabase::isScalable(family) || kDocumentFonts.contains(family)) {
            // Made at the first paint, since a pixmap needs the running application.
            static const QPixmap mark = scalableGlyph();
            painter->drawPixmap(option.rect.left() + 2, option.rect.center().y() - kGlyphHeight / 2, mark);
            glyph = mark.width();
        }
        painter->setPen((option.state & QStyle::State_Selected) ? option.palette.highlightedText().color()
                                                                : option.palette.text().color());
        painter->drawText(option.rect.adjusted(glyph + 6, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, family);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The row holds the text or the glyph, whichever is higher, and is at least 11 pixels.
        size.setHeight(std::max({option.fontMetrics.height() + 1, kGlyphHeight - 1, 9}));
        return size;
    }
};

} // namespace

TFFontComboBox::TFFontComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new FontItemDelegate(this));
    // Text typed into an editable box is not added to the list.
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_refilling)
            emit OnChange();
    });
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] { Refill(); });
    Refill();
}

void TFFontComboBox::Refill()
{
    // Taken before clear(), which empties the current text.
    const QString remembered = FontName();
    m_refilling = true;
    clear();
    QStringList names = QFontDatabase::families();
    // Compared without case, so a family the system already lists is not added twice.
    for (const QString& name : kDocumentFonts)
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    names.sort(Qt::CaseInsensitive);
    addItems(names);
    // Filling an empty combo box selects its first entry; this undoes that, so a name no longer
    // listed ends as no choice.
    setCurrentIndex(-1);
    SetFontName(remembered);
    m_refilling = false;
    // The index signals were held back above, so a name that was lost is reported here. A first
    // fill with nothing chosen stays silent.
    if (FontName() != remembered)
        emit OnChange();
}

void TFFontComboBox::SetFontName(const QString& name)
{
    // In an editable box the text can match while no entry is chosen; that case goes on to the
    // search.
    if (name == currentText() && (currentIndex() >= 0 || name.isEmpty()))
        return;
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if (itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            found = i;
    setCurrentIndex(found);
    // Setting the index to -1 need not clear typed text when it was -1 before.
    if (found < 0 && isEditable())
        setEditText(QString());
}

void TFFontComboBox::SetTrueTypeOnly(bool on)
{
    if (on == m_trueTypeOnly)
        return;
    m_trueTypeOnly = on;
    Refill();
}

} // namespace kq
