/*
 * Creates and frees the page view a frame shows, and hands the editing settings down the subtree.
 * Showing a page goes through newPageView, which lets the old view store or forget its text and
 * builds a new one with the set's settings; the page is then loaded and m_pageNumber notes it. The
 * setters for read-only, animation, frames-only and margins update this frame and recurse into its
 * children. A change of size, bars or margins ends in placeInner, which refits the view and the
 * children.
 */
#include "editor/qt/TXBKFrame.h"

#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>

namespace kq {

TXBKFrame::TXBKFrame(TXBKCustomFrameSet* set, QWidget* parent) : TXBKFramePanel(parent), m_set(set)
{
    // The inner panel shows the frame's name when no page covers it.
    auto* inner = new QLabel(this);
    inner->setAlignment(Qt::AlignCenter);
    m_inner = inner;
    m_inner->setObjectName("innerPanel");
    m_inner->setAutoFillBackground(true);
}

QString TXBKFrame::InnerCaption() const
{
    return static_cast<const QLabel*>(m_inner)->text();
}

TXBKFrame::~TXBKFrame()
{
    // Children first, each listed until it is gone: a page view storing its
    // text on the way out looks through the whole tree for other views of
    // its page, and Qt would delete them only after this frame's own list.
    while (!m_children.empty()) {
        delete m_children.back();
        m_children.pop_back();
    }
    RemovePageView();
}

// substr stops at the end of a short name, so a name of 25 bytes keeps its first 19 and one of 5
// is taken whole.
void TXBKFrame::SetName(std::string_view name)
{
    m_name = std::string(name.substr(0, kMaxNameLength));
}

void TXBKFrame::resizeEvent(QResizeEvent* e)
{
    TXBKFramePanel::resizeEvent(e);
    placeInner();
}

void TXBKFrame::mousePressEvent(QMouseEvent* e)
{
    TXBKFramePanel::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && m_set && m_set->ShowFramesOnly()) {
        m_set->ClickFrame(this);
        // Taken here: passed on, the click would reach the parent frames and
        // select the root last.
        e->accept();
    }
}

// The page is settled before the view goes: saved when the set has SaveOnExit, forgotten
// otherwise, also when the set is already gone. DeleteChild, which settles the page itself, clears
// m_pageView first so that nothing happens here.
void TXBKFrame::RemovePageView()
{
    if (!m_pageView)
        return;
    if (m_set && m_set->SaveOnExit())
        m_pageView->SaveText();
    else
        m_pageView->ForgetText();
    delete m_pageView.data();
    m_pageView = nullptr;
}

// The old view goes first, so its text is stored before the new view reads a page. Without a set
// the new view keeps its own defaults for the settings below.
TXBKpage* TXBKFrame::newPageView()
{
    RemovePageView();
    auto* view = new TXBKpage(m_set, m_inner);
    if (m_set) {
        view->SetReadOnly(m_set->ReadOnly());
        view->SetAnimated(m_set->Animated());
        view->SetShowFramesOnly(m_set->ShowFramesOnly());
        const bool root = IsRoot();
        view->SetPopupMenus(m_set->Popup(root ? FramePopup::Frame : FramePopup::FrameChild),
                            m_set->Popup(root ? FramePopup::Table : FramePopup::TableChild));
    }
    view->SetScrollMode(m_scrollMode);
    if (!view->ShowFramesOnly())
        view->setFrameShape(m_record.PageBorder() ? QFrame::Box : QFrame::NoFrame);
    view->setGeometry(m_inner->contentsRect());
    view->setVisible(!view->ShowFramesOnly());
    m_pageView = view;
    return view;
}

// Asking for the page already shown leaves the view and its unsaved text alone; null gets a new
// view each time. Showing frames only, the number is noted but no page is loaded.
void TXBKFrame::ShowPage(TXBKtesto* page)
{
    if (m_pageView && page && m_pageView->ShownPage() == page)
        return;
    TXBKpage* view = newPageView();
    // A page not registered in the document counts as -1, like no page at all.
    m_pageNumber = page && page->Registered() ? page->Index() : -1;
    if (view->ShowFramesOnly())
        return;
    try {
        view->LoadPage(page);
    } catch (const std::exception&) {
        // A page that cannot be read shows empty; the set stays usable.
    }
}

