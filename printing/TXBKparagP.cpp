#include "printing/TXBKparagP.h"

#include "editor/qt/ParagraphPaint.h"
#include "printing/TMyyPrintual.h"
#include "printing/TXBKboxP.h"
#include "printing/TXBKpageP.h"

#include <QPainter>

namespace kq {

namespace {

// The sheet as a paint target: fonts sized for the printer, no selection,
// marks or hatching, the lines the window takes, print objects placed in
// their line and printed there.
class SheetTarget final : public ParagraphPaintTarget {
public:
    SheetTarget(TXBKboxP& box, QPainter& painter) : m_box(box), m_printer(*box.Printer()), m_painter(painter) {}

    TextMeasurer& Canvas() override { return m_printer.Measurer(); }
    const QFont& PaintFont(const TMyFont& font) override { return m_printer.PrintFont(font); }
    const QRawFont& PaintRawFont(const TMyFont& font) override { return m_printer.PrintRawFont(font); }
    bool PaintsLine(const TXBKparag& p, const TXBKline& l, std::int32_t top) override
    {
        // The table's own line stands for its cells, which the window takes
        // one by one.
        if (p.IsTableParagraph())
            return true;
        return m_printer.TakeLine(&l, m_box.AbsoluteY() + top, l.height);
    }
    void PaintObject(EmbeddedObject& object, std::int32_t x, std::int32_t top, bool) override
    {
        auto* printual = dynamic_cast<TPrintual*>(object.ViewObject());
        if (!printual)
            return;
        if (object.NeedsPlacing())
            object.PlaceView(m_box, x, top);
        m_painter.save();
        m_painter.resetTransform();
        printual->Print();
        m_painter.restore();
    }

private:
    TXBKboxP& m_box;
    TXBKpageP& m_printer;
    QPainter& m_painter;
};

} // namespace

TXBKparagP::TXBKparagP(TXBKboxP* box) : TXBKparag(box), m_box(box) {}

void TXBKparagP::Print(std::int32_t index)
{
    TXBKpageP& printer = *m_box->Printer();
    QPainter& painter = printer.Painter();
    painter.save();
    painter.translate(printer.OriginX() + m_box->AbsoluteX(), printer.OriginY() + m_box->AbsoluteY());
    painter.setBrush(Qt::NoBrush);
    SheetTarget target(*m_box, painter);
    PaintParagraph(painter, target, *this, index, listNumber);
    painter.restore();
}

} // namespace kq
