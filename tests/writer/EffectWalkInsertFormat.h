// Shared steps of the Inserisci and Formato effect-walk rows: the selections
// they start from, what they read back, and rows that answer the dialogs the
// item opens (the program's own dialogs, answered once they show).
#pragma once

#include "tests/writer/EffectWalk.h"

#include "editor/DocumentUndo.h"
#include "editor/TXBKParaAttributes.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKundoList.h"
#include "model/ObjectRecord.h"
#include "tests/support/WhenModalShows.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/tables/TFtabelle.h"

#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kq::effectwalk::insertformat {

inline constexpr std::uint8_t kBold = 1;
inline constexpr std::uint8_t kItalic = 2;

inline TXBKset& doc(Walk& w) { return w.form->mainXBKset(); }
inline std::size_t undoSteps(Walk& w) { return DocumentUndo::Of(doc(w)).List().Count(); }

// The text attributes of the main box's selection, read afresh.
inline TXBKTextAttributes& chars(Walk& w)
{
    w.form->Editor().SelectionChanged(w.box());
    return *w.form->Editor().TextAttributes();
}
inline TXBKParaAttributes& para(Walk& w)
{
    w.form->Editor().SelectionChanged(w.box());
    return *w.form->Editor().ParaAttributes();
}

// The caret in the contents page's third paragraph, a "Corpo testo" one.
inline void caretInBody(Walk& w)
{
    w.show(doc(w).GetContentsPage());
    w.box()->SetSelection(TXBKPos {2, 0, 0}, TXBKPos {2, 0, 0});
    w.form->Editor().SelectionChanged(w.box());
    ASSERT_EQ(para(w).GetStyleName(), "Corpo testo");
}

// The first words of that paragraph, in plain letters, selected.
inline void selectBodyWords(Walk& w)
{
    caretInBody(w);
    w.box()->SetSelection(TXBKPos {2, 0, 0}, TXBKPos {2, 0, 4});
    w.form->Editor().SelectionChanged(w.box());
}
inline std::int32_t bodyFontSize(Walk& w) { return doc(w).FindStyle("Corpo testo")->Record().Style().FontSize(); }

// A row whose item opens the modal window W: act answers it; the check
// also asks that it came. afterShow: answered only once its modal loop runs,
// for a window whose show lets timers run before it has ended.
template <class W>
EffectRow dialogRow(const char* item, const char* effect, std::function<void(Walk&)> start,
                    std::function<void(W&)> act, std::function<void(Walk&)> check, bool afterShow = false)
{
    auto answer = std::make_shared<std::optional<test::WhenModalShows<W>>>();
    return {item, effect,
            [start, act, answer, afterShow](Walk& w) {
                start(w);
                answer->emplace(act, afterShow);
            },
            [check, answer](Walk& w) {
                const bool came = *answer && (*answer)->came();
                answer->reset();
                EXPECT_TRUE(came) << "no dialog";
                check(w);
            }};
}

// A row whose item opens W1 and, from it, W2; each answered as it shows.
template <class W1, class W2>
EffectRow twoDialogRow(const char* item, const char* effect, std::function<void(Walk&)> start,
                       std::function<void(W1&)> first, std::function<void(W2&)> second,
                       std::function<void(Walk&)> check)
{
    auto one = std::make_shared<std::optional<test::WhenModalShows<W1>>>();
    auto two = std::make_shared<std::optional<test::WhenModalShows<W2>>>();
    return {item, effect,
            [start, first, second, one, two](Walk& w) {
                start(w);
                one->emplace(first);
                two->emplace(second);
            },
            [check, one, two](Walk& w) {
                const bool came = *one && (*one)->came() && *two && (*two)->came();
                one->reset();
                two->reset();
                EXPECT_TRUE(came) << "a dialog did not show";
                check(w);
            }};
}

// The embedded objects of the main box of a kind.
inline int embeddedOf(Walk& w, std::uint8_t kind)
{
    int n = 0;
    if (TXBKbox* b = w.box())
        for (const auto& p : b->ParagraphList())
            for (const EmbeddedObject* o : p->objects)
                n += o && o->Object() && o->Object()->Kind() == kind ? 1 : 0;
    return n;
}

// The caret in the text page, the count of the kind noted.
inline std::function<void(Walk&)> caretNoting(std::uint8_t kind)
{
    return [kind](Walk& w) {
        w.show(w.textPage);
        w.pageBefore = embeddedOf(w, kind);
    };
}
inline std::function<void(Walk&)> oneMore(std::uint8_t kind)
{
    return [kind](Walk& w) {
        EXPECT_EQ(embeddedOf(w, kind), w.pageBefore + 1);
        EXPECT_TRUE(w.form->IsModified());
    };
}
inline std::function<void(Walk&)> noneMore(std::uint8_t kind)
{
    return [kind](Walk& w) {
        EXPECT_EQ(embeddedOf(w, kind), w.pageBefore);
        EXPECT_FALSE(w.form->IsModified());
    };
}

// The link of the main box's selection, and the page object shown.
inline TXBKoggetto* linkOfSelection(Walk& w) { return w.box()->GetTextAttributes()->GetLink(); }
inline TXBKoggetto* shownPage(Walk& w) { return w.form->Editor().MainPageView()->PageObject(); }

// The rows of each family, put together by InsertFormatRows().
std::vector<EffectRow> FormatRows();
// Toolbar boxes and hidden items' keys: walked without triggering an item.
std::vector<EffectRow> FormatBoxRows();
std::vector<EffectRow> FormatKeyRows();
std::vector<EffectRow> InsertRows();
std::vector<EffectRow> TableAndPictureRows();

// The table dialog's answer: the blue chosen as the background of the
// selected cell's row, and Ok.
inline void blueRowBackground(TFtabelle& d)
{
    d.PageControl1->setCurrentWidget(d.TScasella);
    d.BColoreSfondoC->click();
    d.RGapplica->SetItemIndex(2);
    d.BOk->click();
}

} // namespace kq::effectwalk::insertformat
