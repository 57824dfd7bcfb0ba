// The box paints itself: background (colour, tiles, hatching), boundary,
// then the paragraphs that meet the exposed rectangle.
#include "editor/qt/TXBKbox.h"

#include "editor/qt/ParagraphPaint.h"
#include "editor/qt/QtFonts.h"
#include "editor/qt/TXBKcursor.h"
#include "model/TXBKoggetto.h"
#include "model/XBKpicture.h"
#include "platform/qt/PictureImage.h"

#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QRawFont>

#include <algorithm>
#include <map>
#include <tuple>

namespace kq {

namespace {

// The GetNumbering value that PaintRect counts; a paragraph with another value ends the run.
constexpr std::uint8_t kTXBKboxPaintNumbered = 6;

// The remainder in 0 to b - 1 for a positive b. C++ gives -3 % 10 as -3, which becomes 7 here, so
// tile offsets stay valid left of or above the origin.
int floorMod(int a, int b)
{
    const int m = a % b;
    return m < 0 ? m + b : m;
}

QImage imageOf(const TXBKpicture& picture)
{
    return PictureImage(picture.Graphic());
}

} // namespace

// What painting keeps between paints: the background picture as the screen
// draws it, made once per picture, and the screen fonts met so far.
struct TXBKbox::PaintCache {
    // Held weakly, so the cache does not keep a replaced picture alive. Once it has expired,
    // lock() gives null, which differs from any live picture and forces a new pixmap.
    std::weak_ptr<const TXBKpicture> source;
    QPixmap pixmap;
    struct Fonts {
        QFont font;
        QRawFont raw;
    };
    // Keyed by name, size and style bits, and never emptied while the cache lives. Map entries do
    // not move, so the references PaintFont and PaintRawFont return stay valid as more fonts are
    // added.
    std::map<std::tuple<std::string, std::int32_t, int>, Fonts> fonts;
    Fonts& of(const TMyFont& font)
    {
        const auto key = std::make_tuple(font.name, font.size, FontStylesToBits(font.style));
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            QFont f = ToQFont(font);
            it = fonts.emplace(key, Fonts {f, QRawFont::fromFont(f)}).first;
        }
        return it->second;
    }
};

// Made at first use, so a box that needs neither fonts nor a background picture has no cache.
TXBKbox::PaintCache& TXBKbox::paintCache()
{
    if (!m_paintCache)
        m_paintCache = std::make_shared<PaintCache>();
    return *m_paintCache;
}

const QFont& TXBKbox::PaintFont(const TMyFont& font)
{
    return paintCache().of(font).font;
}

const QRawFont& TXBKbox::PaintRawFont(const TMyFont& font)
{
    return paintCache().of(font).raw;
}

void TXBKbox::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    PaintRect(painter, e->rect());
    // The caret inverts what lies under it.
    if (m_cursor && !Locked()) {
        const QRect caret = m_cursor->PaintedRect();
        if (caret.intersects(e->rect())) {
            // This mode flips the pixels already there and ignores the fill colour. It has to come
            // after PaintRect, since it works on the freshly painted text.
            painter.setCompositionMode(QPainter::RasterOp_NotDestination);
            painter.fillRect(caret, Qt::black);
        }
    }
}

void TXBKbox::PaintRect(QPainter& painter, const QRect& rect)
{
    if (Locked())
        return;
    PaintBackground(painter, rect);
    PaintBoundary(painter);
    // The first screen of a long page paints from what is read; a rectangle
    // below it needs the whole text.
    const Paragraphs* read = &m_paragraphs.ReadSoFar();
    // Only the visible part of the rectangle counts. If the read paragraphs reach down to 900 and
    // the visible band ends at 700, a rectangle going down to 5000 still paints without reading
    // the rest.
    if (m_paragraphs.TailUnread() &&
        (read->empty() || read->back()->bottom < rect.intersected(visibleBand()).bottom()))
        read = &m_paragraphs.Whole();
    const Paragraphs& paragraphs = *read;
    if (paragraphs.empty())
        return;
    const size_t first = FirstParagraphReaching(paragraphs, rect.top());
    // Consecutive numbered paragraphs count from 1: the count starts where
    // the run of the first painted paragraph starts.
    std::int32_t counter = 1;
    // If paragraph 5 is the first painted and 3 and 4 are numbered but 2 is not, the count starts
    // at 3. If 5 itself has no number, the loop below sets it back to 1.
    for (size_t i = first; i-- > 0 && paragraphs[i]->style.GetNumbering() == kTXBKboxPaintNumbered;)
        ++counter;
    // The loop ends at the first paragraph starting below the rectangle, which relies on tops
    // growing with the index.
    for (size_t i = first; i < paragraphs.size() && paragraphs[i]->top <= rect.bottom(); ++i) {
        TXBKparag& p = *paragraphs[i];
        if (p.style.GetNumbering() == kTXBKboxPaintNumbered)
            p.listNumber = counter++;
        else
            counter = 1;
        PaintParagraph(painter, *this, rect, p, std::int32_t(i), p.listNumber);
    }
}

