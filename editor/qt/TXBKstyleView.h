#pragma once
// A read-only frame set that previews a paragraph style: its own document
// holds the preview style and a page of sample text written in it.

#include "editor/qt/TXBKCustomFrameSet.h"

#include <memory>

namespace kq {

class TXBKstyleView : public TXBKCustomFrameSet {
    Q_OBJECT
public:
    // The sample page: three paragraphs in style 2 with links.
    static const char kSampleText[];

    explicit TXBKstyleView(QWidget* parent = nullptr);
    ~TXBKstyleView() override;

    // Copies style into the preview (through an object stream) and shows it.
    void SetStyle(TXBKoggetto& style);
    // Copies the preview style into style.
    void GetStyle(TXBKoggetto& style) const;
    // A new cleared style named "Nuovo stile " and a number; no page shown.
    void NewStyle();

    TXBKset& Document() { return *m_doc; }
    TXBKoggetto* PreviewStyle() const { return m_style; }

signals:
    void OnStyleChange(QObject* sender);

private:
    std::unique_ptr<TXBKset> m_doc;
    TXBKoggetto* m_style = nullptr;
};

} // namespace kq
