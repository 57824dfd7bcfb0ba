#pragma once
// What an interactive spell check needs of the document being checked: its
// pages, the paragraphs of the page shown, and the selection of that page's
// text box. The frame set provides it; tests use a fake.

#include <string>

namespace kq {

class SpellTarget {
public:
    virtual ~SpellTarget() = default;

    virtual int PageSlotCount() = 0;
    virtual int MainPageNumber() = 0;
    virtual void ShowPage(int index) = 0;
    // False for a slot left by a deleted page: showing it would make a page.
    virtual bool PageLive(int /*index*/) { return true; }
    virtual bool ShowNested() = 0;
    virtual void SetShowNested(bool value) = 0;
    virtual bool AutoSpellCheck() = 0;
    virtual void SetAutoSpellCheck(bool value) = 0;

    // The active text box of the page shown; the rest does nothing without one.
    virtual bool HasBox() = 0;
    // Paragraphs in walk order (cells, headers and footers included).
    virtual int ParagraphCount() = 0;
    virtual std::string ParagraphText(int index) = 0;
    // Selects characters from .. to - 1, shows the caret and focuses the box.
    virtual void SelectText(int paragraph, int from, int to) = 0;
    virtual void Deselect() = 0;
    // Replaces the selection as one undoable step.
    virtual void ReplaceSelection(const std::string& text) = 0;

    // The page view's background check.
    virtual void StopSpellTimer() = 0;
    virtual void RestartSpellTimer(int recheck) = 0;
};

} // namespace kq
