/*
 * Collects what a text box tells its surroundings, so that a test can read it back from public
 * fields. A box gets the page through SetPage; its questions about size and scrolling are then
 * answered from plain integers, and what it reports to the frame set ends up in the recorder that
 * FrameSet returns. Positions are clamped against the ranges, so a range has to be set before a
 * position that depends on it.
 */
#pragma once
// A page view without scroll bars for the text box tests and benchmarks: it
// keeps the ranges and positions the box sets, a control registry and counts
// of the spell timer's stops and restarts.

#include "editor/qt/BoxPage.h"
#include "editor/qt/TXBKbox.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace kq::testing {

struct FrameSetRecorder : FrameSetEvents {
    void DoEditStart(QWidget* c) override { starts.push_back(c); }
    void DoEditStop(QWidget* c) override { stops.push_back(c); }
    void DoRulerPosChanged(QWidget*) override { ++rulerChanges; }
    void SelectionChanged(QWidget*) override { ++selectionChanges; }
    void SetScrollBox(QWidget*) override { ++scrollBoxes; }
    void SetModified() override { modified = true; }
    bool ClearSpellMarks() const override { return clearSpellMarks; }
    bool TypographicQuotes() const override { return autoEngQuote; }

    std::vector<QWidget*> starts, stops;
    int rulerChanges = 0, selectionChanges = 0, scrollBoxes = 0;
    bool modified = false;
    bool clearSpellMarks = false;
    bool autoEngQuote = false;
};

class BoxPageStandIn : public QWidget, public BoxPage {
public:
    BoxPageStandIn(int clientWidth, int clientHeight) : client(clientWidth, clientHeight)
    {
        resize(client);
    }
    // Deletes the child boxes while registry and frameSet still exist; QWidget's own destructor
    // would do it only after those members are gone. The search starts afresh each time because a
    // deleted box leaves its parent's list of children.
    ~BoxPageStandIn() override
    {
        while (auto* box = findChild<TXBKbox*>(QString(), Qt::FindDirectChildrenOnly))
            delete box;
    }

    QSize ClientSize() const override { return client; }
    // The width with the scroll bar: a client 400 wide gives 416.
    int PageWidth() const override { return client.width() + scrollBarWidth; }
    int HorzRange() const override { return horzRange; }
    void SetHorzRange(int r) override { horzRange = r; }
    int HorzPos() const override { return horzPos; }
    // Positions stay where a scroll bar lets them.
    void SetHorzPos(int p) override { horzPos = std::clamp(p, 0, std::max(0, horzRange - client.width())); }
    int VertRange() const override { return vertRange; }
    void SetVertRange(int r) override { vertRange = r; }
    int VertPos() const override { return vertPos; }
    // With a range of 400 and a client height of 300 the highest position is 100; a range smaller
    // than the client leaves only 0.
    void SetVertPos(int p) override { vertPos = std::clamp(p, 0, std::max(0, vertRange - client.height())); }
    QWidget* View() const override { return const_cast<BoxPageStandIn*>(this); }
    std::int32_t RegisterControl(QWidget* control) override
    {
        registry.push_back(control);
        return std::int32_t(registry.size()) - 1;
    }
    // The slot is emptied, not erased, so that the indices handed out for other controls stay
    // valid. An index out of range is ignored.
    void ClearControl(std::int32_t index) override
    {
        if (index >= 0 && size_t(index) < registry.size())
            registry[size_t(index)] = nullptr;
    }
    EmbeddedObject* ObjectOfControl(std::int32_t) override { return nullptr; }
    void StopSpellTimer() override { ++spellStops; }
    void RestartSpellTimer(bool) override { ++spellRestarts; }
    void SetModified() override { modified = true; }
    FrameSetEvents* FrameSet() const override { return const_cast<FrameSetRecorder*>(&frameSet); }
    TXBKoggetto* PageObject() const override { return pageObject; }

    QSize client;
    int scrollBarWidth = 16;
    int horzRange = 0, horzPos = 0, vertRange = 0, vertPos = 0;
    std::vector<QWidget*> registry;
    int spellStops = 0, spellRestarts = 0;
    bool modified = false;
    FrameSetRecorder frameSet;
    TXBKoggetto* pageObject = nullptr;
};

} // namespace kq::testing
