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
    // How many times the walk order was made: once for each page shown and
    // each change made through the target.
    int OrderBuilds() const { return m_orderBuilds; }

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
    // The order is kept while the same box shows the same paragraph list;
    // the target lives for one command, in which the text changes only
    // through it (the speller dialog is modal).
    const std::vector<const TXBKparag*>& walkOrder() const;
    void forgetOrder() { m_orderValid = false; }

    TXBKCustomFrameSet& m_set;
    QPointer<TXBKpage> m_page;
    bool m_fixedPage = false;
    QPointer<TXBKbox> m_selectionBox;

    mutable std::vector<const TXBKparag*> m_order;
    mutable QPointer<TXBKbox> m_orderBox;
    mutable const void* m_orderList = nullptr;
    mutable size_t m_orderListSize = 0;
    mutable bool m_orderValid = false;
    mutable int m_orderBuilds = 0;
};

} // namespace kq