void TXBKFrame::ShowTemporaryPage(std::unique_ptr<TXBKtesto> page)
{
    TXBKpage* view = newPageView();
    m_pageNumber = -1;
    try {
        view->LoadPage(std::move(page));
    } catch (const std::exception&) {
    }
}

void TXBKFrame::ShowNewPage()
{
    TXBKset* doc = m_set ? m_set->LinkedXBKset() : nullptr;
    if (!doc) {
        ShowPage(nullptr);
        return;
    }
    auto page = std::make_unique<TXBKtesto>(doc);
    page->Clear();
    page->SetInUse();
    ShowTemporaryPage(std::move(page));
}

// m_pageNumber must be set before step 1, by LoadFromNode or SetStoredPage. Step 2 fills the view
// step 1 made and does nothing without one. A number that names no text page gives null in both
// steps.
void TXBKFrame::LoadPageStep(int step)
{
    TXBKset* doc = m_set ? m_set->LinkedXBKset() : nullptr;
    auto* page = doc ? dynamic_cast<TXBKtesto*>(doc->GetObject(testoHtml, m_pageNumber)) : nullptr;
    if (step == 1) {
        TXBKpage* view = newPageView();
        view->ShowBackground(page);
    } else if (step == 2 && m_pageView && !m_pageView->ShowFramesOnly()) {
        try {
            m_pageView->LoadPage(page);
        } catch (const std::exception&) {
        }
    }
}

void TXBKFrame::SetReadOnly(bool value)
{
    if (m_pageView)
        m_pageView->SetReadOnly(value);
    SetPanelReadOnly(value);
    for (TXBKFrame* child : m_children)
        child->SetReadOnly(value);
    // SetPanelReadOnly has laid the children out with the old splitter thickness. The thickness
    // depends on read-only, so it is worked out again here and the children are arranged once
    // more.
    ApplySettings();
}

void TXBKFrame::SetAnimated(bool value)
{
    SetPanelAnimated(value);
    if (m_pageView)
        m_pageView->SetAnimated(value);
    for (TXBKFrame* child : m_children)
        child->SetAnimated(value);
}

void TXBKFrame::SetShowFramesOnly(bool value)
{
    SetPanelFramesOnly(value);
    if (m_pageView)
        m_pageView->SetShowFramesOnly(value);
    for (TXBKFrame* child : m_children)
        child->SetShowFramesOnly(value);
}

void TXBKFrame::SetFrameMargins(bool value)
{
    TXBKFramePanel::SetFrameMargins(value);
    for (TXBKFrame* child : m_children)
        child->SetFrameMargins(value);
    // With margins on, an inner panel of 200 by 100 leaves 180 by 80 for the view or the children.
    const int margin = value ? kFrameMargin : 0;
    m_inner->setContentsMargins(margin, margin, margin, margin);
    placeInner();
}

void TXBKFrame::UpdateBars()
{
    TXBKFramePanel::UpdateBars();
    placeInner();
}

// The child's setters call SettingsChanged in turn, which carries the value further down. They
// return at once on an unchanged value, so the pass stops at a child that already has it.
void TXBKFrame::SettingsChanged()
{
    for (TXBKFrame* child : m_children) {
        child->SetLineStep(LineStep());
        child->SetBarWidth(BarWidth());
    }
}

// SetReadOnly leads to ApplySettings, so this frame's record must be in place before the call. The
// four bar widgets share one hint, taken from the source's top target.
void TXBKFrame::CopySettings(const TXBKFramePanel& source)
{
    SetReadOnly(source.PanelReadOnly());
    SetAnimated(source.PanelAnimated());
    SetShowFramesOnly(source.PanelFramesOnly());
    SetFrameMargins(source.FrameMargins());
    SetLineStep(source.LineStep());
    SetBarWidth(source.BarWidth());
    setToolTip(source.toolTip());
    const QString barHint = source.TopTarget()->toolTip();
    for (QWidget* w : {TopTarget(), LeftTarget(), static_cast<QWidget*>(TopBar()), static_cast<QWidget*>(LeftBar())})
        w->setToolTip(barHint);
}

} // namespace kq
