/*
 * Draws form marks by hand and keeps their checked and pressed flags in a shared base, leaving to
 * the radio button and check box what a release does and how the mark looks. UpdateFromObject
 * loads the checked flag from the record; clicks and SetValue change only the view, so a later
 * UpdateFromObject, as a form reset makes, brings the stored mark back. Each change of a flag asks
 * for a repaint, and painting also fits the view's height to the font.
 */
#include "editor/qt/TMyyCheckedControl.h"

#include "editor/FormRecordOffsets.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "model/TXBKoggetto.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cctype>

namespace kq {

namespace {

constexpr int kTMyyCheckedControlMarkSide = 12;
constexpr int kInitialSide = 13;

} // namespace

TMyyCheckedControl::TMyyCheckedControl(QWidget* parent) : TMyyVisual(parent)
{
    UndoCaption = "Modifica box";
    HandleGroup()->SetMode(0);
    UpdateOpaque();
    TakeClickFocus();
}

std::string TMyyCheckedControl::GetValue()
{
    if (!m_checked || !Object())
        return {};
    return std::as_const(*Object()).Record().StaticField().Value();
}

void TMyyCheckedControl::SetValue(const std::string& value)
{
    // Takes a state, not the text GetValue returns: "CHECKED" checks the mark, anything else, such
    // as "on", clears it.
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    SetChecked(lower == "checked");
}

void TMyyCheckedControl::SetChecked(bool value)
{
    m_checked = value;
    update();
}

void TMyyCheckedControl::InitFromObject()
{
    UpdateFromObject();
    resize(kInitialSide, kInitialSide);
    if (TXBKCustomFrameSet* fs = FrameSetOf()) {
        OwnPopup = fs->Popup(FramePopup::Input);
        SwapsPopup = true;
        SetPopupMenu(OwnPopup);
    }
}

void TMyyCheckedControl::UpdateFromObject()
{
    if (!Object())
        return;
    SetChecked(FormRecord::Byte(Object()->Record(), FormRecord::kChecked) != 0);
    setToolTip(ScreenText(Object()->GetHint()));
}

void TMyyCheckedControl::mousePressEvent(QMouseEvent* e)
{
    TMyyVisual::mousePressEvent(e);
    m_pressed = true;
    update();
}

void TMyyCheckedControl::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // SwallowNextRelease stands first so that it is asked on every release, inside or not. A
    // release outside leaves the mark alone but still ends the pressed look below.
    if (!SwallowNextRelease() && p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height())
        ReleasedInside();
    m_pressed = false;
    update();
    TMyyVisual::mouseReleaseEvent(e);
}

void TMyyCheckedControl::DblClick()
{
    // The drag ends first: what the double click opens may rebuild the
    // page and this view with it.
    TMyyVisual::DblClick();
    DoProperties();
}

void TMyyCheckedControl::paintEvent(QPaintEvent*)
{
    if (!parentWidget())
        return;
    const QFontMetrics metrics(font());
    // The bracket and underscore reach high and low, so their box gives about a full line's
    // height. The resize runs only when the height differs, which keeps paint and resize from
    // repeating endlessly.
    const int textHeight = metrics.boundingRect(QStringLiteral("(_")).height();
    if (height() != textHeight)
        resize(width(), textHeight);
    QPainter painter(this);
    // At a font height of 16 the mark starts at row 4 and fills rows 4 to 15.
    PaintMark(painter, metrics.height() / 2 - 4);
}

void TMyyRadioButton::ReleasedInside()
{
    if (!Checked())
        SetChecked(true);
}

void TMyyRadioButton::PaintMark(QPainter& painter, int top)
{
    const QPalette& pal = palette();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect outer(0, top, kTMyyCheckedControlMarkSide, kTMyyCheckedControlMarkSide);
    painter.setBrush(Pressed() ? pal.color(QPalette::Button) : QColor(Qt::white));
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawEllipse(outer.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock: this
    // dark arc runs from 45 to 225 degrees, the upper left half, and the light one below covers
    // the rest, which gives a sunken look.
    painter.drawArc(outer.adjusted(1, 1, -2, -2), 45 * 16, 180 * 16);
    painter.setPen(pal.color(QPalette::Light));
    painter.drawArc(outer.adjusted(0, 0, -1, -1), 225 * 16, 180 * 16);
    if (Checked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(outer.adjusted(4, 4, -4, -4));
    }
}

void TMyyCheckBox::ReleasedInside()
{
    SetChecked(!Checked());
}

void TMyyCheckBox::PaintMark(QPainter& painter, int top)
{
    const QPalette& pal = palette();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect box(0, top, kTMyyCheckedControlMarkSide, kTMyyCheckedControlMarkSide);
    painter.fillRect(box, Pressed() ? pal.color(QPalette::Button) : QColor(Qt::white));
    // A closed frame, sunken by a dark inner line above and left: the light
    // edges of a raised look vanish on a white page.
    painter.setPen(pal.color(QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.drawLine(box.left() + 1, box.top() + 1, box.right() - 1, box.top() + 1);
    painter.drawLine(box.left() + 1, box.top() + 1, box.left() + 1, box.bottom() - 1);
    if (Checked()) {
        painter.setPen(Qt::black);
        // Three parallel strokes make the tick.
        for (int i = 0; i < 3; ++i) {
            // With i from 0 to 2 the strokes use rows top + 3 to top + 9, inside the 12-pixel box.
            painter.drawLine(box.left() + 3, box.top() + 5 + i, box.left() + 5, box.top() + 7 + i);
            painter.drawLine(box.left() + 5, box.top() + 7 + i, box.left() + 9, box.top() + 3 + i);
        }
    }
}

} // namespace kq