// Gives the number PaintRect stored when it last painted the paragraph, and 0 for an index out of
// range; it does no counting of its own.
std::int32_t TXBKbox::ListNumberOf(std::int32_t paragraph) const
{
    const Paragraphs& paragraphs = paragraphsReaching(paragraph);
    return paragraph >= 0 && size_t(paragraph) < paragraphs.size() ? paragraphs[size_t(paragraph)]->listNumber : 0;
}

void TXBKbox::PaintBackground(QPainter& painter, const QRect& rect)
{
    std::shared_ptr<const TXBKpicture> picture = BackgroundPicture ? BackgroundPicture->GetPicture() : nullptr;
    const QPixmap* tiles = nullptr;
    if (picture && !picture->Empty()) {
        PaintCache& cache = paintCache();
        // Compares picture objects, not their contents: the pixmap is made again when
        // BackgroundPicture hands out a different one.
        if (cache.source.lock() != picture) {
            cache.source = picture;
            cache.pixmap = QPixmap::fromImage(imageOf(*picture));
        }
        if (!cache.pixmap.isNull())
            tiles = &cache.pixmap;
    }
    const QColor colour = ToQColor(BackgroundColour);
    if (tiles) {
        // The colour must go under a picture with see-through parts. In a table cell it is left
        // out, so what is already painted there shows through.
        if (!picture->IsOpaque() && !IsTableCell())
            painter.fillRect(rect, colour);
        const int tw = tiles->width();
        const int th = tiles->height();
        // The point where a tile starts, in box coordinates.
        QPoint origin(0, 0);
        // A cell at x = 30 with tiles 20 wide gets origin -10: tiles start at -10 and 10 in the
        // cell, which is 20 and 40 in its parent, both on the grid from 0.
        if (IsTableCell())
            origin = QPoint(-floorMod(x(), tw), -floorMod(y(), th)); // the enclosing box's grid
        else if (FixedBackground && m_page)
            origin = QPoint(m_page->HorzPos() - x(), m_page->VertPos() - y()); // still while scrolling
        // The last argument is the point inside the tile that falls on the rectangle's corner.
        // With left 25, origin -10 and width 20 it is 35 mod 20 = 15.
        painter.drawTiledPixmap(rect, *tiles,
                                QPoint(floorMod(rect.left() - origin.x(), tw), floorMod(rect.top() - origin.y(), th)));
    } else if (BackgroundPicture || !m_transparent) {
        // Also reached when a picture is set but yields no tiles; the colour is then filled in
        // even for a transparent box.
        painter.fillRect(rect, colour);
    }
    if (Inactive() && !ReadOnly())
        PaintHatch(painter, rect, palette());
}

void TXBKbox::PaintBoundary(QPainter& painter)
{
    FrameSetEvents* fs = GetFrameSet();
    // Without a frame set the boundary is still drawn. Read-only mode hides just the zero-width
    // one, so real borders stay.
    if (Inactive() || (fs && !fs->ShowBoundaries()) || (BorderWidth == 0 && fs && fs->FrameSetReadOnly()))
        return;
    // A page box draws none.
    if (!IsTableCell() && !IsTableView())
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (BorderWidth == 0 && !IsTableView()) {
        QPen dots(Qt::black, 0, Qt::DotLine);
        painter.setPen(dots);
        // Opaque mode fills the gaps between the black dots with white, so the line shows on a
        // dark background too.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Qt::white);
        painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
        painter.restore();
        return;
    }
    // A table view's corners are exchanged: its first line lies inside it.
    const QPoint far(width() - 1, height() - 1);
    const QPoint a = IsTableView() ? far : QPoint(0, 0);
    const QPoint b = IsTableView() ? QPoint(0, 0) : far;
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    // Each pass draws one ring further in. For a cell, p1 to p3 run up the left side and along the
    // top in shadow, which looks sunken. For a table view the exchanged corners put shadow on the
    // right and bottom, which looks raised. Zero width draws nothing.
    for (int n = 0; n < BorderWidth; ++n) {
        const int sx = IsTableView() ? -n : n; // inwards for both
        const QPoint p1(a.x() + sx, b.y() - sx), p2(a.x() + sx, a.y() + sx), p3(b.x() - sx, a.y() + sx),
            p4(b.x() - sx, b.y() - sx);
        painter.setPen(QPen(shadow, 0));
        painter.drawLine(p1, p2);
        painter.drawLine(p2, p3);
        painter.setPen(QPen(light, 0));
        painter.drawLine(p3, p4);
        painter.drawLine(p4, p1);
    }
    painter.restore();
}

