// The table view's column header and its resizing: columns dragged by the
// header, the whole table by its handles.
#include "editor/qt/TMyyTable.h"

#include "editor/TableStreams.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/TtaBackup.h"
#include "model/TXBKoggetto.h"

#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <algorithm>

namespace kq {

namespace {

constexpr int kHeaderFontPoints = 6;
constexpr int kMinSectionWidth = 10;
// Stands for "no line drawn yet"; moveTrack tests for it.
constexpr int kNoTrackLine = -100;
// A column drag that leaves the table narrower than this changes nothing.
constexpr std::int32_t kMinTrackedWidth = 10;

TXBKbox* asBox(QWidget* w)
{
    return qobject_cast<TXBKbox*>(w);
}

} // namespace

void TMyyTable::createHeader()
{
    // Created without a parent and hidden; placeHeader gives it one later. The model belongs to
    // the header and goes with it.
    m_header = new QHeaderView(Qt::Horizontal);
    m_headerModel = new QStandardItemModel(m_header);
    m_header->setModel(m_headerModel);
    m_header->setFixedHeight(kHeaderHeight);
    QFont font = m_header->font();
    font.setPointSize(kHeaderFontPoints);
    m_header->setFont(font);
    m_header->setDefaultAlignment(Qt::AlignCenter);
    m_header->setMinimumSectionSize(kMinSectionWidth);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setStretchLastSection(false);
    m_header->hide();
    // The drag begins and ends with the button; the header only reports
    // the sizes in between.
    m_headerViewport = m_header->viewport();
    m_header->viewport()->installEventFilter(this);
    // Sizes set by UpdateHeader raise this signal too; the updating flag keeps them out, and the
    // tracking flag limits it to the time between press and release.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
        if (m_tracking && !m_updatingHeader)
            moveTrack(section, newSize);
    });
}

QWidget* TMyyTable::headerParent() const
{
    // The page's main text box: the outermost box around the table.
    QWidget* found = parentWidget();
    // Runs to the top of the parent chain without stopping, so the last match wins. Cells and
    // tables are passed over, which takes a nested table's header out to the page as well. With no
    // match the direct parent is used.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* box = asBox(w); box && !box->IsTableCell() && !box->IsTableView())
            found = box;
    return found;
}

void TMyyTable::placeHeader()
{
    if (!m_header)
        return;
    QWidget* parent = headerParent();
    if (!parent)
        return;
    // Qt hides a widget when its parent is set, so this is done only on a real change.
    if (m_header->parentWidget() != parent)
        m_header->setParent(parent);
    const QPoint at = parentWidget() ? mapTo(parent, QPoint(0, 0)) : pos();
    // The header sits directly above the table with the same left edge and width, its bottom
    // touching the table's top.
    m_header->setGeometry(at.x(), at.y() - kHeaderHeight, width(), kHeaderHeight);
}

// Fills the captions from the record's stored values: a pixel column of 120 reads "120", a weight
// of 10 reads "10%". UpdateHeader later puts in the widths the layout produced.
void TMyyTable::BuildHeader()
{
    if (!m_header)
        return;
    const int columns = ColumnCount();
    m_updatingHeader = true;
    m_headerModel->setColumnCount(columns);
    if (m_table) {
        const auto fields = std::as_const(*m_table).Record().Table();
        for (int c = 0; c < columns; ++c) {
            const std::int16_t w = fields.ColumnWidth(size_t(c));
            QString text;
            switch (fields.ColumnKind(size_t(c))) {
            case kColumnPixels: text = QString::number(w); break;
            case kColumnRest: text = QStringLiteral("*"); break;
            default: text = QString::number(w) + QLatin1Char('%'); break;
            }
            m_headerModel->setHeaderData(c, Qt::Horizontal, text);
        }
    }
    m_updatingHeader = false;
}

void TMyyTable::UpdateHeader()
{
    if (!m_header || !m_table)
        return;
    const auto fields = std::as_const(*m_table).Record().Table();
    const int s = fields.CellSpacing();
    // The model can still have the old number of columns when the grid has already changed, so the
    // smaller count is taken.
    const int columns = std::min(ColumnCount(), m_headerModel->columnCount());
    m_updatingHeader = true;
    for (int c = 0; c < columns; ++c) {
        const TXBKbox* cell = GetCell(0, c);
        const int cellWidth = cell ? cell->width() : 0;
        // A section covers the first row's cell plus one spacing: a cell of 80 with spacing 2
        // gives 82. endTrack takes the spacing off again for a column it turns into pixels.
        m_header->resizeSection(c, cellWidth + s);
        QString text;
        switch (fields.ColumnKind(size_t(c))) {
        case kColumnPixels: text = QString::number(cellWidth); break;
        case kColumnRest: text = QStringLiteral("* (%1)").arg(cellWidth); break;
        default: text = QString::number(fields.ColumnWidth(size_t(c))) + QLatin1Char('%'); break;
        }
        m_headerModel->setHeaderData(c, Qt::Horizontal, text);
    }
    m_updatingHeader = false;
}

