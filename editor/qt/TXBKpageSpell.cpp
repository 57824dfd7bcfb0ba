// The page side of the background spell check: the timer that starts it,
// the thread it owns and the four calls the thread makes on the
// user-interface thread. Paragraphs are named to the thread by a key the
// page looks up again: a result for a paragraph gone or edited since finds
// nothing and is dropped.
#include "editor/qt/TXBKpage.h"

#include "editor/TXBKpar.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/spell/SpellMask.h"
#include "editor/spell/TOzSpellChecker.h"
#include "editor/spell/qt/TOzSpellThread.h"

#include "platform/Edition.h"
#include <algorithm>
#include <unordered_map>

namespace kq {

class PageSpellFeed final : public SpellThreadClient {
public:
    explicit PageSpellFeed(TXBKpage& page) : SpellThreadClient(&page), m_page(page) {}

    void Begin(bool recheck)
    {
        m_recheck = recheck;
        m_position = 0;
        ++m_generation;
        m_handed.clear();
    }
    void End()
    {
        ++m_generation;
        m_handed.clear();
    }

    std::optional<SpellParagraphText> SpellNextText() override
    {
        // Switching to the preview: the check ends at this request.
        TXBKCustomFrameSet* set = m_page.OwnerSet();
        if (set && set->ClearSpellMarks())
            return std::nullopt;
        const std::vector<const TXBKparag*> order = walkOrder();
        while (m_position < order.size()) {
            auto* p = const_cast<TXBKparag*>(order[m_position++]);
            if (!p->spellMask.empty() && !m_recheck)
                continue; // checked before
            p->spellMask.assign(p->text.size(), ' ');
            if (p->text.empty())
                continue;
            SpellParagraphText out;
            out.key = {++m_serial, m_generation};
            out.text = p->text;
            m_handed[m_serial] = {p, p->text};
            return out;
        }
        return std::nullopt;
    }

    void SpellMisspelt(const SpellParagraphKey& key, int pos, int len) override
    {
        if (TXBKparag* p = find(key))
            MarkMisspelling(p->spellMask, p->text.size(), pos, len);
    }

    void SpellParagraphChecked(const SpellParagraphKey& key) override
    {
        TXBKparag* p = find(key);
        m_handed.erase(key.paragraph);
        if (p && p->spellMask != " ")
            p->Invalidate();
    }

    void SpellDone() override
    {
        End();
        // The thread object has nothing more to do; its worker is ending.
        m_page.m_spellThread.reset();
    }

private:
    struct Handed {
        const TXBKparag* paragraph; // compared until found in the walk
        std::string text;
    };

    std::vector<const TXBKparag*> walkOrder() const
    {
        std::vector<const TXBKparag*> out;
        if (!m_page.m_box)
            return out;
        ParagraphWalk walk(ParagraphPointers(m_page.m_box->ParagraphList()));
        std::int32_t index = 0;
        while (const TXBKparag* p = walk.Step(index))
            out.push_back(p);
        return out;
    }

    // The paragraph handed out under key, when it is still on the page
    // with the text that was checked.
    TXBKparag* find(const SpellParagraphKey& key) const
    {
        if (key.generation != m_generation)
            return nullptr;
        auto it = m_handed.find(key.paragraph);
        if (it == m_handed.end())
            return nullptr;
        const std::vector<const TXBKparag*> order = walkOrder();
        if (std::find(order.begin(), order.end(), it->second.paragraph) == order.end())
            return nullptr;
        auto* p = const_cast<TXBKparag*>(it->second.paragraph);
        return p->text == it->second.text ? p : nullptr;
    }

    TXBKpage& m_page;
    bool m_recheck = false;
    size_t m_position = 0;
    std::uint64_t m_serial = 0;
    std::uint64_t m_generation = 0;
    std::unordered_map<std::uint64_t, Handed> m_handed;
};

void TXBKpage::RestartSpellTimer(bool recheck)
{
    if (isReaderEdition())
        return; // the reader never checks spelling
    m_spellTag = recheck ? 1 : 0;
    m_spellTimer.start();
}

void TXBKpage::StartSpellThread(bool recheck)
{
    if (!m_box)
        return;
    StopSpellTimer();
    TXBKCustomFrameSet* set = OwnerSet();
    if (!set || !set->AutoSpellCheck || set->ReadOnly())
        return;
    TOzSpellChecker* checker = set->LinkedSpellChecker();
    if (!checker || !checker->IsOpen())
        return;
    if (!m_spellFeed)
        m_spellFeed = new PageSpellFeed(*this);
    m_spellFeed->Begin(recheck);
    m_spellThread = std::make_unique<TOzSpellThread>(checker->Engine(), m_spellFeed);
}

void TXBKpage::StopSpellTimer()
{
    m_spellTimer.stop();
    m_spellTag = -1;
    // The worker stops at its next engine call; nothing it sends afterwards
    // reaches the page.
    if (m_spellThread)
        m_spellThread->Terminate();
    m_spellThread.reset();
    if (m_spellFeed)
        m_spellFeed->End();
}

void TXBKpage::StopSpellThread()
{
    // Never waits for messages: the thread cannot reach the page once told.
    StopSpellTimer();
}

} // namespace kq
