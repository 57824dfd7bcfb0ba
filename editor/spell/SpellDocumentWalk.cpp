/*
 * Runs the interactive spell check over the page shown or over the document's pages in turn. For
 * each page a SpellPageSession hooks the checker's events to the target, the checker pulls
 * paragraphs through getPar until it gets an empty text, and its findings come back as selections
 * and replacements in the paragraph last handed out. AutoCheckPause surrounds the whole walk, so
 * automatic checking does not run alongside it.
 */
#include "editor/spell/SpellDocumentWalk.h"

#include <algorithm>

namespace kq {

SpellPageSession::SpellPageSession(TOzSpellChecker& checker, SpellTarget& target)
    : m_checker(checker), m_target(target)
{
    // The handlers capture this and rely on m_current, which getPar sets, so the session must
    // outlive the check and the positions they receive belong to the last paragraph fetched.
    m_checker.OnMisspelling = [this](int, int bufPos, int len) {
        m_target.Deselect();
        m_target.SelectText(m_current, bufPos, bufPos + len);
    };
    m_checker.OnChangeText = [this](int bufPos, int len, const std::string& newWord, TChangeEventType) {
        m_target.Deselect();
        m_target.SelectText(m_current, bufPos, bufPos + len);
        m_target.ReplaceSelection(newWord);
        m_target.Deselect();
    };
    m_checker.OnGetPar = [this](std::string& text, int& startpos) { getPar(text, startpos); };
    m_checker.OnEnd = [this] { m_target.Deselect(); };
    m_checker.OnOpen = nullptr;
    m_checker.OnClose = nullptr;
    m_checker.OnResume = nullptr;
}

SpellPageSession::~SpellPageSession()
{
    // Only four handlers need releasing; the constructor has already emptied the other three.
    // Handlers set before the session are not put back.
    m_checker.OnMisspelling = nullptr;
    m_checker.OnChangeText = nullptr;
    m_checker.OnGetPar = nullptr;
    m_checker.OnEnd = nullptr;
}

void SpellPageSession::SetStartPosition(int paragraph, int offset)
{
    m_next = std::max(paragraph, 0);
    // A negative offset means no start position, and getPar then leaves startpos as the checker
    // passed it.
    m_startOffset = offset;
}

void SpellPageSession::getPar(std::string& text, int& startpos)
{
    text.clear();
    if (!m_target.HasBox())
        return;
    const int count = m_target.ParagraphCount();
    while (m_next < count) {
        m_current = m_next++;
        text = m_target.ParagraphText(m_current);
        // Empty paragraphs are skipped here because an empty text is what the caller gets at the
        // end of the page. The start offset belonged to this paragraph, so it is dropped with it.
        if (text.empty()) {
            m_startOffset = -1;
            continue;
        }
        if (m_startOffset >= 0) {
            // From the start of the word that holds the start character.
            int at = std::min<int>(m_startOffset, int(text.size()));
            while (at > 0 && text[std::size_t(at) - 1] != ' ')
                --at;
            // startpos is the position just before the word. In "uno due tre" offset 6 walks back
            // to 4, the "d", and gives 3; a word at the very start gives -1.
            startpos = at - 1;
            m_startOffset = -1;
        }
        return;
    }
    m_current = -1;
}

namespace {

// Automatic checking is off while the dialog walks the page, and the page's
// own check starts afresh afterwards, also when the walk fails.
class AutoCheckPause {
public:
    explicit AutoCheckPause(SpellTarget& target) : m_target(target), m_saved(target.AutoSpellCheck())
    {
        m_target.SetAutoSpellCheck(false);
    }
    ~AutoCheckPause()
    {
        m_target.SetAutoSpellCheck(m_saved);
        m_target.RestartSpellTimer(0);
    }
    AutoCheckPause(const AutoCheckPause&) = delete;
    AutoCheckPause& operator=(const AutoCheckPause&) = delete;

private:
    SpellTarget& m_target;
    bool m_saved;
};

void checkShownPage(TOzSpellChecker& checker, SpellTarget& target, bool wholeDocument, int startParagraph,
                    int startOffset)
{
    // The timer is stopped before the handlers change hands, and the session ends with this
    // function, so each page gets fresh handlers and starts from its first paragraph unless told
    // otherwise.
    target.StopSpellTimer();
    SpellPageSession session(checker, target);
    session.SetStartPosition(startParagraph, startOffset);
    checker.ModalDialog = true;
    checker.WholeDocument = wholeDocument;
    checker.Check();
}

} // namespace

void SpellCheckPage(TOzSpellChecker& checker, SpellTarget& target, int startParagraph, int startOffset)
{
    if (!checker.IsOpen() || !target.HasBox())
        return;
    AutoCheckPause pause(target);
    checkShownPage(checker, target, false, startParagraph, startOffset);
}

void SpellCheckDocument(TOzSpellChecker& checker, SpellTarget& target)
{
    if (!checker.IsOpen())
        return;
    const bool nested = target.ShowNested();
    const int shown = target.MainPageNumber();
    target.SetShowNested(false);
    {
        AutoCheckPause pause(target);
        // The number of slots is read once, before the first page is shown. Slots without a live
        // page are passed over.
        for (int page = 0, count = target.PageSlotCount(); page < count; ++page) {
            if (!target.PageLive(page))
                continue;
            target.ShowPage(page);
            if (!target.HasBox())
                continue;
            checkShownPage(checker, target, true, 0, 0);
            if (checker.Cancelled())
                break;
        }
        // The nested setting and the page shown at the start come back before pause is destroyed,
        // so the automatic check restarts on the page the user was on.
        target.SetShowNested(nested);
        target.ShowPage(shown);
    }
    checker.WholeDocument = false;
}

} // namespace kq
