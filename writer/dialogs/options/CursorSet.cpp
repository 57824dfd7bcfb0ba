/*
 * Draws the hand and text pointers at run time and loads them into the cursor table for the set
 * stored in "Cursors". LoadCursorSet reads the option, CursorSetOf turns it into names, and the
 * drawing functions read size, colour and outline back from the first letter of each name, so the
 * name alone carries the set from step to step. The grab and fist pointers are Qt's own hands
 * whatever the set.
 */
#include "writer/dialogs/options/CursorSet.h"

#include "editor/qt/ScreenCursors.h"
#include "model/u3UtilsOptions.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kq {

namespace {

// Slot, base name and CursorSetNames::numbered go together by index, so a change of order in one
// needs the same in the others.
constexpr std::array<int, 4> kSlots = {ScreenCursor::HandPoint, ScreenCursor::EditHand, ScreenCursor::DefaultHand,
                                       ScreenCursor::DefaultHandZ};
constexpr std::array<const char*, 4> kBaseNames = {"HANDPNT", "EDITHAND", "DEFMANO", "DEFMANOZ"};

// How a set draws: "B" evident (yellow, thick outline), "S" large, "G" both.
struct Style {
    int size = 32;
    QColor fill = Qt::white;
    int outline = 1;
};

Style styleOf(char set)
{
    switch (set) {
    case 'B': return {32, QColor(255, 230, 0), 2};
    case 'S': return {48, Qt::white, 2};
    case 'G': return {48, QColor(255, 230, 0), 3};
    default: return {};
    }
}

// The letter of a prefixed name, or 0 for the plain set. "GRABBR" is excepted because its G
// belongs to the name itself.
char setLetter(const std::string& name)
{
    return name.size() > 1 && (name[0] == 'B' || name[0] == 'S' || name[0] == 'G') && name != "GRABBR" ? name[0] : 0;
}

// A hand with one raised finger; the edit hand holds a pen stroke, the
// default hand is open, its "Z" variant carries a small magnifier.
QCursor drawHand(const std::string& name)
{
    const Style style = styleOf(setLetter(name));
    // Shapes are laid out on a 32 by 32 grid and scaled. At size 48 k is 1.5, so the hot spot (12,
    // 2) at the fingertip becomes (18, 3).
    const qreal k = style.size / 32.0;
    QPixmap pixmap(style.size, style.size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(k, k);
    p.setPen(QPen(Qt::black, style.outline));
    p.setBrush(style.fill);
    const bool open = name.find("DEFMANO") != std::string::npos;
    QPainterPath hand;
    hand.addRoundedRect(QRectF(8, 14, 16, 14), 4, 4);
    hand.addRoundedRect(QRectF(10, 2, 5, 16), 2, 2);
    if (open) {
        hand.addRoundedRect(QRectF(15, 5, 4, 12), 2, 2);
        hand.addRoundedRect(QRectF(19, 7, 4, 10), 2, 2);
    }
    p.drawPath(hand.simplified());
    if (name.find("EDITHAND") != std::string::npos)
        p.drawLine(QPointF(20, 20), QPointF(28, 28));
    if (name.back() == 'Z')
        p.drawEllipse(QRectF(20, 20, 8, 8));
    p.end();
    return QCursor(pixmap, int(12 * k), int(2 * k));
}

QCursor drawTextCursor(const std::string& name)
{
    const Style style = styleOf(setLetter(name));
    const qreal k = style.size / 32.0;
    QPixmap pixmap(style.size, style.size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.scale(k, k);
    // The wide stroke in the fill colour goes first and the thin black one over it, which leaves a
    // coloured rim. Set "B" draws widths 4, then 1.
    for (const auto& [colour, width] : {std::pair{style.fill, style.outline + 2}, std::pair{QColor(Qt::black), 1}}) {
        p.setPen(QPen(colour, width));
        p.drawLine(16, 6, 16, 26);
        p.drawLine(12, 6, 20, 6);
        p.drawLine(12, 26, 20, 26);
    }
    p.end();
    return QCursor(pixmap, int(16 * k), int(16 * k));
}

} // namespace

CursorSetNames CursorSetOf(std::string_view stored)
{
    std::string prefix;
    if (stored == "1")
        prefix = "B";
    else if (stored == "2")
        prefix = "S";
    else if (stored == "3")
        prefix = "G";
    CursorSetNames names;
    for (size_t i = 0; i < kSlots.size(); ++i)
        names.numbered[i] = prefix + kBaseNames[i];
    if (!prefix.empty())
        names.text = prefix + "EDIT";
    return names;
}

void LoadCursorSet(ScreenCursors& cursors)
{
    const CursorSetNames names = CursorSetOf(ReadOption("Cursors"));
    for (size_t i = 0; i < kSlots.size(); ++i)
        cursors.Load(kSlots[i], drawHand(names.numbered[i]), names.numbered[i]);
    // The plain set has no text picture, so the text cursor number goes back to the I-beam.
    if (names.text.empty()) {
        cursors.SetTextCursorNumber(ScreenCursor::IBeam);
    } else {
        cursors.Load(ScreenCursor::TextCursor, drawTextCursor(names.text), names.text);
        cursors.SetTextCursorNumber(ScreenCursor::TextCursor);
    }
    cursors.Load(ScreenCursor::Grab, QCursor(Qt::OpenHandCursor), "GRABBR");
    cursors.Load(ScreenCursor::Fist, QCursor(Qt::ClosedHandCursor), "FIST");
}

} // namespace kq
