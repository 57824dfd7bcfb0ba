// The tips window, the list of open windows and the list of toolbars.
#include "components/qt/TOzToolBar97.h"
#include "model/u3UtilsOptions.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/user/TTipForm.h"
#include "writer/dialogs/user/TipTexts.h"
#include "writer/dialogs/windows/TFFinestre.h"
#include "writer/dialogs/windows/TFtoolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kq {
namespace {

// Handles the events already queued, so that whatever showing a window has posted is done before a
// test looks at the result.
void pumpTipsAndWindowLists() { QCoreApplication::processEvents(); }

TEST(TipForm, CompiledTipsStartWithTheSpellingCheck)
{
    const QStringList tips = CompiledTips();
    // An assertion rather than an expectation, because front() on an empty list would be
    // undefined.
    ASSERT_EQ(tips.size(), 54);
    EXPECT_EQ(tips.front(), QStringLiteral("Per avviare la correzione ortografica, è sufficiente premere F7."));
    for (const QString& tip : tips)
        EXPECT_FALSE(tip.trimmed().isEmpty());
}

TEST(TipForm, ListsDecideWhatNextDoes)
{
    test::TempConfig config;
    struct Case {
        QStringList tips;
        QString shown; // empty: any of the list
        bool next;
    };
    const Case cases[] = {
        {{}, QStringLiteral("No tips available !"), false},
        {{QStringLiteral("solo")}, QStringLiteral("solo"), false},
        {{QStringLiteral("uno"), QStringLiteral("due")}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tips.join(QLatin1Char(',')).toStdString());
        TTipForm form;
        // The list has to be in place before show(), since the text checked right afterwards must
        // come from it and not from the form's own tips.
        form.Tips = c.tips;
        form.show();
        pumpTipsAndWindowLists();
        EXPECT_EQ(form.Next->isEnabled(), c.next);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(form.TipText->text(), c.shown);
        }
        // Ten clicks give the two-tip list many chances to step outside its range. With no tip or
        // one tip the button is disabled, and the loop only repeats the check.
        for (int i = 0; i < 10; ++i) {
            if (form.Next->isEnabled())
                QTest::mouseClick(form.Next, Qt::LeftButton);
            // This holds for the empty list too, so the form must have put its "No tips available
            // !" text into Tips itself.
            EXPECT_TRUE(form.Tips.contains(form.TipText->text()));
        }
    }
}

