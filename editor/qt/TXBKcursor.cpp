#include "editor/qt/TXBKcursor.h"

#include "editor/qt/TXBKbox.h"

#include "platform/Edition.h"
#include <QCoreApplication>

#include <algorithm>

namespace kq {

namespace {

constexpr int kCaretWidth = 3;
// How far below the view's top ScrollToTop leaves the caret's line.
constexpr int kTopDistance = 25;
const char kTimerName[] = "CaretBlinkTimer";

} // namespace

CaretBlinkTimer::CaretBlinkTimer(QObject* parent)
    : QTimer(parent)
{
    setObjectName(QLatin1String(kTimerName));
    setInterval(kIntervalMs);
    connect(this, &QTimer::timeout, this, &CaretBlinkTimer::Fire);
}

CaretBlinkTimer* CaretBlinkTimer::Find()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<CaretBlinkTimer*>(QLatin1String(kTimerName), Qt::FindDirectChildrenOnly) : nullptr;
}

CaretBlinkTimer* CaretBlinkTimer::FindOrCreate()
{
    if (CaretBlinkTimer* t = Find())
        return t;
    QCoreApplication* app = QCoreApplication::instance();
    return app ? new CaretBlinkTimer(app) : nullptr;
}

void CaretBlinkTimer::Bind(TXBKcursor* caret)
{
    m_bound = caret;
}

void CaretBlinkTimer::Unbind()
{
    stop();
    m_bound = nullptr;
}

void CaretBlinkTimer::Fire()
{
    if (isActive() && m_bound)
        m_bound->BlinkTick();
}

TXBKcursor::TXBKcursor(TXBKbox* box)
    : QObject(box)
    , m_box(box)
{
}

TXBKcursor::~TXBKcursor()
{
    // Only the caret it serves takes the timer down.
    if (CaretBlinkTimer* t = CaretBlinkTimer::Find(); t && t->Bound() == this)
        t->Unbind();
}

bool TXBKcursor::timerRunsForMe() const
{
    const CaretBlinkTimer* t = CaretBlinkTimer::Find();
    return m_bound && t && t->isActive() && t->Bound() == this;
}

bool TXBKcursor::boxTakesCaret() const
{
    return m_box->hasFocus() && !m_box->ReadOnly() && !m_box->Inactive();
}

void TXBKcursor::SetActive(bool on)
{
    if (!on)
        m_keepInView = 0;
    // The reader never makes the blink timer, so its caret never shows.
    CaretBlinkTimer* t = on && !isReaderEdition() ? CaretBlinkTimer::FindOrCreate() : CaretBlinkTimer::Find();
    if (t) {
        if (on) {
            t->Bind(this);
            m_bound = true;
            t->start();
        } else if (t->Bound() == this) {
            // A caret switched off after another took the timer leaves it
            // running for that one.
            t->stop();
        }
    }
    m_visible = on;
    if (on)
        SetPosition(m_position, true);
    else
        erase();
}

void TXBKcursor::erase()
{
    if (!m_rect.isEmpty())
        m_box->update(m_rect);
    m_phaseOn = false;
}

void TXBKcursor::SetPosition(const TXBKPos& pos, bool scroll)
{
    TXBKPos p = pos;
    if (p.paragraph < 0)
        p.paragraph = 0;
    if (p.character < 0)
        p.character = 0;
    m_position = p;
    erase();
    if (p.lineHeight < 0)
        return;
    m_rect = QRect(p.x, p.y, kCaretWidth, p.lineHeight);
    if (!boxTakesCaret())
        return;
    if (scroll)
        m_box->ScrollToRect(m_box, p.x, p.y, p.lineHeight, kCaretWidth);
    // Shown at once after a move, then blinking from there.
    if (m_visible) {
        m_phaseOn = true;
        m_box->update(m_rect);
    }
}

std::pair<std::int32_t, std::int32_t> TXBKcursor::GetIndex() const
{
    return {std::max(m_position.paragraph, 0), std::max(m_position.character, 0)};
}

void TXBKcursor::KeepInView()
{
    m_keepInView = 3;
    ScrollIntoView();
}

void TXBKcursor::ScrollIntoView()
{
    if (m_position.lineHeight >= 0)
        m_box->ScrollToRect(m_box, m_position.x, m_position.y, m_position.lineHeight, kCaretWidth);
}

void TXBKcursor::ScrollToTop()
{
    if (m_position.lineHeight < 0)
        return;
    BoxPage* page = m_box->Page();
    const int m = std::min(m_position.y, kTopDistance);
    // A rectangle as tall as the view, from m above the line: scrolling down
    // aligns its bottom with the view's, which puts the line m below the top.
    const int height = page ? page->ClientSize().height() : m_position.lineHeight;
    m_box->ScrollToRect(m_box, m_position.x, m_position.y - m, std::max(height, 1), kCaretWidth);
}

void TXBKcursor::DrawCaret()
{
    if (!timerRunsForMe())
        return;
    m_phaseOn = !m_phaseOn;
    if (!m_rect.isEmpty())
        m_box->update(m_rect);
}

void TXBKcursor::BlinkTick()
{
    if (m_keepInView > 3) {
        --m_keepInView;
    } else if (m_keepInView > 0) {
        --m_keepInView;
        ScrollIntoView();
    }
    DrawCaret();
    // The box gets back a focus it lost without being deactivated (a
    // deactivated box has switched its caret off, so no focus is taken from
    // another widget). Not while another widget holds the mouse: a caret
    // shown where a dragged selection would land is no box being edited,
    // and taking the focus would end the selection being dragged.
    const QWidget* grabber = QWidget::mouseGrabber();
    if (timerRunsForMe() && m_visible && !m_box->ReadOnly() && !m_box->Inactive() &&
        m_box->focusPolicy() != Qt::NoFocus && m_box->isVisible() && m_box->isEnabled() && !m_box->hasFocus() &&
        (!grabber || grabber == m_box))
        m_box->setFocus(Qt::OtherFocusReason);
}

QRect TXBKcursor::PaintedRect() const
{
    return m_visible && m_phaseOn && m_position.lineHeight >= 0 ? m_rect : QRect();
}

} // namespace kq
