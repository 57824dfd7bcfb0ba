/*
 * Keeps a marker's position and its drawing pixel in step while limits, setters and drags move it.
 * SetPosition applies a value at once, MoveTo can hold the marker at a limit for some moves first,
 * and a changed limit sends an outside position through SetPosition again. The origin is added
 * when the pixel is computed, so a new origin shows only after the next such computation.
 */
#include "components/RulerMarker.h"

namespace kq {

void RulerMarker::setOutOfRange(bool on)
{
    m_outOfRange = on;
    if (!on)
        m_resistance = kResistance;
}

void RulerMarker::SetPosition(int value)
{
    if (value < m_minimum) {
        m_drawnAt = m_origin + m_minimum - 7;
        if (allowBelow) {
            m_resistance = 0;
            m_outOfRange = true;
            m_position = value;
        } else {
            m_position = m_minimum;
        }
    } else if (value > m_maximum) {
        m_drawnAt = m_origin + m_maximum - 3;
        if (allowAbove) {
            m_resistance = 0;
            m_outOfRange = true;
            m_position = value;
        } else {
            m_position = m_maximum;
        }
    } else {
        setOutOfRange(false);
        m_position = value;
        // Half the 11 pixel width, rounded down, centres the marker on its position; the 7 and 3
        // used beyond the limits shift it two pixels outwards.
        m_drawnAt = m_origin + value - 5;
    }
}

void RulerMarker::MoveTo(int value)
{
    const bool below = value < m_minimum;
    if (!below && value <= m_maximum) {
        setOutOfRange(false);
        m_position = value;
        m_drawnAt = m_origin + value - 5;
        return;
    }
    const int limit = below ? m_minimum : m_maximum;
    const int beyond = m_origin + limit + (below ? -7 : -3);
    if (!(below ? allowBelow : allowAbove)) {
        m_position = limit;
        m_drawnAt = beyond;
    } else if (m_resistance > 0) {
        // With origin 10, maximum 100, allowAbove set and full resistance, eight moves to 120
        // leave it at 100, drawn at 105; the ninth puts it at 120, drawn at 107.
        --m_resistance;
        m_position = limit;
        m_drawnAt = m_origin + limit - 5;
    } else {
        m_outOfRange = true;
        m_position = value;
        m_drawnAt = beyond;
    }
}

void RulerMarker::resetOutside()
{
    if (m_position >= m_minimum && m_position <= m_maximum)
        return;
    if (m_outOfRange) {
        // Cleared first, because SetPosition raises it again only where leaving on that side is
        // still allowed.
        m_outOfRange = false;
        m_resistance = -1;
        SetPosition(m_position);
    } else {
        SetPosition(m_position < m_minimum ? m_minimum : m_maximum);
    }
}

void RulerMarker::SetMinimum(int value)
{
    m_minimum = value;
    resetOutside();
}

void RulerMarker::SetMaximum(int value)
{
    m_maximum = value;
    resetOutside();
}

void RulerMarker::ToNearestLimit()
{
    if (!m_outOfRange)
        return;
    const int limit = m_position < m_minimum ? m_minimum : m_maximum;
    setOutOfRange(false);
    m_position = limit;
    m_drawnAt = m_origin + limit - 5;
}

} // namespace kq
