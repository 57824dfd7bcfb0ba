// The search window on a shown document: the word query over the pages,
// find in the page and in the following pages, replace, and its settings.
#include "writer/dialogs/search/TFcerca.h"

#include "editor/qt/TXBKbox.h"
#include "model/qt/TXBKListView.h"
#include "model/u3UtilsOptions.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>

#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// One page per text with page 0 shown, and a search window joined to it through the SearchHost
// callbacks. It is a plain struct rather than a test fixture because tests build it with their own
// texts, some of them several times.
struct SearchFixture {
    explicit SearchFixture(std::initializer_list<const char*> texts)
    {
        for (const char* t : texts)
            addPage(d.doc, pageMarkup(t));
        d.set.SetSaveOnExit(true);
        d.set.SetMainPageNumber(0);
        d.set.show();
        pump();
        SearchHost host;
        host.document = &d.doc;
        host.editor = &d.set;
        host.status = [this](const QString& text) {
            // Empty texts clear the status line and are left out, so statuses.back() is the last
            // real message.
            if (!text.isEmpty())
                statuses.push_back(text.toStdString());
        };
        // Counts nesting: begin adds one and end takes one off, so 0 after a search shows that the
        // calls were balanced.
        host.busy = [this](bool busy) { busyDepth += busy ? 1 : -1; };
        form = std::make_unique<TFcerca>(services, host);
    }
    // The name must be the object name of an existing combo box, since the result of findChild is
    // used without a check; button and check hand the same risk to their callers.
    void set(const char* name, const QString& text)
    {
        auto* box = form->findChild<QComboBox*>(QString::fromLatin1(name));
        box->setCurrentText(text);
    }
    QPushButton* button(const char* name) { return form->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QCheckBox* check(const char* name) { return form->findChild<QCheckBox*>(QString::fromLatin1(name)); }
    // The stored page without its empty attribute runs.
    std::string pageText(int index)
    {
        // No page is shown after this, so look at the selection before calling pageText. The text
        // returned keeps its closing zero byte, which is why the tests add '\0' to what they
        // expect.
        d.set.SetMainPageNumber(-1); // stores the shown page
        std::string text = contentOf(*d.doc.GetObject(testoHtml, index));
        for (std::size_t at; (at = text.find("<Y >")) != std::string::npos;)
            text.erase(at, 4);
        return text;
    }
    // The selected characters of the main box's first paragraph, as (from, to).
    std::pair<std::int32_t, std::int32_t> selection()
    {
        // Without a box the answer is (-1, -1). Equal ends mean that nothing is selected.
        TXBKbox* box = d.box();
        if (!box)
            return {-1, -1};
        return {box->SelStartIndex().second, box->SelEndIndex().second};
    }

    test::TempConfig config;
    ShownDocument d;
    test::ScriptedDialogServices services;
    // Declared after the document and the services it points to, so the window is destroyed before
    // them.
    std::unique_ptr<TFcerca> form;
    std::vector<std::string> statuses;
    int busyDepth = 0;
};

// The four texts go into Edit2, Edit3, Edit5 and Edit6 in this order; pages lists the expected
// page indices in the order they are found.
struct QueryCase {
    const char* a;
    const char* b;
    const char* c;
    const char* dd;
    bool ignoreCase;
    std::vector<int> pages;
};

TEST(TFcerca, QueryOverThePages)
{
    // Texts in A and B must both be on the page: alfa and beta leave page 0. In the third row alfa
    // brings pages 0, 2 and 3, and page 1 comes in through gamma and delta. Words match inside
    // longer ones, so alfabeto counts for alfa. With case kept ALFA finds nothing, and an empty
    // query finds no page rather than all of them.
    const QueryCase cases[] = {
        {"alfa", "beta", "", "", true, {0}},
        {"", "delta", "", "", true, {1, 2}},
        {"alfa", "", "gamma", "delta", true, {0, 1, 2, 3}},
        {"ALFA", "", "", "", false, {}},
        {"", "", "", "", true, {}},
    };
    for (const QueryCase& c : cases) {
        SearchFixture f{"alfa beta", "gamma delta", "alfa delta", "alfabeto"};
        f.check("CBcaps")->setChecked(c.ignoreCase);
        // Typing into B while A is empty moves the text to A: set A first.
        f.set("Edit2", QString::fromLatin1(c.a));
        f.set("Edit3", QString::fromLatin1(c.b));
        f.set("Edit5", QString::fromLatin1(c.c));
        f.set("Edit6", QString::fromLatin1(c.dd));
        std::vector<int> found;
        f.d.set.SetMainPageNumber(-1);
        std::string term;
        // From before page 0: every page in index order.
        for (TXBKoggetto* page = f.form->FindInNextPages(term); page; page = f.form->FindInNextPages(term)) {
            found.push_back(RefIndex(page->GetRef()));
            // The next call goes on from the main page, so the page found has to be shown or the
            // loop would get it again.
            f.d.set.SetMainPageNumber(page->GetRef());
        }
        EXPECT_EQ(found, c.pages) << c.a << "/" << c.b << "/" << c.c << "/" << c.dd;
        EXPECT_EQ(f.busyDepth, 0);
    }
}

// In page 0 alfa stands at 0 to 4 and at 10 to 14. Two clicks take these, the third finds no more
// and reports the end, and the fourth begins again at 0 to 4. Over the document alfa is also in
// pages 2 and 3, while page 1 is passed over.
TEST(TFcerca, FindInPageThenStartsAgainAndFindInDocumentEnds)
{
    SearchFixture f{"alfa beta alfa", "gamma delta", "alfa delta", "alfabeto"};
    f.set("Edit2", QStringLiteral("alfa"));
    QPushButton* page = f.button("BCNellaPagina");
    page->click();
    EXPECT_EQ(page->text().toStdString(), "&Continua nella pagina  F3");
    EXPECT_EQ(f.selection(), std::make_pair(0, 4));
    page->click();
    page->click();
    EXPECT_EQ(page->text().toStdString(), "Ricerca nella pagina terminata");
    EXPECT_TRUE(page->isEnabled());
    ASSERT_FALSE(f.statuses.empty());
    EXPECT_EQ(f.statuses.back(), "Ricerca nella pagina terminata");
    page->click();
    EXPECT_EQ(f.selection(), std::make_pair(0, 4));

    // F4 from page 0: page 2, then page 3, then back to page 0 with the end message.
    QPushButton* next = f.button("BContinuaNellIpertesto");
    EXPECT_EQ(next->text().toStdString(), "In the Ebook  F4");
    next->click();
    EXPECT_EQ(RefIndex(f.d.set.MainPageNumber()), 2);
    next->click();
    EXPECT_EQ(RefIndex(f.d.set.MainPageNumber()), 3);
    next->click();
    EXPECT_EQ(RefIndex(f.d.set.MainPageNumber()), 0);
    EXPECT_EQ(f.statuses.back(), "Ricerca nell'ipertesto terminata");
    // After the end message the next click is a new search from page 0, so it gives page 2 again.
    next->click();
    EXPECT_EQ(RefIndex(f.d.set.MainPageNumber()), 2);
    EXPECT_EQ(f.busyDepth, 0);
}

// Choosing the page and selecting the word are two steps with different rules. The page query
// accepts alfa inside alfabeto and shows page 3; the selection then looks for the whole word,
// finds none and leaves both ends equal.
TEST(TFcerca, WholeWordShowsThePageButSelectsNothing)
{
    SearchFixture f{"x", "y", "z", "alfabeto"};
    // click() is used because Qt sends clicked() for it and not for setChecked(). The check that
    // follows shows that the two whole-word boxes are kept alike.
    f.check("CBcomp1")->click();
    EXPECT_TRUE(f.check("CBcomp")->isChecked());
    f.set("Edit2", QStringLiteral("alfa"));
    f.d.set.SetMainPageNumber(MakeRef(testoHtml, 2));
    f.button("BContinuaNellIpertesto")->click();
    EXPECT_EQ(RefIndex(f.d.set.MainPageNumber()), 3);
    EXPECT_EQ(f.selection().first, f.selection().second);
}

TEST(TFcerca, ReplaceAllInThePageAsksForEachMatch)
{
    {
        SearchFixture f{"il gatto e il gatto nero e il gatto"};
        f.set("EsostSrc", QStringLiteral("gatto"));
        f.set("EsostDest", QStringLiteral("cane"));
        // Answers are used up in order, one per match: the first and third gatto are replaced and
        // the second stays.
        f.services.boxes.answer(kIdYes);
        f.services.boxes.answer(kIdNo);
        f.services.boxes.answer(kIdYes);
        f.button("BsostTutte")->click();
        EXPECT_EQ(f.pageText(0), pageMarkup("il cane e il gatto nero e il cane") + '\0');
        EXPECT_EQ(f.statuses, std::vector<std::string>{"Sostituzione nella pagina terminata"});
    }
    {
        SearchFixture f{"il gatto e il gatto nero e il gatto"};
        f.set("EsostSrc", QStringLiteral("gatto"));
        f.set("EsostDest", QStringLiteral("cane"));
        f.services.boxes.answer(kIdYes);
        // Cancel at the second match ends the run: the third is not asked about, the replacement
        // already made is kept and no end message is sent.
        f.services.boxes.answer(kIdCancel);
        f.button("BsostTutte")->click();
        EXPECT_EQ(f.pageText(0), pageMarkup("il cane e il gatto nero e il gatto") + '\0');
        EXPECT_TRUE(f.statuses.empty());
    }
}

TEST(TFcerca, ReplaceAllInTheDocumentFromPageZero)
{
    SearchFixture f{"a b", "niente", "b a a"};
    // Without confirmation no question comes up, so no answers are queued.
    f.check("CBconfT")->setChecked(false);
    f.form->findChild<QRadioButton*>(QStringLiteral("RGparti0"))->setChecked(true);
    // The last page is shown, so pages 0 and 1 change only if the run really starts from page 0.
    f.d.set.SetMainPageNumber(MakeRef(testoHtml, 2));
    f.set("EsostSrc", QStringLiteral("a"));
    // The new text contains the searched one, so the search must go on behind what it has just
    // inserted. Done right, "b a a" becomes "b aa aa"; searching the inserted text again would
    // find a forever.
    f.set("EsostDest", QStringLiteral("aa"));
    f.button("BSostTutteIpertesto")->click();
    EXPECT_EQ(f.statuses.back(), "Sostituzione nell'ipertesto terminata");
    EXPECT_EQ(f.pageText(0), pageMarkup("aa b") + '\0');
    EXPECT_EQ(f.pageText(1), pageMarkup("niente") + '\0');
    EXPECT_EQ(f.pageText(2), pageMarkup("b aa aa") + '\0');

    // Empty S or R: nothing searched, nothing changed.
    f.statuses.clear();
    // Only the replacement is emptied; the searched text is still a and page 0 still has matches,
    // so unchanged text shows that the run was refused.
    f.set("EsostDest", QString());
    f.button("BSostTutteIpertesto")->click();
    f.button("Bsost")->click();
    EXPECT_TRUE(f.statuses.empty());
    EXPECT_EQ(f.pageText(0), pageMarkup("aa b") + '\0');
}

// No box is touched, so the values written are the state a new window starts in: ignorecaps and
// confAll on, wholeword and conf1 off.
TEST(TFcerca, ClosingAFreshWindowWritesTheDefaults)
{
    SearchFixture f{"x"};
    f.form->show();
    f.form->close();
    EXPECT_EQ(ReadSubOption("finds", "wholeword"), "0");
    EXPECT_EQ(ReadSubOption("finds", "ignorecaps"), "1");
    EXPECT_EQ(ReadSubOption("finds", "conf1"), "0");
    EXPECT_EQ(ReadSubOption("finds", "confAll"), "1");
    EXPECT_EQ(ReadSubOption("finds", "startFrom"), "1");
}

// The keyword tab as a reader uses it: the keyword searched, then its page
// taken from the list with the mouse or with the keyboard.
TEST(TFcerca, KeywordPageShownByClickOrKey)
{
    for (const bool byKey : {false, true}) {
        SearchFixture f({"uno", "due", "tre"});
        auto word = std::make_unique<TXBKoggetto>(&f.d.doc);
        (void)word->SetType(keyword);
        word->SetInUse();
        word->SetName("montagna");
        // Page records name a keyword by its index among the keywords, not by its full reference.
        // Register takes over the object, so the index is read from what it returns.
        const std::int32_t key = RefIndex(TXBKoggetto::Register(std::move(word))->GetRef());
        // Every one of the 20 slots is written, with -1 for none, so that page 2 alone carries the
        // keyword whatever a new page starts with.
        for (int page = 0; page < 3; ++page)
            for (int i = 0; i < 20; ++i)
                f.d.doc.GetObject(testoHtml, page)->Record().Page().SetKeyword(i, page == 2 && i == 0 ? key : -1);
        f.form->SetActiveTab(f.form->TSkey());
        f.form->show();
        // Until the window is exposed its views may have no final layout, and the position clicked
        // below would be unreliable.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.get()));
        // Just the start of montagna is typed, so the search has to accept part of a keyword.
        f.form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("mont"));
        f.button("BCerca")->click();
        QAbstractItemView& pages = f.form->findChild<TXBKListView*>(QStringLiteral("XBKListViewPag"))->CurrentView();
        ASSERT_EQ(pages.model()->rowCount(), 1);
        // Home moves to the first row, here the only one. An item view gets its mouse events
        // through the viewport, and visualRect is in viewport coordinates, so the click goes
        // there.
        if (byKey)
            QTest::keyClick(&pages, Qt::Key_Home);
        else
            QTest::mouseClick(pages.viewport(), Qt::LeftButton, {},
                              pages.visualRect(pages.model()->index(0, 0)).center());
        EXPECT_EQ(RefIndex(f.d.set.MainPageNumber()), 2) << (byKey ? "key" : "click");
    }
}

} // namespace