bool TMyyTable::eventFilter(QObject* watched, QEvent* e)
{
    // Only the button events are looked at: the header may be going while
    // its viewport reports other events.
    const bool press = e->type() == QEvent::MouseButtonPress;
    const bool release = e->type() == QEvent::MouseButtonRelease;
    if ((press || release) && watched == m_headerViewport && m_header) {
        // The press is not consumed. It is seen here before the header handles it, so the recorded
        // widths are those from before the drag.
        if (press && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            beginTrack();
        else if (release && m_tracking) {
            // The header takes the release first: the last size is known.
            m_header->viewport()->removeEventFilter(this);
            // The filter is off during this call, otherwise the resent release would come straight
            // back here.
            QCoreApplication::sendEvent(watched, e);
            m_header->viewport()->installEventFilter(this);
            endTrack();
            // The header has already had this release, so it must not get it a second time.
            return true;
        }
    }
    return TXBKbox::eventFilter(watched, e);
}

// Takes a snapshot of the section widths for endTrack to compare with. The section starts at -1,
// so a click that resizes nothing leaves the table alone.
void TMyyTable::beginTrack()
{
    m_tracking = true;
    m_trackSection = -1;
    m_trackStartWidths.clear();
    for (int c = 0; c < m_header->count(); ++c)
        m_trackStartWidths.push_back(m_header->sectionSize(c));
    if (TXBKbox* box = asBox(activeControl())) {
        m_trackCaret = box->Cursor().Active();
        box->Cursor().SetActive(false);
    }
    m_trackLineX = kNoTrackLine;
    if (!m_headerForm)
        m_headerForm = window();
}

void TMyyTable::moveTrack(int section, int newWidth)
{
    // Noted before the checks below, so endTrack knows the column even when no line can be drawn.
    m_trackSection = section;
    if (!m_headerForm || !Page() || !Page()->View())
        return;
    QWidget* view = Page()->View();
    // The section's new right edge, taken from header to screen to view coordinates, because
    // header and view are different widgets.
    const QPoint inHeader(m_header->sectionViewportPosition(section) + newWidth, 0);
    const int x = view->mapFromGlobal(m_header->viewport()->mapToGlobal(inHeader)).x();
    // Left of the view with no line shown yet, there is nothing to draw. Once a line is up,
    // negative positions are passed on so that it follows the mouse.
    if (x < 0 && m_trackLineX < kNoTrackLine + 1)
        return;
    drawTrackLine(x);
}

void TMyyTable::drawTrackLine(int x)
{
    m_trackLineX = x;
    if (HandleGroup() && Page())
        HandleGroup()->ShowTrackLine(Page()->View(), x);
}

// Clears the tracking state and gives the caret back before the early returns, so a drag without
// effect also leaves the editor usable. Then the change of one section is turned into a new table
// width and new record values.
void TMyyTable::endTrack()
{
    m_tracking = false;
    if (HandleGroup() && Page())
        HandleGroup()->ShowTrackLine(Page()->View(), -1);
    m_trackLineX = kNoTrackLine;
    m_headerForm = nullptr;
    QPointer<QWidget> active = activeControl();
    if (TXBKbox* box = asBox(active))
        box->Cursor().SetActive(m_trackCaret);
    const int k = m_trackSection;
    if (k < 0 || size_t(k) >= m_trackStartWidths.size() || !m_table || k >= ColumnCount())
        return;
    const std::int32_t oldWidth = m_trackStartWidths[size_t(k)];
    const std::int32_t newWidth = m_header->sectionSize(k);
    if (newWidth == oldWidth)
        return;
    // Made before the record is written, so the step sees the old widths.
    TtaBackup::Create(this, "Dimensiona celle");
    const std::int32_t tableWidth = width();
    // Nothing to scale from.
    if (tableWidth <= 0)
        return;
    // The table grows or shrinks by what the section did: a table of 600 with a section dragged
    // from 100 to 150 gives 650.
    const std::int32_t c = tableWidth + newWidth - oldWidth;
    if (c < kMinTrackedWidth)
        return;
    auto fields = m_table->Record().Table();
    // The percentage is scaled with the table: 50 percent going from 600 to 650 becomes 54, the
    // fraction dropped, with 100 as the ceiling.
    if (fields.WidthMode() != 0)
        fields.SetWidthPercent(std::uint8_t(std::min<std::int64_t>(100, std::int64_t(fields.WidthPercent()) * c / tableWidth)));
    switch (fields.ColumnKind(size_t(k))) {
    case kColumnPixels:
        // The difference is added to the stored width, not the section's size, which includes the
        // spacing.
        fields.SetColumnWidth(size_t(k), std::int16_t(fields.ColumnWidth(size_t(k)) + newWidth - oldWidth));
        break;
    case kColumnRest:
        // A dragged column can no longer take whatever is left, so it becomes a pixel column with
        // the width it now has.
        fields.SetColumnKind(size_t(k), kColumnPixels);
        fields.SetColumnWidth(size_t(k), std::int16_t(newWidth - fields.CellSpacing()));
        break;
    default: {
        std::int64_t sum = 0;
        for (int i = 0; i < ColumnCount(); ++i)
            if (fields.ColumnKind(size_t(i)) == kColumnWeight)
                sum += fields.ColumnWidth(size_t(i));
        // Raises this weight so that the other weight columns keep their pixels. With weights
        // summing to 100, this one 30, and the table going from 600 to 660: 110 + 30 - 100 = 40.
        // Its share is then 240 of 660, up from 180, and the other 70 still get 420.
        const std::int64_t e = std::int64_t(c) * sum / tableWidth + fields.ColumnWidth(size_t(k)) - sum;
        // A result of zero or less would leave the column no share, so the old weight stays.
        if (e > 0)
            fields.SetColumnWidth(size_t(k), std::int16_t(std::min<std::int64_t>(e, 32767)));
        break;
    }
    }
    LayoutCells(c, false);
    RelayoutParent();
    if (FrameSetEvents* fs = GetFrameSet())
        fs->SelectionChanged(active);
}

// --- resizing by the handles

void TMyyTable::BeginResize()
{
    // The step comes first, before the handles change the size. The caret state and the table's
    // place in its parent box are kept for EndResize.
    TtaBackup::Create(this, "Dimensiona tabella");
    m_resizeActive = activeControl();
    if (TXBKbox* box = asBox(m_resizeActive)) {
        m_resizeCaret = box->Cursor().Active();
        box->Cursor().SetActive(false);
    }
    if (auto* box = asBox(parentWidget()))
        m_resizePos = box->LocateObject(this, this);
    else
        m_resizePos = TXBKPos {};
}

void TMyyTable::EndResize()
{
    auto* box = asBox(parentWidget());
    if (m_table) {
        auto fields = m_table->Record().Table();
        if (fields.WidthMode() != 0) {
            std::int32_t a = 0;
            if (box && m_resizePos.paragraph >= 0 && size_t(m_resizePos.paragraph) < box->ParagraphList().size())
                a = box->ParagraphList()[size_t(m_resizePos.paragraph)]->FirstLineWidth();
            if (a > 0) {
                // The dragged width is stored as a whole percentage of the line: 301 in a line of
                // 400 becomes 75, and the cells are then laid out at 300, the width the record
                // stands for.
                fields.SetWidthPercent(std::uint8_t(std::clamp<std::int64_t>(std::int64_t(width()) * 100 / a, 0, 100)));
                LayoutCells(a * fields.WidthPercent() / 100, true);
            } else {
                // No line width to take a percentage of: the percent stays.
                LayoutCells(width(), true);
            }
        } else {
            // No percentage is in use, so the dragged width is laid out as it is.
            LayoutCells(width(), true);
        }
    }
    if (box && m_resizePos.paragraph >= 0) {
        box->RelayoutParagraphsKeepCaret(m_resizePos.paragraph, m_resizePos.paragraph);
        // Scrolls to the control being edited, or to the table itself if there is none.
        QWidget* shown = m_resizeActive ? m_resizeActive.data() : this;
        box->ScrollToRect(shown, shown->x(), shown->y(), shown->height(), shown->width());
    }
    if (m_resizeActive) {
        if (FrameSetEvents* fs = GetFrameSet())
            fs->SelectionChanged(m_resizeActive);
        // The caret comes back last, after layout, scrolling and the frame set's update.
        if (TXBKbox* active = asBox(m_resizeActive))
            active->Cursor().SetActive(m_resizeCaret);
    }
}

} // namespace kq
