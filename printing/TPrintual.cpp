/*
 * Keeps the rectangle of a printed object. The single-value setters go through the virtual
 * SetBounds, so a subclass that lays itself out on a resize is told of them too, while an
 * unchanged value makes no call; absolute positions are summed up the chain of parents.
 */
#include "printing/TPrintual.h"

namespace kq {

TPrintual::TPrintual(QObject* owner) : QObject(owner) {}

void TPrintual::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

void TPrintual::SetLeft(std::int32_t v)
{
    if (v != Left)
        SetBounds(v, Top, Width, Height);
}

void TPrintual::SetTop(std::int32_t v)
{
    if (v != Top)
        SetBounds(Left, v, Width, Height);
}

void TPrintual::SetWidth(std::int32_t v)
{
    if (v != Width)
        SetBounds(Left, Top, v, Height);
}

void TPrintual::SetHeight(std::int32_t v)
{
    if (v != Height)
        SetBounds(Left, Top, Width, v);
}

std::int32_t TPrintual::AbsoluteX() const
{
    return ParentPrintual ? ParentPrintual->AbsoluteX() + Left : 0;
}

std::int32_t TPrintual::AbsoluteY() const
{
    return ParentPrintual ? ParentPrintual->AbsoluteY() + Top : 0;
}

} // namespace kq
