/*
 * Builds two stacked tool buttons whose clicks are passed straight on as OnUpClick and
 * OnDownClick. A left press is seen first by the event filter, which remembers the button and
 * moves the focus before the button itself handles the press. Keys reach the pair only when it has
 * the focus, and they click a button in code, so mouse and keyboard end in the same signals. The
 * glyph setters store their value and then rebuild that button's icon.
 */
#include "components/qt/TOzSpinButton.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace kq {

namespace {

constexpr int kMinWidth = 15;

// The arrow shown when no glyph is given: 9 x 3 pixels.
QPixmap arrowGlyph(bool up, const QColor& colour)
{
    QImage image(9, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int row = 0; row < 3; ++row) {
        // Pointing up, the rows cover x = 4, 3 to 5 and 2 to 6; pointing down, the same rows come
        // in reverse.
        const int half = up ? row : 2 - row;
        for (int x = 4 - half; x <= 4 + half; ++x)
            image.setPixelColor(x, row, colour);
    }
    return QPixmap::fromImage(image);
}

// Image `index` of `count` laid side by side; nothing when there is no such.
QPixmap glyphPart(const QPixmap& glyph, int count, int index)
{
    if (index >= count || glyph.isNull())
        return {};
    // Whole division: a glyph 33 wide with 2 images gives 16 each and the last column is dropped.
    // A glyph narrower than its count gives 0, hence the null pixmap.
    const int width = glyph.width() / count;
    return width > 0 ? glyph.copy(index * width, 0, width, glyph.height()) : QPixmap();
}

void sendEnterToForm(QWidget& from)
{
    QWidget* form = from.window();
    // The event queue takes ownership of the posted event. A pair that is its own window is left
    // out, as the key would come back to keyPressEvent and be posted again without end.
    if (form && form != &from)
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
}

} // namespace

TOzSpinButton::TOzSpinButton(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setMinimumWidth(kMinWidth);
    setFocusPolicy(Qt::NoFocus);
    auto makeButton = [this](bool up) {
        auto* button = new QToolButton(this);
        button->setFocusPolicy(Qt::NoFocus);
        button->installEventFilter(this);
        updateGlyph(button, {}, 1, up);
        connect(button, &QToolButton::clicked, this, up ? &TOzSpinButton::OnUpClick : &TOzSpinButton::OnDownClick);
        return button;
    };
    m_up = makeButton(true);
    m_down = makeButton(false);
    // Set from the start, so that Space has a button to click before any press.
    m_focused = m_up;
    resize(20, 25);
    // Qt holds back the resize event of a hidden widget until it is shown, so the buttons are
    // placed here directly.
    layoutButtons();
}

void TOzSpinButton::updateGlyph(QToolButton* button, const QPixmap& glyph, int count, bool up)
{
    QIcon icon;
    const QPixmap normal = glyph.isNull() ? arrowGlyph(up, palette().color(QPalette::ButtonText))
                                          : glyphPart(glyph, std::max(count, 1), 0);
    icon.addPixmap(normal, QIcon::Normal);
    // With a count of 1 there is no image 1, so nothing is added and Qt derives the disabled look
    // from the normal one.
    if (const QPixmap disabled = glyphPart(glyph, count, 1); !disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(normal.size());
}

void TOzSpinButton::SetUpGlyph(const QPixmap& glyph)
{
    m_upGlyph = glyph;
    updateGlyph(m_up, m_upGlyph, m_upNumGlyphs, true);
}

void TOzSpinButton::SetUpNumGlyphs(int count)
{
    m_upNumGlyphs = std::max(count, 1);
    updateGlyph(m_up, m_upGlyph, m_upNumGlyphs, true);
}

void TOzSpinButton::SetDownGlyph(const QPixmap& glyph)
{
    m_downGlyph = glyph;
    updateGlyph(m_down, m_downGlyph, m_downNumGlyphs, false);
}

void TOzSpinButton::SetDownNumGlyphs(int count)
{
    m_downNumGlyphs = std::max(count, 1);
    updateGlyph(m_down, m_downGlyph, m_downNumGlyphs, false);
}

void TOzSpinButton::SetTabStop(bool tabStop)
{
    m_tabStop = tabStop;
    setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
}

void TOzSpinButton::pressed(QToolButton* button)
{
    m_focused = button;
    QWidget* control = m_focusControl;
    const bool controlTakesFocus = control && (control->focusPolicy() & Qt::TabFocus) && control->isEnabled() &&
                                   control->isVisible() && !control->hasFocus();
    // Not a mouse focus reason: the field was not clicked itself, so it
    // selects its text as when it is tabbed into.
    if (controlTakesFocus)
        control->setFocus(Qt::OtherFocusReason);
    else if (m_tabStop && !hasFocus() && isEnabled() && isVisible())
        setFocus(Qt::MouseFocusReason);
}

bool TOzSpinButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == m_up || watched == m_down) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        pressed(static_cast<QToolButton*>(watched));
    // The base filter returns false, so the button still receives the press and can click.
    return QWidget::eventFilter(watched, event);
}

void TOzSpinButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        sendEnterToForm(*this);
        event->accept();
        return;
    case Qt::Key_Space:
        m_focused->click();
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Remembered as well as clicked, so a following Space repeats the same direction.
        m_focused = event->key() == Qt::Key_Up ? m_up : m_down;
        m_focused->click();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TOzSpinButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void TOzSpinButton::layoutButtons()
{
    const int w = width();
    const int h = height();
    // An odd height gives the upper button the extra row: at 25 it takes rows 0 to 12 and the
    // lower one rows 12 to 24.
    const int upHeight = (h + 1) / 2;
    m_up->setGeometry(0, 0, w, upHeight);
    // The two share one pixel row, as their borders would otherwise double.
    m_down->setGeometry(0, upHeight - 1, w, h - upHeight + 1);
}

} // namespace kq
