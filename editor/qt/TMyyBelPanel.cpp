/*
 * Draws a small icon, or an icon with a line of text, in place of a document object.
 * InitFromObject refreshes the hint, turns the object's kind and state into an icon name and width
 * through lookOf, registers the view with its page where needed and picks a popup menu. Painting
 * uses the stored icon name and hint without asking the object again, so a changed state shows its
 * icon only after another InitFromObject.
 */
#include "editor/qt/TMyyBelPanel.h"

#include "editor/qt/PlaceholderIconSet.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"

#include <QPainter>

namespace kq {

namespace {

struct PanelLook {
    const char* icon;
    int width;
};

constexpr int kPanelSide = 18;

PanelLook lookOf(std::uint8_t kind, std::uint8_t state)
{
    if (kind == shortObj) {
        switch (state) {
        case ShortObjectStates::ReadingOrder: return {"notepad", 18};
        case ShortObjectStates::Script: return {"html", 18};
        case ShortObjectStates::Html: return {"binary", 18};
        case ShortObjectStates::LaunchWindow: return {"lancia", 18};
        case ShortObjectStates::Anchor: return {"ancora", 18};
        case ShortObjectStates::CatalogueLink: return {"triang", 18};
        case ShortObjectStates::PicturePlaceholder: return {"imagelk", 36};
        case ShortObjectStates::ReferencePlaceholder: return {"fogliolk", 36};
        case ShortObjectStates::PageTextPlaceholder: return {"foglio", 36};
        case ShortObjectStates::MainObjectPlaceholder: return {"fond", 36};
        case ShortObjectStates::XSizePlaceholder: return {"xcoord", 36};
        case ShortObjectStates::YSizePlaceholder: return {"ycoord", 36};
        case ShortObjectStates::Parameters: return {"par", 90};
        case ShortObjectStates::FileName: return {"fond", 90};
        // An unlisted state gets an empty icon name; if the icon set has nothing for it,
        // paintEvent draws a plain frame.
        default: return {"", 18};
        }
    }
    if (kind == inputStat && state == StaticFieldStates::Hidden)
        return {"hidden", 18};
    if (kind == inputDin && state == DynamicFieldStates::ServerList)
        return {"dinlist", 18};
    if (kind == inputDin && state == DynamicFieldStates::ServerHtml)
        return {"dinhtml", 18};
    if (kind == inizioForm)
        return {"iniziof", 18};
    return {"", 18};
}

} // namespace

TMyyBelPanel::TMyyBelPanel(QWidget* parent) : TMyyVisual(parent)
{
    resize(kPanelSide, kPanelSide);
    UndoCaption = "Modifica oggetto";
    HandleGroup()->SetMode(0);
    UpdateOpaque();
    TakeClickFocus();
}

// The page's auto-start and anchor lists hold guarded pointers: a view
// leaves them by itself, also while the page is being torn down.
TMyyBelPanel::~TMyyBelPanel() = default;

bool TMyyBelPanel::isShort(std::uint8_t state) const
{
    // False without an object, so callers can test the state before any null check of their own.
    return Object() && Object()->Kind() == shortObj && Object()->State() == state;
}

bool TMyyBelPanel::anchorPreview()
{
    TXBKCustomFrameSet* fs = FrameSetOf();
    return fs && fs->AnchorPreview;
}

void TMyyBelPanel::InitFromObject()
{
    UpdateFromObject();
    TXBKoggetto* object = Object();
    if (!object)
        return;
    const PanelLook look = lookOf(object->Kind(), object->State());
    m_iconName = look.icon;
    resize(look.width, kPanelSide);
    if (TXBKpage* page = OwnerPage()) {
        if (isShort(ShortObjectStates::LaunchWindow))
            page->AddAutoStartView(this);
        if (isShort(ShortObjectStates::Anchor))
            page->AddAnchorView(this);
    }
    TXBKCustomFrameSet* fs = FrameSetOf();
    // Icon, size and page lists are already set here; without a frame set only the menu is left
    // out.
    if (!fs)
        return;
    // A short object's menu is only the view's; the others swap it.
    if (object->Kind() == shortObj) {
        SetPopupMenu(fs->Popup(FramePopup::Comment));
        return;
    }
    OwnPopup = fs->Popup(object->Kind() == inizioForm ? FramePopup::FormStart : FramePopup::Input);
    SwapsPopup = true;
    SetPopupMenu(OwnPopup);
}

void TMyyBelPanel::UpdateFromObject()
{
    TXBKoggetto* object = Object();
    if (!object || !parentWidget())
        return;
    // A file name's hint comes from the frame set, and is empty without one; paintEvent later cuts
    // the visible text out of it.
    if (isShort(ShortObjectStates::FileName)) {
        TXBKCustomFrameSet* fs = FrameSetOf();
        m_hint = fs ? fs->DoGetHint(object) : std::string();
    } else {
        m_hint = object->GetHint();
    }
    setToolTip(ScreenText(m_hint));
}

bool TMyyBelPanel::HiddenWhenReadOnly(bool readOnly)
{
    if (isShort(ShortObjectStates::CatalogueLink))
        return false;
    if (isShort(ShortObjectStates::Anchor) && anchorPreview())
        return false;
    return readOnly;
}

void TMyyBelPanel::SetReadOnly(bool value)
{
    TMyyVisual::SetReadOnly(value);
    update();
}

void TMyyBelPanel::paintEvent(QPaintEvent*)
{
    // lookOf gives "triang" only to catalogue links and "ancora" only to anchors, so this test
    // agrees with HiddenWhenReadOnly. If the two drifted apart, a view could keep its room and
    // paint nothing.
    if (ReadOnly() && !(m_iconName == "triang" || (m_iconName == "ancora" && anchorPreview())))
        return;
    QPainter painter(this);
    // Only the 90-pixel looks, parameters and file names, pass this test. The text is what follows
    // the first ": " of the hint: "File: a.txt" has it at 4, so the tail starts at 6 and reads
    // "a.txt". A hint without it gives an empty strip.
    if (width() > 36) {
        const std::size_t colon = m_hint.find(": ");
        const std::string tail = colon == std::string::npos ? std::string() : m_hint.substr(colon + 2);
        painter.fillRect(rect(), Qt::white);
        QFont font = painter.font();
        font.setPointSize(8);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(18, 0, width() - 18, height()), Qt::AlignLeft | Qt::AlignTop,
                         ScreenText(tail));
        painter.setPen(QColor(0, 0, 255));
        painter.drawLine(0, 0, width() - 1, 0);
    }
    const QImage* icon = m_icons ? m_icons->Icon(m_iconName) : nullptr;
    if (icon) {
        painter.drawImage(0, 0, *icon);
        return;
    }
    painter.setPen(Qt::black);
    painter.setBrush(palette().color(QPalette::Window));
    // A one-pixel pen draws one past the rectangle's size, so an 18 x 18 view draws 17 x 17 to
    // keep the right and lower edges inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TMyyBelPanel::Click()
{
    TXBKCustomFrameSet* fs = FrameSetOf();
    // The frame set's mode decides here, not the view's own.
    if (isShort(ShortObjectStates::Anchor) && fs && fs->ReadOnly())
        fs->PostLink(this, Object());
}

void TMyyBelPanel::DblClick()
{
    // The drag ends first: what the double click opens may rebuild the
    // page and this view with it.
    TMyyVisual::DblClick();
    DoProperties();
}

} // namespace kq
