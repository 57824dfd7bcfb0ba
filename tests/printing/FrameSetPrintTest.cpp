/*
 * Prints pages of a two-page document to a PDF file and checks the result and what the document
 * keeps. The fixture links the frame set to a FrameSetPagePrinter whose printer dialog is a
 * double, so a test decides the answer and can see whether it was asked. DocumentState is taken
 * before and after printing to show that pages, stored objects, undo steps and the modified flag
 * stay the same.
 */
#include "tests/views/ViewsTestSupport.h"

#include "components/qt/TPageSetupDialog.h"
#include "editor/DocumentUndo.h"
#include "editor/qt/TXBKbox.h"
#include "printing/FrameSetPagePrinter.h"
#include "tests/support/TempConfig.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

// Answers the printer dialog as told and records that it was asked.
class PrinterDialogDouble : public PrinterDialog {
public:
    bool Execute(QPrinter&) override
    {
        log.push_back("dialog");
        return answer;
    }
    bool answer = true;
    // The onclick test writes its link event here too, so that one list gives the order of both.
    std::vector<std::string> log;
};

// What printing must leave alone.
struct DocumentState {
    int livePages;
    std::int32_t slotCount;
    std::size_t undoDepth;
    bool modified;
    // Defaulted, so a field added to the struct joins the before and after comparison by itself.
    bool operator==(const DocumentState&) const = default;
};

class FrameSetPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        addPage(d.doc, pageMarkup("alfa beta gamma"));
        addPage(d.doc, pageMarkup("seconda pagina"));
        d.set.SetPagePrinter(&printer);
        d.set.SetMainPageNumber(0);
        // PDF output lets the tests run where no printer is installed.
        setup.Printer().setOutputFormat(QPrinter::PdfFormat);
        setup.Printer().setOutputFileName(QString::fromStdString(pdfPath()));
    }

    std::string pdfPath() const { return (config.folder() / "pagina.pdf").string(); }

    DocumentState state()
    {
        return {d.pageCount(), d.doc.ObjectCount(testoHtml), DocumentUndo::Of(d.doc).List().Count(), d.set.Modified()};
    }

    // Pages of a PDF Qt wrote.
    static int pdfPages(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith("%PDF"))
            return -1;
        // Counts page objects but not the /Pages node that groups them: the lookahead turns away
        // an s or another word character after /Page. The result -1 marks a file that is absent or
        // no PDF, apart from one with no pages.
        return int(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
    }

    // Members are built in this order and depend on it: setup needs the boxes of d, and printer
    // takes setup and dialog by reference.
    test::TempConfig config;
    ShownDocument d;
    TPageSetupDialog setup {*d.boxes};
    PrinterDialogDouble dialog;
    FrameSetPagePrinter printer {setup, dialog};
};

TEST_F(FrameSetPrint, PrintsOnePageAndLeavesTheDocumentAsItWas)
{
    // An edited page prints from a private copy: the edit first.
    TXBKbox* box = d.box();
    ASSERT_NE(box, nullptr);
    TXBKPos a, b;
    a.character = 5;
    b.character = 10;
    box->SetSelection(a, b);
    // The set is told of the selection before Cut, which is called on the set and not on the box.
    d.set.SelectionChanged(box);
    d.set.Cut();
    // Taken after the cut, so the undo step and the modified flag it leaves must outlive the
    // printing.
    const DocumentState before = state();

    d.set.PrintPage(true);
    EXPECT_EQ(dialog.log.size(), 1u);
    EXPECT_EQ(pdfPages(pdfPath()), 1);
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(d.boxes->calls().empty()) << d.boxes->texts().front();

    // An unchanged page prints from the document as stored, without asking.
    d.set.SetMainPageNumber(1);
    // Removes the first print's file, so the page counted below must come from the second.
    std::filesystem::remove(pdfPath());
    const DocumentState shown = state();
    d.set.PrintPage(false);
    // Still 1: the count is the one left by the first print.
    EXPECT_EQ(dialog.log.size(), 1u);
    EXPECT_EQ(pdfPages(pdfPath()), 1);
    EXPECT_EQ(state(), shown);
}

TEST_F(FrameSetPrint, ACancelledDialogPrintsNothing)
{
    dialog.answer = false;
    const DocumentState before = state();
    d.set.PrintPage(true);
    EXPECT_EQ(dialog.log.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(pdfPath()));
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(d.boxes->calls().empty());
}

TEST_F(FrameSetPrint, APrinterThatCannotStartIsTold)
{
    // The folder "manca" is not created, so the PDF cannot be opened and the print fails at its
    // start.
    setup.Printer().setOutputFileName(QString::fromStdString((config.folder() / "manca" / "pagina.pdf").string()));
    d.set.PrintPage(true);
    ASSERT_EQ(d.boxes->calls().size(), 1u);
    EXPECT_EQ(d.boxes->texts().front(), NoPrinterMessage() + " (Impossibile avviare la stampa.)");
}

TEST_F(FrameSetPrint, WithoutAPrinterNothingHappens)
{
    d.set.SetPagePrinter(nullptr);
    d.set.PrintPage(true);
    EXPECT_TRUE(dialog.log.empty());
    EXPECT_FALSE(std::filesystem::exists(pdfPath()));
}

TEST_F(FrameSetPrint, OnclickPrintPrintsTheShownPageBeforeTheLinkEvent)
{
    TXBKoggetto* target = d.doc.GetObject(testoHtml, 1);
    target->SetHtmlAttr("onclick", "PRINT(1)");
    // Noted in the dialog's own log, so the check below can see that printing came first.
    QObject::connect(&d.set, &TXBKCustomFrameSet::OnDoLink, &d.set,
                     [&](QObject*, TXBKoggetto*) { dialog.log.push_back("link"); });
    d.set.PostLink(d.box(), target);
    // The link is posted, not run at once, so the queue has to be worked off before the checks.
    pump();
    EXPECT_EQ(dialog.log, std::vector<std::string>({"dialog", "link"}));
    EXPECT_EQ(pdfPages(pdfPath()), 1);
}

} // namespace
