// The main window's object commands: the anchor's number through its
// property dialog, a button's properties opening nothing, the shared
// quick-link submenu following the pop-up that opens, the last-anchor item
// of the zone pop-up and a floating frame made through the insert path.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyButton.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/FloatingFrameRecord.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRecordEmbeddedKinds.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/PlainPagesWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/links/TFancora.h"
#include "writer/dialogs/objects/TFFloat.h"
#include "writer/dialogs/objects/TFmultimedia.h"
#include "tests/support/XbkFileWalk.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct ObjectCommands : test::PlainPagesWriter {
    ObjectCommands()
        : PlainPagesWriter(4, 2)
    {
    }
    TXBKoggetto* make(std::uint8_t kind, std::uint8_t state)
    {
        auto object = std::make_unique<TXBKoggetto>(&form->mainXBKset());
        (void)object->SetType(kind);
        object->Clear();
        object->SetInUse();
        object->SetState(state);
        return TXBKoggetto::Register(std::move(object));
    }
};

TEST_F(ObjectCommands, AnchorTakesTheNumberEnteredAndAButtonOpensNothing)
{
    TXBKoggetto* anchor = make(shortObj, 14);
    anchor->Record().ShortObject().SetValue(2);
    {
        test::WhenModalShows<TFancora> act([](TFancora& d) {
            EXPECT_EQ(d.Eancora->Value(), 2);
            d.Eancora->SetValue(7);
            d.Bok->click();
        });
        form->EditorProperties(anchor);
        EXPECT_TRUE(act.came());
    }
    EXPECT_EQ(anchor->Record().ShortObject().Value(), 7);

    TXBKoggetto* button = make(bottoneCGI, 0);
    test::WhenModalShows<QDialog> none([](QDialog& d) { d.reject(); });
    form->ShowObjectProperties(button);
    EXPECT_FALSE(none.came());
}

TEST_F(ObjectCommands, QuickLinkSubmenuFollowsThePopupThatOpens)
{
    QMenu* quick = CommandMenu(*form, "Collegamentospecialevelocea5");
    QMenu* table = CommandMenu(*form, "PopupMenuTabella");
    QMenu* single = CommandMenu(*form, "PopupMenuCorniceUnica");
    ASSERT_TRUE(quick && table && single);
    emit table->aboutToShow();
    EXPECT_TRUE(table->actions().contains(quick->menuAction()));
    EXPECT_EQ(table->actions().indexOf(quick->menuAction()), 10);
    EXPECT_FALSE(single->actions().contains(quick->menuAction()));
    emit single->aboutToShow();
    EXPECT_FALSE(table->actions().contains(quick->menuAction()));
    EXPECT_EQ(single->actions().indexOf(quick->menuAction()), 8);
}

TEST_F(ObjectCommands, LastAnchorItemFollowsTheLastAnchor)
{
    QMenu* zone = CommandMenu(*form, "PopupMenuZona");
    QAction* item = CommandAction(*form, "Definiscicollancora1");
    ASSERT_TRUE(zone && item);
    emit zone->aboutToShow();
    EXPECT_FALSE(item->isEnabled());
    form->SetLastAnchor(3);
    emit zone->aboutToShow();
    EXPECT_TRUE(item->isEnabled());
}

TEST_F(ObjectCommands, FloatingFrameGoesInThroughTheInsertPathWithItsPageAsHome)
{
    std::unique_ptr<TXBKoggetto> inserted;
    form->SetObjectInsertPath([&](const std::function<std::unique_ptr<TXBKoggetto>()>& make) { inserted = make(); });
    test::WhenModalShows<TFFloat> act([](TFFloat& d) {
        EXPECT_EQ(d.PreviewPage(), 0);
        d.EditX->SetValue(250);
        d.CBpercent->setChecked(false);
        d.BOk->click();
    });
    form->action("Corniceindipendente1")->trigger();
    EXPECT_TRUE(act.came());
    ASSERT_NE(inserted, nullptr);
    const auto f = kq::FloatingFrame(std::as_const(*inserted).Record());
    EXPECT_EQ(f.HomePage(), 2);
    EXPECT_EQ(f.ShownPage(), 0);
    EXPECT_EQ(f.Width(), 250);
    EXPECT_EQ(inserted->State(), 18);
}

