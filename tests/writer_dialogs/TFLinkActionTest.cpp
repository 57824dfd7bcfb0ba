// The special-link dialog on its own: a failure while making the link is
// shown and leaves the document as it was; the close-window names.
#include "writer/dialogs/links/TFLinkAction.h"

#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectRecordEmbeddedKinds.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "tests/support/DialogShot.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/support/FileText.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kq {
namespace {

// Runs the special-link dialog on shown documents and reads close-window names straight from a
// document's stored links. The dialog tests block in exec, so their steps are queued on a zero
// timer beforehand and run inside the dialog's own event loop. The host struct carries the
// document, the editor set and the text box into the dialog, and its pick callback is where the
// failure is thrown. The helper registers finished link objects for the names test, which opens no
// dialog.
TXBKoggetto* specialLink(TXBKset& doc, std::uint8_t action, std::uint8_t style, const std::string& name)
{
    auto made = std::make_unique<TXBKoggetto>(&doc);
    (void)made->SetType(speclink);
    made->Clear();
    made->SetInUse();
    made->SetState(action);
    made->Record().SpecialLink().SetTargetMode(style);
    made->Record().SpecialLink().SetWindowName(name);
    return TXBKoggetto::Register(std::move(made));
}

TEST(SpecialLinkEditor, AFailureWhileLinkingIsShownAndLeavesTheDocument)
{
    test::TempFolder folder;
    views::ShownDocument d(3);
    d.set.SetMainPageNumber(1);
    views::pump();
    const auto file = folder.path() / "libro.xbk";
    ASSERT_TRUE(d.doc.SaveToFile(file));
    // Two saves of the unchanged document are kept, so that bytes differing between them can be
    // told from bytes the dialog changed.
    const std::string before = kq::test::readFile(file);
    // Two saves of the same document differ only where the header keeps its
    // save stamp.
    ASSERT_TRUE(d.doc.SaveToFile(file));
    const std::string again = kq::test::readFile(file);
    // The masking loop below indexes all three strings by the same position, so equal sizes are
    // asserted before it runs.
    ASSERT_EQ(again.size(), before.size());
    // Saving shows the page afresh, with text boxes of its own: the box is
    // taken after.
    views::pump();
    TXBKbox* box = d.box();
    ASSERT_NE(box, nullptr);
    TXBKPos end = box->TextStartPos();
    end.character += 6;
    // The dialog works on a selection: here the first six characters, from the text start to that
    // position plus 6.
    box->SetSelection(box->TextStartPos(), end);
    d.set.DoEditStart(box);

    test::ScriptedDialogServices services;
    SpecialLinkHost host;
    host.document = &d.doc;
    host.editor = &d.set;
    host.control = box;
    int picks = 0;
    // The count goes up before the throw, so picks shows that the failure came from here and that
    // OK did not try twice.
    host.pickTarget = [&](std::uint8_t, TXBKoggetto*, std::int32_t&, TXBKoggetto*&) -> bool {
        ++picks;
        throw std::runtime_error("Guasto durante il collegamento");
    };
    TFLinkAction dialog(services, host);
    QTimer::singleShot(0, &dialog, [&] {
        dialog.PageControl1->setCurrentWidget(dialog.TSnormal);
        dialog.BOk->click();
    });
    EXPECT_EQ(dialog.exec(), DialogBase::kResultCancel);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(services.boxes.texts(), (std::vector<std::string> {"Guasto durante il collegamento"}));
    EXPECT_EQ(box->GetTextAttributes()->GetLink(), nullptr);
    int links = 0;
    d.doc.ForEachLive(speclink, [&](TXBKoggetto&) { ++links; });
    EXPECT_EQ(links, 0);
    ASSERT_TRUE(d.doc.SaveToFile(file));
    std::string after = kq::test::readFile(file);
    ASSERT_EQ(after.size(), before.size());
    // Where the two early saves disagree, the later one is overwritten from the first. If byte 12
    // differs between before and again, after[12] takes before[12]; any difference left over comes
    // from the dialog.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != again[i])
            after[i] = before[i];
    EXPECT_EQ(after, before);
}

// "(scegli una linguetta:)" stays on one line at the dialog's own size.
TEST(SpecialLinkEditor, TheTabNoteKeepsOneLine)
{
    views::ShownDocument d(3);
    d.set.SetMainPageNumber(1);
    views::pump();
    test::ScriptedDialogServices services;
    SpecialLinkHost host;
    host.document = &d.doc;
    host.editor = &d.set;
    host.control = d.box();
    TFLinkAction dialog(services, host);
    // Stays 0 when the label is not found, so a missing label fails the test too. The division
    // drops the remainder: a height of 20 with a spacing of 16 gives 1 line, 32 gives 2.
    int lines = 0;
    QTimer::singleShot(0, &dialog, [&] {
        test::SaveDialogShot(dialog, QStringLiteral("collegamenti_speciali"));
        auto* note = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
        if (note)
            lines = note->height() / note->fontMetrics().lineSpacing();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(lines, 1);
}

// Only action 1 with style 2 or 4 and a name that isn't empty counts. That drops "cornice" (style
// 1), "chiusa" (action 2) and the empty name, and the two "alfa" links give one entry ahead of
// "zeta".
TEST(SpecialLinkEditor, CloseWindowNamesAreSortedWithoutDuplicates)
{
    views::ShownDocument d(1);
    specialLink(d.doc, 1, 2, "zeta");
    specialLink(d.doc, 1, 4, "alfa");
    specialLink(d.doc, 1, 2, "alfa");
    specialLink(d.doc, 1, 1, "cornice");
    specialLink(d.doc, 2, 2, "chiusa");
    specialLink(d.doc, 1, 2, "");
    EXPECT_EQ(TFLinkAction::WindowNames(d.doc), (std::vector<std::string> {"alfa", "zeta"}));
}

} // namespace
} // namespace kq
