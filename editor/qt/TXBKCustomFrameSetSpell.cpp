// The frame set's spelling commands: the page being edited rechecks in the
// background, or the speller dialog walks it or the whole document.
#include "editor/qt/FrameSetSpellTarget.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "editor/spell/SpellDocumentWalk.h"
#include "editor/spell/TOzSpellChecker.h"

namespace kq {

namespace {

TXBKbox* activeBox(TXBKCustomFrameSet& set)
{
    if (auto* box = qobject_cast<TXBKbox*>(set.ActiveControl()))
        return box;
    TXBKpage* page = set.MainPageView();
    return page ? page->Box() : nullptr;
}

} // namespace

void TXBKCustomFrameSet::RecheckSpelling()
{
    if (!m_spellChecker || !m_spellChecker->IsOpen())
        return;
    if (TXBKbox* box = activeBox(*this))
        if (auto* page = dynamic_cast<TXBKpage*>(box->Page()))
            page->RecheckSpelling();
}

void TXBKCustomFrameSet::SpellCheckFromCaret()
{
    TXBKbox* box = activeBox(*this);
    if (!box)
        return;
    const auto [paragraph, character] = box->SelStartIndex();
    SpellCheckPage(box, paragraph, character);
}

void TXBKCustomFrameSet::SpellCheckPage(TXBKbox* box, int startParagraph, int startOffset)
{
    if (!m_spellChecker || !m_spellChecker->IsOpen())
        return;
    // The page holding the box, which may be one nested in a frame.
    auto* page = box ? dynamic_cast<TXBKpage*>(box->Page()) : nullptr;
    FrameSetSpellTarget target(*this, page);
    int start = 0;
    if (box) {
        start = target.WalkIndexOf(*box, startParagraph);
        if (start < 0) {
            start = 0;
            startOffset = 0;
        }
    }
    kq::SpellCheckPage(*m_spellChecker, target, start, startOffset);
}

void TXBKCustomFrameSet::SpellCheckDocument()
{
    if (!m_spellChecker || !m_spellChecker->IsOpen())
        return;
    FrameSetSpellTarget target(*this);
    kq::SpellCheckDocument(*m_spellChecker, target);
}

} // namespace kq