// The page shown changes while the sound dialog is open (as a link followed
// from it does): Ok puts the object at the caret of the page shown then,
// not into the text box of the page left, which went with it.
TEST_F(ObjectCommands, AnObjectMadeWhileTheDialogShowedAnotherPageGoesToThatPage)
{
    TXBKbox* b = box();
    ASSERT_TRUE(b);
    b->SetSelection(b->TextEndPos(), b->TextEndPos());
    form->Editor().SelectionChanged(b);
    test::WhenModalShows<TFmultimedia> act([&](TFmultimedia& d) {
        form->Editor().SetMainPageNumber(3);
        pump();
        TXBKbox* shown = box();
        ASSERT_TRUE(shown);
        shown->SetSelection(shown->TextEndPos(), shown->TextEndPos());
        form->Editor().SelectionChanged(shown);
        d.BOk->click();
    });
    form->action("Animazione1")->trigger();
    pump();
    ASSERT_TRUE(act.came());
    EXPECT_EQ(form->Editor().MainPageNumber(), 3);
    form->action("FileSaveItem")->trigger();
    pump();
    EXPECT_TRUE(boxes->texts().empty());
    std::ifstream in(book, std::ios::binary);
    const test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
    EXPECT_EQ(walk.count(test::XbkFileWalk::kMedia), 1);
    EXPECT_EQ(walk.markupReferences(3).size(), 1u);
    EXPECT_TRUE(walk.markupReferences(2).empty());
}

// A book whose page 1 shows a button "Vai" linked to page 3.
fs::path writeButtonBook(const fs::path& withButton)
{
    TXBKset set;
    set.New();
    for (int i = 0; i < 4; ++i)
        views::addPage(set, views::pageMarkup("Pagina " + std::to_string(i)));
    TXBKoggetto* button = test::addObject(set, bottoneCGI, 1);
    button->Record().Button().SetCaption("Vai");
    button->Record().Button().SetPicture(-1);
    button->Record().Button().SetLink(set.GetObject(testoHtml, 3)->GetRef());
    char ref[16];
    std::snprintf(ref, sizeof ref, "<$%08x>", unsigned(button->GetRef()));
    std::string markup = views::pageMarkup(std::string("Premi ") + ref + " qui");
    markup.push_back('\0');
    set.GetObject(testoHtml, 1)->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
    EXPECT_TRUE(set.SaveToFile(withButton));
    return withButton;
}

// A button gets its link only with the book (no dialog gives one); the
// Bottone menu follows it, and its "Proprietà..." has no dialog to open.
TEST_F(ObjectCommands, TheButtonMenuFollowsAButtonsLinkAndItsPropertiesOpenNothing)
{
    const fs::path withButton = writeButtonBook(config.folder() / "bottone.xbk");
    ASSERT_TRUE(form->OpenFile(withButton));
    pump();
    form->Editor().SetMainPageNumber(1);
    pump();
    TMyyButton* view = nullptr;
    for (TMyyButton* b : form->Editor().findChildren<TMyyButton*>())
        view = b;
    ASSERT_NE(view, nullptr);
    form->Editor().SelectionChanged(view);
    form->UpdateTextInterface();

    test::WhenModalShows<QDialog> none([](QDialog& d) { d.reject(); });
    form->action("ProprietaBottoni1")->trigger();
    pump();
    EXPECT_FALSE(none.came());

    form->action("SeguicollegamentoBtn1")->trigger();
    pump();
    EXPECT_EQ(form->Editor().MainPageNumber(), 3);
    EXPECT_TRUE(boxes->calls().empty()) << boxes->texts().front();
}

// The menus follow the page a button's link shows, not the button left
// behind: they are as the first click into the page's text leaves them.
TEST_F(ObjectCommands, AfterAButtonsLinkIsFollowedTheMenusSpeakOfTheNewPage)
{
    ASSERT_TRUE(form->OpenFile(writeButtonBook(config.folder() / "bottone.xbk")));
    // The spelling items follow the dictionary, read after the window shows:
    // it has come before the menus are compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->spellAvailable(); }, 20000));
    form->Editor().SetMainPageNumber(1);
    pump();
    TMyyButton* view = form->Editor().findChild<TMyyButton*>();
    ASSERT_NE(view, nullptr);
    // Selected as a click selects it.
    view->setFocus();
    form->Editor().SelectionChanged(view);
    pump();
    QAction* character = form->action("Carattere1");
    ASSERT_NE(character, nullptr);
    const auto enabledItems = [&] {
        std::map<std::string, bool> states;
        for (QAction* a : form->findChildren<QAction*>())
            if (!a->objectName().isEmpty())
                states[a->objectName().toStdString()] = a->isEnabled();
        return states;
    };

    form->action("SeguicollegamentoBtn1")->trigger();
    pump();
    ASSERT_EQ(form->Editor().MainPageNumber(), 3);
    EXPECT_TRUE(character->isEnabled());
    const auto followed = enabledItems();
    TXBKbox* box = form->Editor().MainPageView()->Box();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(30, 20));
    pump();
    const auto clicked = enabledItems();
    for (const auto& [name, enabled] : clicked)
        EXPECT_EQ(followed.count(name) ? followed.at(name) : !enabled, enabled) << name;
    EXPECT_TRUE(form->StatusPanel(3)->text().contains(QStringLiteral(" @3/"))) << form->StatusPanel(3)->text().toStdString();
    EXPECT_TRUE(boxes->calls().empty());
}

} // namespace
