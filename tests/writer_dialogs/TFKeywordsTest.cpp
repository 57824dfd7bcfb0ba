// The keywords window on a document: the page's slots, the global keywords,
// and deleting a keyword from every page.
#include "writer/dialogs/search/TFKeywords.h"

#include "model/ObjectRecord.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/views/ViewsTestSupport.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// Exercises the keywords window by changing page records directly, pressing its buttons and
// reading the records again. Keywords are objects of the document, and a page refers to them by
// index from 20 slots, where -1 means empty. The fixture empties the slots of two pages before it
// builds the form. After a test changes records behind the form's back, it calls Reload or SetPage
// so that the lists match before a button is pressed.
TXBKoggetto* addKeyword(TXBKset& doc, const char* name)
{
    auto key = std::make_unique<TXBKoggetto>(&doc);
    (void)key->SetType(keyword);
    key->SetInUse();
    key->SetName(name);
    return TXBKoggetto::Register(std::move(key));
}

struct KeywordsFixture {
    KeywordsFixture()
    {
        page = addPage(d.doc, pageMarkup("uno"));
        other = addPage(d.doc, pageMarkup("due"));
        for (TXBKoggetto* p : {page, other})
            for (int i = 0; i < 20; ++i)
                p->Record().Page().SetKeyword(i, -1);
        KeywordsHost host;
        host.document = &d.doc;
        // The lambda captures the fixture itself, so the fixture must stay where it was built for
        // as long as the form lives.
        host.currentPage = [this] { return page; };
        form = std::make_unique<TFKeywords>(services, host);
    }
    // Widgets are found by object name, and findChild returns null for an unknown one. Renaming a
    // widget in the form therefore breaks these helpers, two of which dereference the result
    // directly.
    QPushButton* button(const char* name) { return form->findChild<QPushButton*>(QString::fromLatin1(name)); }
    TXBKListView& globals() { return *form->findChild<TXBKListView*>(QStringLiteral("XBKListViewKW")); }
    QListWidget& keyList() { return *form->findChild<QListWidget*>(QStringLiteral("KeyList")); }
    std::vector<std::int32_t> slotsOf(TXBKoggetto* p)
    {
        std::vector<std::int32_t> out;
        for (int i = 0; i < 20; ++i)
            out.push_back(p->Record().Page().Keyword(i));
        return out;
    }

    ShownDocument d;
    TXBKoggetto* page = nullptr;
    TXBKoggetto* other = nullptr;
    test::ScriptedDialogServices services;
    std::unique_ptr<TFKeywords> form;
};

TEST(TFKeywords, AddsOnceAndRefusesATwentyFirst)
{
    KeywordsFixture f;
    std::vector<TXBKoggetto*> keys;
    for (int i = 0; i < 21; ++i)
        keys.push_back(addKeyword(f.d.doc, ("k" + std::to_string(i)).c_str()));
    f.form->Reload();
    ASSERT_EQ(f.form->Page(), f.page);
    // Keywords k0 to k19 fill slots 0 to 19 in order; the last round, with k20, finds no empty
    // slot and must change nothing.
    for (TXBKoggetto* key : keys) {
        f.globals().SelectByRef(key->GetRef());
        f.button("AddKeyGloToPage")->click();
    }
    EXPECT_EQ(f.keyList().count(), 20);
    EXPECT_EQ(f.slotsOf(f.page)[19], RefIndex(keys[19]->GetRef()));
    // Already there: not added twice (the slot count stays).
    f.page->Record().Page().SetKeyword(5, -1);
    // Slot 5 is empty now, so there is room again. If k0 is still not added, the reason can only
    // be that slot 0 already holds it.
    f.form->SetPage(f.page);
    f.globals().SelectByRef(keys[0]->GetRef());
    f.button("AddKeyGloToPage")->click();
    EXPECT_EQ(f.slotsOf(f.page)[5], -1);
    EXPECT_TRUE(f.d.doc.Modified());
}

TEST(TFKeywords, NewKeywordOpensItsCaptionForEditing)
{
    KeywordsFixture f;
    f.form->Reload();
    f.form->show();
    f.button("NuovaParolaGlobale")->click();
    const TXBKoggetto* key = f.globals().SelectedObject();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetName(), "Nuova parola chiave");
    EXPECT_TRUE(f.globals().Editing());
    // Closes the caption editor left open by the button before the fixture is torn down.
    f.globals().CancelEdit();
}

TEST(TFKeywords, DeletingAGlobalKeywordClearsEverySlotOnEveryPage)
{
    KeywordsFixture f;
    TXBKoggetto* key = addKeyword(f.d.doc, "alfa");
    const std::int32_t index = RefIndex(key->GetRef());
    // A duplicate slot, as a loaded file may hold.
    f.page->Record().Page().SetKeyword(0, index);
    f.page->Record().Page().SetKeyword(3, index);
    f.other->Record().Page().SetKeyword(7, index);
    f.form->Reload();
    f.globals().SelectByRef(key->GetRef());

    // The answer must be queued before the click, because the question is asked while the click is
    // handled. After No, both the slots and the keyword have to be untouched.
    f.services.boxes.answer(kIdNo);
    f.button("CancellaKeyGlob")->click();
    EXPECT_EQ(f.slotsOf(f.page)[3], index);
    EXPECT_FALSE(key->IsFree());
    EXPECT_EQ(f.services.boxes.texts().back(),
              "Sto per cancellare la parola chiave globale scelta, e per rimuoverla da tutte le pagine. Sei sicuro?");

    f.services.boxes.answer(kIdYes);
    f.button("CancellaKeyGlob")->click();
    EXPECT_EQ(f.slotsOf(f.page), std::vector<std::int32_t>(20, -1));
    EXPECT_EQ(f.slotsOf(f.other), std::vector<std::int32_t>(20, -1));
    // Deleting frees the object without destroying it, so key can still be read here; its text has
    // been replaced by a dash.
    EXPECT_TRUE(key->IsFree());
    EXPECT_EQ(key->Record().Keyword().Text(), "-");
    EXPECT_EQ(f.keyList().count(), 0);
    EXPECT_TRUE(f.d.doc.Modified());
}

TEST(TFKeywords, RemovingFromThePageKeepsTheKeyword)
{
    KeywordsFixture f;
    TXBKoggetto* key = addKeyword(f.d.doc, "beta");
    f.page->Record().Page().SetKeyword(2, RefIndex(key->GetRef()));
    f.page->Record().Page().SetKeyword(4, 999); // a missing keyword shows nothing
    f.form->Reload();
    ASSERT_EQ(f.keyList().count(), 1);
    // Row 0 stands for slot 2 here, since empty slots are not listed. Removal must therefore work
    // from the keyword's slot and not from the row number.
    f.keyList().item(0)->setSelected(true);
    f.button("CancellaParolaChiave")->click();
    EXPECT_EQ(f.slotsOf(f.page)[2], -1);
    EXPECT_FALSE(key->IsFree());
}

} // namespace
