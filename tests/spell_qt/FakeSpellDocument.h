/*
 * Stands in for the editor's document while the interactive check walks its pages. The pages live
 * in memory as lists of paragraph strings, and the walk shows a page, reads its paragraphs,
 * selects a word and replaces the selection. Calls that would change the screen or a timer only
 * update the public fields, which tests set beforehand and read afterwards.
 */
#pragma once
// A document for the interactive check: pages of paragraph texts, one
// selection, and a record of what the walk did to it.

#include "editor/spell/SpellTarget.h"

#include <string>
#include <vector>

namespace kq::test {

class FakeSpellDocument : public SpellTarget {
public:
    explicit FakeSpellDocument(std::vector<std::vector<std::string>> pages, int shown = 0)
        : pages(std::move(pages)), shown(shown) {}

    int PageSlotCount() override { return int(pages.size()); }
    int MainPageNumber() override { return shown; }
    void ShowPage(int index) override
    {
        shown = index;
        visited.push_back(index);
        // Taken at the moment of showing, so a test can tell whether the nested setting was
        // restored before or after the last page change.
        nestedWhenShown.push_back(nested);
    }
    bool ShowNested() override { return nested; }
    void SetShowNested(bool value) override { nested = value; }
    bool AutoSpellCheck() override { return autoSpell; }
    void SetAutoSpellCheck(bool value) override { autoSpell = value; }
    // A page number outside the list means no box and no paragraphs; ParagraphText() relies on
    // this having been asked first.
    bool HasBox() override { return shown >= 0 && shown < int(pages.size()); }
    int ParagraphCount() override { return HasBox() ? int(pages[shown].size()) : 0; }
    std::string ParagraphText(int index) override { return pages[shown].at(index); }
    void SelectText(int paragraph, int from, int to) override { selection = {paragraph, from, to}; }
    void Deselect() override { selection = {}; }
    void ReplaceSelection(const std::string& text) override
    {
        // With nothing selected the paragraph is -1, which at() turns into an exception instead of
        // a stray write.
        std::string& p = pages[shown].at(selection.paragraph);
        undo.push_back(p);
        p.replace(selection.from, selection.to - selection.from, text);
    }
    void StopSpellTimer() override { ++timerStops; }
    void RestartSpellTimer(int recheck) override { timerRestarts.push_back(recheck); }

    // Offsets within one paragraph, with to just past the last character, so its length is to -
    // from.
    struct Selection {
        int paragraph = -1;
        int from = 0;
        int to = 0;
    };
    std::vector<std::vector<std::string>> pages;
    int shown;
    bool nested = true;
    bool autoSpell = true;
    Selection selection;
    std::vector<int> visited;
    std::vector<bool> nestedWhenShown;
    std::vector<std::string> undo; // the paragraph before each replacement
    int timerStops = 0;
    std::vector<int> timerRestarts;
};

} // namespace kq::test
