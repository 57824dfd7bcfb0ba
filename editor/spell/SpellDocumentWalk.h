#pragma once
// The interactive spell check of a page or of the whole document: the
// checker's events are pointed at the page shown for as long as the check
// runs, then released.

#include "editor/spell/SpellTarget.h"
#include "editor/spell/TOzSpellChecker.h"

namespace kq {

// The checker's paragraph source and text changes bound to the page shown.
class SpellPageSession {
public:
    SpellPageSession(TOzSpellChecker& checker, SpellTarget& target);
    ~SpellPageSession();
    SpellPageSession(const SpellPageSession&) = delete;
    SpellPageSession& operator=(const SpellPageSession&) = delete;

    // The check starts at the word holding this character.
    void SetStartPosition(int paragraph, int offset);
    int CurrentParagraph() const { return m_current; }

private:
    void getPar(std::string& text, int& startpos);

    TOzSpellChecker& m_checker;
    SpellTarget& m_target;
    int m_next = 0;
    int m_current = -1;
    int m_startOffset = -1;
};

// Nothing unless the checker is open.
void SpellCheckPage(TOzSpellChecker& checker, SpellTarget& target, int startParagraph = 0, int startOffset = 0);
void SpellCheckDocument(TOzSpellChecker& checker, SpellTarget& target);

} // namespace kq
