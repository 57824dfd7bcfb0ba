#pragma once
// Print objects of the objects embedded in printed text. Line layout sizes
// them through the editor's embedded-object interface and places them in
// their line; printing the line makes each one print itself.

#include "editor/Paragraph.h"
#include "printing/TPrintual.h"

namespace kq {

class TXBKpageP;

// What a print object shares with the line that holds it.
class InlinePrintual : public EmbeddedObject {
public:
    InlinePrintual(TPrintual& self, TXBKpageP* printer) : m_self(self), m_printer(printer) {}

    TXBKoggetto* PrintedObject = nullptr;
    bool Placed = false;

    std::int32_t InlineIndex() const override;
    InlineExtent GetInlineExtent(bool readOnly) const override;
    TXBKoggetto* Object() const override { return PrintedObject; }
    std::uint8_t GetVAlign() const override;
    void ParkView(std::int32_t x) override;
    bool HasView() const override { return true; }
    bool NeedsPlacing() const override { return !Placed; }
    void PlaceView(ParagraphHost& box, std::int32_t x, std::int32_t top) override;
    QObject* ViewObject() const override { return &m_self; }

protected:
    TPrintual& m_self;
    TXBKpageP* m_printer;
};

class TMyyPrintual : public TPrintual, public InlinePrintual {
public:
    TMyyPrintual(TXBKpageP* printer, QObject* owner);

    bool IsOpaque() const override { return true; }
    void SetObject(TXBKoggetto* object);
    virtual void ObjectChanged() {}
    virtual void UpdateSize(std::int32_t /*availableWidth*/) {}
    virtual void Prepare() {}
    void PrepareLayout(ParagraphHost& box, std::int32_t availableWidth) override;
};

// Form fields, buttons, frames: room in the line, nothing printed.
class TMyyRectangleP : public TMyyPrintual {
public:
    using TMyyPrintual::TMyyPrintual;
};

// A placed picture.
class TMyyImageP : public TMyyPrintual {
public:
    using TMyyPrintual::TMyyPrintual;

    bool IsOpaque() const override;
    void ObjectChanged() override;
    void UpdateSize(std::int32_t availableWidth) override;
    void Prepare() override { UpdateSize(0); }
    void Print() override;

private:
    void LoadExternalFile();
};

} // namespace kq