// Tells how the selection meets one line: not at all, wholly, or with its start, its end or both
// inside. An unknown paragraph or line counts as unselected.
LineSelection TXBKbox::LineSelectionState(std::int32_t paragraph, std::int32_t line) const
{
    if (!m_selection.selectionActive)
        return LineSelection::None;
    const Paragraphs& paragraphs = paragraphsReaching(paragraph);
    if (paragraph < 0 || size_t(paragraph) >= paragraphs.size())
        return LineSelection::None;
    const TXBKparag& p = *paragraphs[size_t(paragraph)];
    if (line < 0 || size_t(line) >= p.lines.size())
        return LineSelection::None;
    const TXBKline& l = p.lines[size_t(line)];
    TXBKPos lineStart, lineEnd;
    lineStart.paragraph = lineEnd.paragraph = paragraph;
    lineStart.character = l.first;
    lineEnd.character = l.first + l.count;
    const TXBKPos s = GetSelStart();
    const TXBKPos e = GetSelEnd();
    // Touching is not overlapping: a selection that ends exactly where the line starts, or starts
    // where it ends, leaves the line unselected.
    if (!lineStart.Before(e) || !s.Before(lineEnd))
        return LineSelection::None;
    // For a line from 20 to 35, selection 25 to 50 gives Begins, 10 to 30 gives Ends, 22 to 30
    // gives Inside and 10 to 50 gives Whole.
    const bool fromStart = !lineStart.Before(s);
    const bool toEnd = !e.Before(lineEnd);
    if (fromStart && toEnd)
        return LineSelection::Whole;
    if (fromStart)
        return LineSelection::Ends;
    if (toEnd)
        return LineSelection::Begins;
    return LineSelection::Inside;
}

void TXBKbox::SetBackColor(std::int32_t colour)
{
    if (colour == BackgroundColour)
        return;
    BackgroundColour = colour;
    if (parentWidget())
        update();
}

void TXBKbox::SetBackPicture(TXBKoggetto* picture)
{
    if (picture == BackgroundPicture)
        return;
    BackgroundPicture = picture;
    UpdateOpaque();
    if (parentWidget())
        update();
}

void TXBKbox::SetFixedBackground(bool value)
{
    if (value == FixedBackground)
        return;
    FixedBackground = value;
    update();
}

// Climbs from this cell through each enclosing table to the first box that is not a cell, noting
// the paragraph that holds the table at every level. In a box that is not a cell it does nothing.
void TXBKbox::RepaintTableParagraph()
{
    // From the cell outwards: each table view lies in a box whose paragraph
    // holds it.
    std::vector<std::pair<TXBKbox*, std::int32_t>> chain;
    const TXBKbox* cell = this;
    while (cell && cell->IsTableCell()) {
        auto* table = qobject_cast<TXBKbox*>(cell->parentWidget());
        auto* holder = table ? qobject_cast<TXBKbox*>(table->parentWidget()) : nullptr;
        if (!holder)
            break;
        std::int32_t found = -1;
        for (size_t i = 0; i < holder->m_paragraphs.size() && found < 0; ++i) {
            const TXBKparag& p = *holder->m_paragraphs[i];
            if (p.IsTableParagraph() && p.ObjectAt(0)->ViewObject() == table)
                found = std::int32_t(i);
        }
        // A level whose paragraph is not found is left out, but the climb goes on from the holder.
        if (found >= 0)
            chain.emplace_back(holder, found);
        cell = holder;
    }
    // Walked backwards, so the outermost paragraph is invalidated first and the one nearest this
    // cell last.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        it->first->m_paragraphs[size_t(it->second)]->Invalidate();
}

} // namespace kq
