// The frame-set properties dialog: the selected frame's properties panel.
#include "writer/dialogs/pages/TFpropCorn.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKpage.h"
#include "model/FrameLayoutStream.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "editor/qt/TMyyVisual.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/RadioGroup.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>

#include <algorithm>

namespace kq {

namespace {

bool isLeaf(const TXBKFrame* frame) { return !frame->HasChildren(); }

// Sets a guard for a scope and puts back what it was.
class FlagScope {
public:
    // Keeping the old value makes guards nest: Refresh raises m_loading and calls ApplyRGnuova,
    // which raises it again; when the inner guard ends the flag is still true for the rest of
    // Refresh.
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { flag = true; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

TXBKFrame* TFpropCorn::SelectedFrame() const { return InsiemeCorniciFrame->ClickedFrame(); }

// The state for no clicked frame or an unsplit root: what belongs to a single frame is disabled or
// hidden, and Refresh brings it back once a frame qualifies.
void TFpropCorn::ShowNoFrame()
{
    EmptyPreview(*InsiemeCornici1);
    for (QWidget* w : {static_cast<QWidget*>(CBscroll), static_cast<QWidget*>(CBborder),
                       static_cast<QWidget*>(CBsize), static_cast<QWidget*>(EditSpaz)})
        w->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(PagePanel), static_cast<QWidget*>(RGnuova),
                       static_cast<QWidget*>(EditPerc), static_cast<QWidget*>(RGdim), static_cast<QWidget*>(EnomeCor)})
        w->hide();
}

void TFpropCorn::Refresh()
{
    // While this is up, ApplyControls and PageChosen return at once, so a change signal from a
    // half-filled panel can't write stale control values into the record.
    FlagScope loading(m_loading);
    PanelPropFr->setEnabled(true);
    TXBKFrame* frame = SelectedFrame();
    if (!frame || (frame->IsRoot() && !frame->HasChildren())) {
        ShowNoFrame();
        return;
    }
    const FrameRecord& record = frame->Record();
    const bool leaf = isLeaf(frame);
    const bool belowRoot = record.ParentId() != kNoParentFrame && !frame->IsRoot();
    CBborder->setEnabled(true);
    PagePanel->setVisible(leaf);
    RGnuova->setVisible(leaf);
    CBscroll->setEnabled(leaf);
    if (!leaf)
        EmptyPreview(*InsiemeCornici1);
    CBborder->setChecked(record.PageBorder());
    CBscroll->setChecked(record.Scrolling());
    for (QWidget* w : {static_cast<QWidget*>(CBsize), static_cast<QWidget*>(EditPerc), static_cast<QWidget*>(RGdim),
                       static_cast<QWidget*>(EnomeCor)})
        w->setVisible(belowRoot);
    CBsize->setEnabled(belowRoot);
    EditSpaz->setEnabled(belowRoot);
    if (belowRoot) {
        CBsize->setChecked(record.Resizable());
        // The bar width lives in the parent's record, so sibling frames share one value;
        // ApplyControls writes it back to the same place.
        EditSpaz->SetValue(frame->ParentFrame()->Record().BarWidth());
        EnomeCor->setText(ScreenText(record.Name()));
        RGdim->SetItemIndex(record.SizeKind());
        const bool percent = record.SizeKind() == kFrameSizePercent;
        // The maximum goes before the value, so a frame of 640 pixels is set under the limit of
        // 10000 and not under the 100 left by a percent frame.
        EditPerc->SetMaxValue(percent ? 100 : 10000);
        EditPerc->SetValue(percent ? record.Percent() : record.Pixels());
    }
    if (!leaf)
        return;
    PlacePreview();
    const std::int32_t page = record.PageNumber();
    PagePanel->ShowPage(page);
    {
        // Held only while the button is set, so that ApplyRGnuova ignores this change; the call
        // just below must run with the flag down again.
        FlagScope radio(m_radio);
        // A negative page number means a new page, the editor's main page means master, and
        // another number an existing page: with main page 3, -1 gives new, 3 master and 7
        // existing.
        RGnuova->SetItemIndex(page < 0                           ? kNewPage
                              : page == m_editor.MainPageNumber() ? kMasterPage
                                                                  : kExistingPage);
    }
    ApplyRGnuova();
    if (RGnuova->ItemIndex() == kExistingPage)
        PagePanel->ShowPage(page);
}

void TFpropCorn::PlacePreview()
{
    // Does its work once. While the splitter is hidden or has no height it returns with
    // m_previewHeight kept, so a later Refresh tries again.
    if (m_previewHeight < 0 || !PageSplit || !PageSplit->isVisible())
        return;
    // The panel just showed: its layout gives the splitter its size first.
    if (QLayout* layout = PanelPropFr->layout())
        layout->activate();
    if (QLayout* layout = PagePanel->layout())
        layout->activate();
    const int total = PageSplit->height() - PageSplit->handleWidth();
    if (total <= 0)
        return;
    // The preview gets its height and the list the rest: a total of 400 with a preview of 150
    // gives 250 and 150. The list keeps at least 1.
    PageSplit->setSizes({std::max(1, total - m_previewHeight), m_previewHeight});
    m_previewHeight = -1;
}

void TFpropCorn::ApplyRGnuova()
{
    TXBKFrame* frame = SelectedFrame();
    if (m_radio || !frame)
        return;
    if (RGnuova->ItemIndex() == kNewPage) {
        EmptyPreview(*InsiemeCornici1);
        PagePanel->hide();
        frame->Record().SetPageNumber(kNoFramePage);
        return;
    }
    PagePanel->show();
    if (RGnuova->ItemIndex() == kMasterPage)
        PagePanel->ShowPage(m_editor.MainPageNumber());
    const int page = PagePanel->SelectedPage();
    frame->Record().SetPageNumber(page);
    FlagScope loading(m_loading);
    if (page >= 0)
        InsiemeCornici1->SetMainPageNumber(page);
}

// A page picked in the list goes straight into the leaf's record; the buttons then follow under
// m_radio, so ApplyRGnuova doesn't run over the pick.
void TFpropCorn::PageChosen(int page)
{
    TXBKFrame* frame = SelectedFrame();
    if (m_loading || !frame || !isLeaf(frame) || page < 0)
        return;
    frame->Record().SetPageNumber(page);
    FlagScope radio(m_radio);
    RGnuova->SetItemIndex(page == m_editor.MainPageNumber() ? kMasterPage : kExistingPage);
}

void TFpropCorn::ApplyControls()
{
    TXBKFrame* frame = SelectedFrame();
    if (m_loading || !frame)
        return;
    FrameRecord& record = frame->Record();
    record.SetPageBorder(CBborder->isChecked());
    if (TXBKFrame* parent = frame->ParentFrame(); parent && !frame->IsRoot()) {
        // Clamped to 0..100 before the narrowing to a byte; the parent applies it because the bars
        // between its children are its own.
        parent->Record().SetBarWidth(std::uint8_t(std::clamp(EditSpaz->Value(), 0, 100)));
        parent->ApplySettings();
    }
    record.SetScrolling(CBscroll->isChecked());
    record.SetResizable(CBsize->isChecked());
    frame->ApplySettings();
    if (frame->IsRoot())
        return;
    if (RGdim->ItemIndex() >= 0)
        record.SetSizeKind(std::uint8_t(RGdim->ItemIndex()));
    frame->SetSizeValue(std::clamp(EditPerc->Value(), 0, EditPerc->MaxValue()));
    // A new size for one child changes the room left to its siblings, so the parent lays them all
    // out again.
    if (TXBKFrame* parent = frame->ParentFrame())
        parent->ArrangeChildren();
}

// The record holds a percent and a pixel size side by side; the one matching the chosen kind is
// loaded first, and ApplyControls then stores kind and value together.
void TFpropCorn::RGdimClick()
{
    TXBKFrame* frame = SelectedFrame();
    if (!frame)
        return;
    const bool percent = RGdim->ItemIndex() == kFrameSizePercent;
    EditPerc->SetMaxValue(percent ? 100 : 10000);
    EditPerc->SetValue(percent ? frame->Record().Percent() : frame->Record().Pixels());
    ApplyControls();
}

void TFpropCorn::NameEdited()
{
    TXBKFrame* frame = SelectedFrame();
    if (!frame)
        return;
    const std::string text = DocumentText(EnomeCor->text());
    if (text == frame->Record().Name())
        return;
    frame->Record().SetName(text);
    // The name is read back from the record, so the frame carries it as the record keeps it.
    frame->SetName(frame->Record().Name());
    frame->ApplySettings();
}

} // namespace kq
