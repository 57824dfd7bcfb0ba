#pragma once
// The frame set as the interactive spell check sees it: its document's
// pages, the paragraphs of the page shown in walk order (cells, headers and
// footers included) and the selection of the box holding each of them.

#include "editor/spell/SpellTarget.h"

#include <QPointer>

#include <vector>

namespace kq {

class TXBKCustomFrameSet;
class TXBKbox;
class TXBKpage;
class TXBKparag;

class FrameSetSpellTarget final : public SpellTarget {
public:
    // page: the page view to check; without one, the page of the box being
    // edited, else the one showing the main page.
    explicit FrameSetSpellTarget(TXBKCustomFrameSet& set, TXBKpage* page = nullptr);

    // The page view checked.
    TXBKpage* Page() const;
    // The walk index of the box's paragraph, -1 when the page walk misses it.
    int WalkIndexOf(const TXBKbox& box, int paragraph) const;

    int PageSlotCount() override;
    int MainPageNumber() override;
    void ShowPage(int index) override;
    bool PageLive(int index) override;
    bool ShowNested() override;
    void SetShowNested(bool value) override;
    bool AutoSpellCheck() override;
    void SetAutoSpellCheck(bool value) override;

    bool HasBox() override;
    int ParagraphCount() override;
    std::string ParagraphText(int index) override;
    void SelectText(int paragraph, int from, int to) override;
    void Deselect() override;
    void ReplaceSelection(const std::string& text) override;

    void StopSpellTimer() override;
    void RestartSpellTimer(int recheck) override;

private:
    std::vector<const TXBKparag*> walkOrder() const;

    TXBKCustomFrameSet& m_set;
    QPointer<TXBKpage> m_page;
    bool m_fixedPage = false;
    QPointer<TXBKbox> m_selectionBox;
};

} // namespace kq
