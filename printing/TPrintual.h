#pragma once
// The base of everything a page prints: a rectangle in layout coordinates
// (printer pixels, relative to the box that holds it) that draws itself on
// the sheet of the page printer's current window.

#include <QObject>

#include <cstdint>

namespace kq {

class TPrintual : public QObject {
public:
    explicit TPrintual(QObject* owner = nullptr);

    std::int32_t Left = 0, Top = 0, Width = 110, Height = 110;
    // The box that holds this object; nullptr for the page's own box.
    TPrintual* ParentPrintual = nullptr;

    virtual bool IsOpaque() const = 0;
    virtual void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    virtual void Print() {}

    void SetLeft(std::int32_t v);
    void SetTop(std::int32_t v);
    void SetWidth(std::int32_t v);
    void SetHeight(std::int32_t v);
    // The page's own box stands at (0, 0) of the layout whatever its fields say.
    std::int32_t AbsoluteX() const;
    std::int32_t AbsoluteY() const;
};

} // namespace kq
