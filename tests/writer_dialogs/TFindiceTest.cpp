// The index dialog: the flat list in the order the user sorted it, only the
// selected pages when asked, the reading order with its chapters, and the
// link mode and frame name it hands on.
#include "writer/dialogs/pages/TFindice.h"

#include "model/ObjectRecord.h"
#include "model/qt/TXBKListView.h"
#include "model/qt/TXBKorderedTree.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/dialogs/base/RadioGroup.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// Opens the index dialog over a document of four titled pages and reads the entries it hands on at
// OK. open() makes a new dialog over the same document, and ok() presses the button and lets
// pending events run. texts() then turns the entries into short strings, so that a whole result
// can be compared at once. The tests go through the sorted flat list, the selection, the reading
// order with its chapters, and Cancel.
struct IndexDialog : ::testing::Test {
    IndexDialog() : d(4)
    {
        // Deliberately not in alphabetical order, so that a sorted result cannot be confused with
        // the document's order.
        const char* names[] = {"Copertina", "Zeta", "Alfa", "Mezzo"};
        for (int i = 0; i < 4; ++i)
            page(i)->Record().Page().SetTitle(names[i]);
    }
    TXBKoggetto* page(int i) { return d.doc.GetObject(testoHtml, i); }
    TFindice& open()
    {
        dialog = std::make_unique<TFindice>(services, d.doc);
        dialog->resize(500, 400);
        dialog->show();
        pump();
        return *dialog;
    }
    void ok()
    {
        dialog->BOk->click();
        pump();
    }
    // For a page, keeps the entry's text up to the first dot and adds the page's name, as in
    // "2.Alfa". Without a dot, npos + 1 wraps to 0 and the name stands alone. Chapters have no
    // object and keep their text.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const IndexEntry& e : dialog->Entries)
            out.push_back(e.object ? e.text.substr(0, e.text.find('.') + 1) + e.object->GetName() : e.text);
        return out;
    }
    void clickHeader(int column)
    {
        // The click goes 5 pixels inside the section's left edge, and the position is given in
        // viewport coordinates. The dialog must be shown first, so that the header has its layout.
        QHeaderView* header = dialog->XBKListViewPag->ReportView().header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }

    test::TempConfig config;
    ShownDocument d;
    test::ScriptedDialogServices services;
    std::unique_ptr<TFindice> dialog;
};

TEST_F(IndexDialog, TheFlatListFollowsTheUsersSortAndTheSelection)
{
    open();
    EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->TSlineare);
    EXPECT_FALSE(dialog->PageControl1->isTabVisible(dialog->PageControl1->indexOf(dialog->TSgerarchico)));
    EXPECT_EQ(dialog->RGcoll->ItemIndex(), 1);
    clickHeader(0);
    ok();
    EXPECT_EQ(texts(), (std::vector<std::string>{"1.Alfa", "1.Copertina", "1.Mezzo", "1.Zeta"}));

    open();
    dialog->CBsel->setChecked(true);
    // Cleared so that the result does not depend on what the dialog selects at the start.
    dialog->XBKListViewPag->ReportView().clearSelection();
    ok();
    EXPECT_TRUE(dialog->Entries.empty()) << "nothing selected, nothing listed";

    open();
    // Sorted before selecting, because the row numbers below count in the sorted list: 0 is Alfa
    // and 3 is Zeta.
    clickHeader(0);
    dialog->CBsel->setChecked(true);
    dialog->XBKListViewPag->ReportView().clearSelection();
    QItemSelectionModel& selection = *dialog->XBKListViewPag->ReportView().selectionModel();
    // Selected from the bottom up, yet Alfa comes out first: the entries follow the list, not the
    // order of the clicks.
    for (int row : {3, 0})
        selection.select(dialog->XBKListViewPag->Model().index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ok();
    EXPECT_EQ(texts(), (std::vector<std::string>{"1.Alfa", "1.Zeta"}));
}

TEST_F(IndexDialog, TheReadingOrderGivesChaptersWithoutPagesAtTheirLevels)
{
    // In each line the number after "a" is the level, then come a reference and a text. The root
    // at level 0 gives no entry, and -3 marks a chapter, which uses its text. Pages use their own
    // name, so "x" never shows. Pages 2 and 1 become "2.Alfa" and "2.Zeta", page 3 becomes
    // "1.Mezzo", and page 0 is not listed, so it is missing from the result.
    const std::string order = "a0,-2,d\r\na1,-3,Capitolo\r\na2," + std::to_string(page(2)->GetRef()) + ",x\r\na2,"
                            + std::to_string(page(1)->GetRef()) + ",x\r\na1," + std::to_string(page(3)->GetRef())
                            + ",x\r\n";
    d.doc.GetPageOrderObject()->SetMainContent(std::vector<std::uint8_t>(order.begin(), order.end()));
    // Reset after the setup, so the check below shows that opening the dialog does not mark the
    // document as changed.
    d.doc.SetModified(false);
    open();
    EXPECT_FALSE(d.doc.Modified());
    EXPECT_TRUE(dialog->XBKorderedTree1->ReadOnly());
    EXPECT_TRUE(dialog->XBKorderedTree1->isExpanded(dialog->XBKorderedTree1->model()->index(0, 0)));
    EXPECT_EQ(dialog->XBKorderedTree1->currentIndex(), dialog->XBKorderedTree1->model()->index(0, 0));
    dialog->PageControl1->setCurrentWidget(dialog->TSpredef);
    dialog->RGcoll->Click(2);
    dialog->Eframe->setText(QStringLiteral("destra è"));
    ok();
    EXPECT_EQ(texts(), (std::vector<std::string>{"1.Capitolo", "2.Alfa", "2.Zeta", "1.Mezzo"}));
    EXPECT_EQ(dialog->Entries[0].object, nullptr);
    EXPECT_EQ(dialog->LinkMode(), IndexLinkMode::NamedFrame);
    // The name is handed on with one byte per character: "è" is E8 here, not the two bytes C3 A8
    // of UTF-8.
    EXPECT_EQ(dialog->FrameName(), "destra \xE8");
    // The mode is read from the radio group at the time of the call, so it still changes after OK.
    dialog->RGcoll->Click(0);
    EXPECT_EQ(dialog->LinkMode(), IndexLinkMode::Direct);
}

TEST_F(IndexDialog, CancelHandsNothingOn)
{
    open();
    dialog->BAnnulla->click();
    pump();
    EXPECT_EQ(dialog->result(), DialogBase::kResultCancel);
    EXPECT_TRUE(dialog->Entries.empty());
}

} // namespace