TEST(TipForm, CloseStoresTheStartChoice)
{
    test::TempConfig config;
    // Both passes share one configuration, so the second must overwrite the "0" left by the first;
    // a close that stored nothing would fail there.
    for (const bool checked : {false, true}) {
        TTipForm form;
        form.show();
        form.ShowAtStart->setChecked(checked);
        QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
        EXPECT_EQ(ReadOption("TipOfTheDay"), checked ? "1" : "0");
        EXPECT_EQ(ReadOption("tipOfTheDay"), checked ? "1" : "0") << "one value, any spelling";
        EXPECT_EQ(form.result(), 1);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST(TipForm, LoadingScreenWelcomesWithTheCompiledTips)
{
    test::TempConfig config;
    // The function returns a bare pointer and there is no parent, so the test takes ownership to
    // have the form deleted.
    std::unique_ptr<TTipForm> form(ShowLoadingTips(nullptr));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Caricamento in corso"));
    EXPECT_EQ(form->Header->text(), QStringLiteral("Benvenuto in Quorin!"));
    EXPECT_TRUE(form->ShowAtStart->isChecked());
    EXPECT_EQ(form->Tips.size(), 54);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
}

// Three visible windows and one hidden one, of which the list should offer just "Cerca:" and
// "Finestra secondaria". All are shown and their events handled before open() builds the form.
struct Windows : ::testing::Test {
    Windows()
    {
        main.setWindowTitle(QStringLiteral("Quorin"));
        main.show();
        cerca.setWindowTitle(QStringLiteral("Cerca:"));
        cerca.show();
        separato.setWindowTitle(QStringLiteral("Finestra secondaria"));
        separato.show();
        hidden.setWindowTitle(QStringLiteral("Nascosta"));
        hidden.hide();
        pumpTipsAndWindowLists();
    }
    // The caller owns the form, so it is destroyed at the end of the test body, before the
    // fixture's main window and services that it was given.
    std::unique_ptr<TFFinestre> open()
    {
        auto form = std::make_unique<TFFinestre>(services, &main, &main);
        form->show();
        pumpTipsAndWindowLists();
        return form;
    }
    QStringList captions(const TFFinestre& form)
    {
        QStringList out;
        for (int i = 0; i < form.ListBox1->count(); ++i)
            out << form.ListBox1->item(i)->text();
        return out;
    }

    test::TempConfig config;
    test::ScriptedDialogServices services;
    QMainWindow main;
    QWidget cerca;
    QWidget separato;
    QWidget hidden;
};

TEST_F(Windows, ListsVisibleFormsButNeitherTheMainWindowNorItself)
{
    auto form = open();
    QStringList listed = captions(*form);
    // Qt promises no order for top-level windows, so the captions are sorted before comparing.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Cerca:"), QStringLiteral("Finestra secondaria")}));
}

TEST_F(Windows, CloseRemovesOneAndShowBringsItBack)
{
    auto form = open();
    QTest::mouseClick(form->Bchiudi, Qt::LeftButton);
    EXPECT_EQ(form->ListBox1->count(), 2) << "nothing without a selection";
    // The row is looked up by caption because the order may vary. A missing caption gives -1,
    // which clears the selection, and the visibility check below then fails.
    form->ListBox1->setCurrentRow(int(captions(*form).indexOf(QStringLiteral("Finestra secondaria"))));
    QTest::mouseClick(form->Bchiudi, Qt::LeftButton);
    EXPECT_FALSE(separato.isVisible());
    EXPECT_EQ(captions(*form), QStringList{QStringLiteral("Cerca:")});
    // Hidden behind the list's back, the window keeps its entry, and that entry is what the show
    // button uses to bring it back. The form itself stays open.
    cerca.hide();
    form->ListBox1->setCurrentRow(0);
    QTest::mouseClick(form->BMostra, Qt::LeftButton);
    EXPECT_TRUE(cerca.isVisible());
    EXPECT_TRUE(form->isVisible());
}

// A window that will not close.
struct Stubborn : QWidget {
    // Ignoring the event makes close() return false and leaves the window visible.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

TEST_F(Windows, CloseAllStopsAtAWindowThatStays)
{
    Stubborn stubborn;
    stubborn.setWindowTitle(QStringLiteral("Ostinata"));
    stubborn.show();
    QWidget last;
    last.setWindowTitle(QStringLiteral("Ultima"));
    last.show();
    pumpTipsAndWindowLists();
    auto form = open();
    // The four are the fixture's two listed windows plus the two created here.
    ASSERT_EQ(captions(*form).size(), 4);
    const int stubbornRow = int(captions(*form).indexOf(QStringLiteral("Ostinata")));
    QTest::mouseClick(form->BchiudiTutto, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(stubborn.isVisible());
    // Entries go one by one from the top, and the refusing window loses its entry too although it
    // stays open. If it is in row 1, rows 0 and 1 are gone and 4 - 1 - 1 = 2 remain.
    EXPECT_EQ(form->ListBox1->count(), 4 - stubbornRow - 1) << "the ones after it stay listed";
    // The stubborn window is no longer listed, so the second click can close the rest and end the
    // form with result 1.
    QTest::mouseClick(form->BchiudiTutto, Qt::LeftButton);
    EXPECT_EQ(form->result(), 1);
    EXPECT_FALSE(cerca.isVisible());
    EXPECT_FALSE(separato.isVisible());
    EXPECT_FALSE(last.isVisible());
}

// Four captioned toolbars on three docks of a shown main window, with the form opened only after
// they are laid out.
struct Toolbars : ::testing::Test {
    Toolbars()
    {
        const char* names[] = {"Standard", "Formato", "Immagini", "Tabelle"};
        const Qt::ToolBarArea areas[] = {Qt::TopToolBarArea, Qt::TopToolBarArea, Qt::BottomToolBarArea,
                                         Qt::LeftToolBarArea};
        for (int i = 0; i < 4; ++i) {
            bars[i] = new TOzToolBar97(&main);
            bars[i]->setCaption(QString::fromLatin1(names[i]));
            bars[i]->addAction(QStringLiteral("x"));
            main.addToolBar(areas[i], bars[i]);
        }
        main.resize(600, 400);
        main.show();
        pumpTipsAndWindowLists();
        form = std::make_unique<TFtoolbar>(services, main, &main);
        form->show();
        pumpTipsAndWindowLists();
    }
    void select(const char* caption)
    {
        const auto found = form->ListaTool->findItems(QString::fromLatin1(caption), Qt::MatchExactly);
        // A fatal assertion leaves only this helper, not the calling test, which goes on with the
        // previous selection.
        ASSERT_EQ(found.size(), 1);
        form->ListaTool->setCurrentItem(found.front());
    }

    test::TempConfig config;
    test::ScriptedDialogServices services;
    QMainWindow main;
    TOzToolBar97* bars[4] = {};
    // Declared last so that it is destroyed first, while the main window and services it was given
    // still exist.
    std::unique_ptr<TFtoolbar> form;
};

TEST_F(Toolbars, ListsTheDocksInOrder)
{
    QStringList captions;
    for (int i = 0; i < form->ListaTool->count(); ++i)
        captions << form->ListaTool->item(i)->text();
    // Top, bottom, left is the expected dock order, and the two top bars keep the order in which
    // they were added.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Standard"), QStringLiteral("Formato"),
                                     QStringLiteral("Immagini"), QStringLiteral("Tabelle")}));
}

TEST_F(Toolbars, HideActsAtOnceAndCancelLeavesIt)
{
    // Set before the selection, because selecting an entry is what loads the bar's mode into the
    // radio group. Item indexes equal the mode values.
    bars[2]->SetVisibleMode(TOzToolBar97::vmEverVisible);
    select("Immagini");
    EXPECT_EQ(form->RGsel->ItemIndex(), int(TOzToolBar97::vmEverVisible));
    form->RGsel->Click(int(TOzToolBar97::vmEverInvisible));
    EXPECT_EQ(bars[2]->VisibleMode(), TOzToolBar97::vmEverInvisible);
    EXPECT_FALSE(bars[2]->isVisible());
    // The mode was applied on the click itself, so cancelling reports 2 and does not bring the
    // toolbar back.
    QTest::mouseClick(form->BAnnulla, Qt::LeftButton);
    EXPECT_EQ(form->result(), 2);
    EXPECT_FALSE(bars[2]->isVisible());
}

TEST_F(Toolbars, GlobalModeGoesToEveryToolbar)
{
    // Choosing item 1 is followed by the apply button, after which all four bars must hold
    // vmEverVisible, whatever is selected in the list.
    form->RGglob->Click(1);
    QTest::mouseClick(form->BApplicaGlob, Qt::LeftButton);
    for (TOzToolBar97* bar : bars)
        EXPECT_EQ(bar->VisibleMode(), TOzToolBar97::vmEverVisible);
}

} // namespace
} // namespace kq
