// What the pop-up rows share: the right click that opens the program's own
// pop-up for a control, the answer a dialog is given, the clipboard left
// empty after a row, and the objects of the example e-book they click.
#pragma once

#include "tests/support/PendingAnswer.h"
#include "tests/support/WhenModalShows.h"
#include "tests/writer/EffectWalk.h"

#include "components/qt/CommandTable.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKFrame.h"
#include "writer/dialogs/objects/TFFloat.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

namespace kq::effectwalk::popup {

using kq::test::answered;
using kq::test::pending;

// The dialog answered once it shows; left open, it fails the row and goes,
// so the walk never hangs on it.
template <class D>
void answer(std::function<void(D&)> act)
{
    auto watcher = std::make_shared<test::WhenModalShows<D>>([act](D& d) {
        act(d);
        pump();
        if (d.isVisible()) {
            ADD_FAILURE() << "the dialog stayed open after the answer";
            d.reject();
        }
    });
    pending() = {watcher, [watcher] { return watcher->came(); }};
}

// The clipboard emptied when a row's check ends, however it ends.
struct ClipboardLeftEmpty {
    ClipboardLeftEmpty() = default;
    ClipboardLeftEmpty(const ClipboardLeftEmpty&) = delete;
    ClipboardLeftEmpty& operator=(const ClipboardLeftEmpty&) = delete;
    ~ClipboardLeftEmpty() { QGuiApplication::clipboard()->clear(); }
};

// The clipboard holds `text` (or nothing) while a row runs and is emptied
// after it: no row sees what another left there.
class RowClipboard {
public:
    explicit RowClipboard(const QString& text)
    {
        QGuiApplication::clipboard()->clear();
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
    }
    ~RowClipboard() { QGuiApplication::clipboard()->clear(); }
    RowClipboard(const RowClipboard&) = delete;
    RowClipboard& operator=(const RowClipboard&) = delete;
};

inline EffectRow withClipboard(EffectRow row, QString text = {})
{
    auto guard = std::make_shared<std::optional<RowClipboard>>();
    return {row.item, row.effect,
            [guard, text, start = row.start](Walk& w) {
                guard->emplace(text);
                start(w);
            },
            [guard, check = row.check](Walk& w) {
                check(w);
                guard->reset();
            }};
}

// The row's files that go to the data folder go to one of its own.
inline EffectRow withOwnDataFolder(EffectRow row)
{
    auto data = std::make_shared<std::optional<test::ScopedEnv>>();
    return {row.item, row.effect,
            [data, start = row.start](Walk& w) {
                data->emplace("XDG_DATA_HOME", (w.config.folder() / "data").string());
                start(w);
            },
            [data, check = row.check](Walk& w) {
                check(w);
                data->reset();
            }};
}

// The book saved over its file and read back.
inline std::unique_ptr<TXBKset> savedBook(Walk& w)
{
    w.trigger("FileSaveItem");
    EXPECT_FALSE(w.form->IsModified());
    auto copy = std::make_unique<TXBKset>();
    EXPECT_TRUE(copy->LoadFromFile(w.book));
    return copy;
}

inline bool clipboardHolds()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && !data->formats().isEmpty();
}

// The right click on a control: the program's own pop-up opens for it and
// closes as its item is chosen (the item then runs, as after a real choice).
inline void rightClick(Walk& w, QWidget* control, const char* expected, QPoint at = QPoint(3, 3))
{
    ASSERT_NE(control, nullptr) << expected;
    QTest::mouseClick(control, Qt::RightButton, {}, at);
    pump();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << expected;
    EXPECT_EQ(menu, CommandMenu(*w.form, expected));
    menu->close();
    pump();
}

inline QPoint pointOf(TXBKbox* b, const TXBKPos& pos)
{
    const TXBKPos at = b->ResolvePosition(pos);
    return QPoint(at.x + 2, at.y + std::max(at.lineHeight, 2) / 2);
}

inline QPoint bodyPoint(TXBKbox* b) { return b ? pointOf(b, b->TextStartPos()) : QPoint(); }

// The first line of a page that shows the book's header.
inline QPoint headerPoint(TXBKbox* b) { return pointOf(b, TXBKPos {}); }

inline int pageNamed(Walk& w, const std::string& name)
{
    TXBKset& doc = w.form->mainXBKset();
    for (int i = 0; i < doc.ObjectCount(testoHtml); ++i)
        if (TXBKoggetto* p = doc.GetObject(testoHtml, i); p && !p->IsFree() && p->GetName() == name)
            return i;
    return -1;
}

// The frame of the shown page with that name.
inline TXBKFrame* frameNamed(Walk& w, const char* name)
{
    for (TXBKFrame* frame : w.form->Editor().findChildren<TXBKFrame*>())
        if (frame->Record().Name() == name)
            return frame;
    return nullptr;
}

// The example's picture with zones, on its page.
inline TMyyImage* clickablePicture(Walk& w)
{
    if (w.page() != pageNamed(w, "Le immagini cliccabili"))
        w.show(pageNamed(w, "Le immagini cliccabili"));
    for (TMyyImage* image : w.form->Editor().MainPageView()->findChildren<TMyyImage*>())
        if (!image->Zones().isEmpty())
            return image;
    return nullptr;
}

inline TMyyZona* firstZone(Walk& w)
{
    TMyyImage* image = clickablePicture(w);
    return image ? image->Zones().front() : nullptr;
}

// The first table of the book, its page shown (the frames' page left out).
inline TMyyTable* firstTable(Walk& w)
{
    TXBKset& doc = w.form->mainXBKset();
    for (int i = 0; i < doc.ObjectCount(testoHtml); ++i) {
        const TXBKoggetto* p = doc.GetObject(testoHtml, i);
        if (!p || p->IsFree() || i == pageNamed(w, "Due cornici"))
            continue;
        if (w.page() != i)
            w.show(i);
        const auto tables = w.form->Editor().MainPageView()->findChildren<TMyyTable*>();
        if (!tables.isEmpty())
            return tables.front();
    }
    return nullptr;
}

template <class View>
View* formControl(Walk& w)
{
    w.show(pageNamed(w, "Modulo"));
    const auto views = w.form->Editor().MainPageView()->findChildren<View*>();
    return views.isEmpty() ? nullptr : views.front();
}

// The text page with a floating frame at its end that shows the contents.
inline void withFloatingFrame(Walk& w)
{
    w.show(w.textPage);
    TXBKbox* b = w.box();
    b->setFocus();
    b->SetSelection(b->TextEndPos(), b->TextEndPos());
    w.form->Editor().SelectionChanged(b);
    const int contents = w.form->mainXBKset().GetContentsPage();
    test::WhenModalShows<TFFloat> ok([contents](TFFloat& d) {
        d.Preview->SetMainPageNumber(contents);
        pump();
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    w.trigger("Corniceindipendente1");
    ASSERT_TRUE(ok.came());
}

inline TMyyFloating* floatingFrame(Walk& w) { return w.box() ? w.box()->findChild<TMyyFloating*>() : nullptr; }

inline TXBKbox* floatingBox(Walk& w)
{
    TMyyFloating* f = floatingFrame(w);
    return f && f->NestedSet() && f->NestedSet()->MainPageView() ? f->NestedSet()->MainPageView()->Box() : nullptr;
}

} // namespace kq::effectwalk::popup
