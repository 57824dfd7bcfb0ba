/*
 * Shows a document's form button either as a real push button or as a scaled picture, decided by
 * whether the record names a picture. UpdateFromObject sets up the chosen form; for a picture it
 * goes through SetAvailableWidth, which loads the image and takes its size from the record. Clicks
 * arrive from the push button's signal or from the view's Click and meet in ButtonAction, which
 * handles the link and the form reset. Resizing writes the new size back to the record when it
 * ends.
 */
#include "editor/qt/TMyyButton.h"

#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

#include <QPainter>

#include <algorithm>

namespace kq {

namespace {

constexpr int kMinimumPlainWidth = 70;

} // namespace

TMyyButton::TMyyButton(QWidget* parent) : TMyyVisual(parent), m_button(new QPushButton(this))
{
    m_button->hide();
    UndoCaption = "Modifica bottone";
    HandleGroup()->SetMode(0);
    FocusByMessage = false;
    connect(m_button, &QPushButton::clicked, this, &TMyyButton::ButtonAction);
    AttachEmbeddedControl(*this, *m_button);
}

bool TMyyButton::PlainButton() const
{
    // True without an object too, so a caller that needs the record must check Object() itself.
    return !Object() || Object()->Record().Button().Picture() == -1;
}

TXBKoggetto* TMyyButton::pictureObject() const
{
    TXBKoggetto* object = Object();
    if (!object || PlainButton() || !object->Set())
        return nullptr;
    return object->Set()->GetObject(immagine, object->Record().Button().Picture());
}

void TMyyButton::InitFromObject()
{
    UpdateFromObject();
    if (TXBKCustomFrameSet* fs = FrameSetOf()) {
        OwnPopup = fs->Popup(FramePopup::Button);
        SwapsPopup = true;
        SetPopupMenu(OwnPopup);
    }
}

void TMyyButton::UpdateFromObject()
{
    TXBKoggetto* object = Object();
    if (!object)
        return;
    const QString hint = ScreenText(object->GetHint());
    setToolTip(hint);
    const auto fields = std::as_const(*object).Record().Button();
    if (PlainButton()) {
        const std::string caption = fields.Caption();
        // Two spare characters are added and 70 is the least: at a character width of 8, a
        // 5-character caption gives 56 and so 70, a 10-character one 96.
        const int w = std::max(kMinimumPlainWidth, Metrics().characterWidth * int(caption.size() + 2));
        resize(w, Metrics().controlHeight);
        HandleGroup()->SetMode(0);
        m_button->setGeometry(0, 0, w, Metrics().controlHeight);
        m_button->setText(ScreenText(caption));
        m_button->setToolTip(hint);
        m_button->show();
        setToolTip(QString());
        unsetCursor();
    } else {
        SetAvailableWidth(0);
        HandleGroup()->SetMode(kHandleResize);
        m_button->hide();
        setCursor(Qt::PointingHandCursor);
    }
    // Comes after the branches above because it overrides them: a linked plain button gets the
    // hand back after unsetCursor.
    if (fields.Link() != -1)
        setCursor(Qt::PointingHandCursor);
    else if (ReadOnly())
        setToolTip(QString());
    update();
}

void TMyyButton::SetAvailableWidth(std::int32_t width)
{
    TMyyVisual::SetAvailableWidth(width);
    TXBKoggetto* picture = pictureObject();
    if (!picture)
        return;
    auto fields = Object()->Record().Button();
    // The fields go through FollowNaturalSize before their width and height are read below, so the
    // order matters.
    FollowNaturalSize(fields, PictureRecordSize(*picture));
    m_picture = PictureImage(*picture, &m_pictureOpaque);
    resize(std::max<int>(fields.Width(), 1), std::max<int>(fields.Height(), 1));
    // Last, since IsOpaque reads the picture and the flag set above.
    UpdateOpaque();
}

bool TMyyButton::IsOpaque() const
{
    if (!Object())
        return false;
    if (PlainButton())
        return true;
    return !m_picture.isNull() && m_pictureOpaque;
}

void TMyyButton::paintEvent(QPaintEvent*)
{
    if (!Object() || PlainButton() || m_picture.isNull())
        return;
    const auto fields = std::as_const(*Object()).Record().Button();
    QPainter painter(this);
    // Scaled to the record's size, not the view's; EndResize brings the two together.
    painter.drawImage(QRect(0, 0, fields.Width(), fields.Height()), m_picture);
}

void TMyyButton::BeginResize()
{
    // Recorded now, while the record still has the size from before the drag.
    RecordViewUndo(*this, "Dimensiona bottone");
    TMyyVisual::BeginResize();
}

void TMyyButton::EndResize()
{
    if (Object()) {
        auto fields = Object()->Record().Button();
        fields.SetWidth(std::int16_t(width()));
        fields.SetHeight(std::int16_t(height()));
    }
    TMyyVisual::EndResize();
}

void TMyyButton::DblClick()
{
    // The drag ends first: what the double click opens may rebuild the
    // page and this view with it.
    TMyyVisual::DblClick();
    DoProperties();
}

bool TMyyButton::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_button && EmbeddedControlEvent(*this, e))
        return true;
    return TMyyVisual::eventFilter(watched, e);
}

void TMyyButton::ButtonAction()
{
    if (!Object())
        return;
    if (ReadOnly() || Inactive())
        FollowLink();
    if (Object()->State() == ButtonStates::Reset)
        resetForm();
}

void TMyyButton::FollowLink()
{
    // Needs an object, which ButtonAction has checked. A link of -1, no page text or an unresolved
    // reference ends it quietly.
    const std::int32_t link = std::as_const(*Object()).Record().Button().Link();
    if (link == -1)
        return;
    TXBKtesto* page = GetOwnerPageText(this);
    TXBKoggetto* target = page ? page->ResolveRef(link) : nullptr;
    if (!target)
        return;
    if (TXBKCustomFrameSet* fs = FrameSetOf())
        fs->PostLink(this, target);
}

void TMyyButton::resetForm()
{
    TXBKpage* page = OwnerPage();
    TXBKbox* box = page ? page->Box() : ParentBox();
    if (!box)
        return;
    const std::vector<EmbeddedObject*> objects = ObjectsInTextOrder(*box);
    std::size_t first = 0;
    bool ownMet = false;
    // Scans from the end for the last form start. With field, start, field, button, field the
    // button is met at 3 and the start at 1, so first becomes 1: views 1 to 4 are refreshed and
    // the field at 0 is left alone. With no form start, first stays 0.
    for (std::size_t i = objects.size(); i-- > 0;) {
        TXBKoggetto* object = objects[i]->Object();
        if (objects[i] == static_cast<EmbeddedObject*>(this)) {
            ownMet = true;
            continue;
        }
        if (object && object->Kind() == inizioForm) {
            // A form start after the button: the button belongs to no form
            // of its own, so the whole page is reset.
            if (ownMet)
                first = i;
            break;
        }
    }
    // Each view's refresh may relayout; the list holds no pointer beyond it.
    std::vector<QPointer<TMyyVisual>> views;
    for (std::size_t i = first; i < objects.size(); ++i)
        if (auto* view = dynamic_cast<TMyyVisual*>(objects[i]))
            views.emplace_back(view);
    for (const auto& view : views)
        if (view)
            view->UpdateFromObject();
}

} // namespace kq
