// The inserted-object dialog: the annotation stream and the window command,
// made and reopened on the example e-book.
#include "writer/dialogs/objects/TFcommenti.h"

#include "editor/qt/EditorPageViews.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/TDatiFinPanel.h"
#include "writer/dialogs/links/TWrapperPanel.h"
#include "convert/WrapperStream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace kq {
namespace {

// The recorder takes the place of real message boxes, so a message raised by the document is noted
// instead of waiting for someone to close it.
std::shared_ptr<DocumentServices> TFcommentiServices()
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::make_shared<MessageBoxRecorder>();
    InstallEditorPageViews(*services);
    return services;
}

// Copies the main content byte for byte, so a closing zero would show up in a comparison.
std::string text(const TXBKoggetto& o)
{
    const std::vector<std::uint8_t> bytes = o.ReadMainContent();
    return {bytes.begin(), bytes.end()};
}

struct Commenti : ::testing::Test {
    // A constructor cannot use ASSERT, so a failed load is recorded and the test body still runs.
    Commenti() { EXPECT_TRUE(doc.LoadFromFile(test::exampleBook())); }
    // With edit left null the dialog makes a new object. EditObject is a plain pointer: the caller
    // keeps the object and must let it outlive the dialog. The start page and the object are set
    // before show(), so the window opens with both known.
    std::unique_ptr<TFcommenti> Open(TFcommenti::Page page, TXBKoggetto* edit = nullptr)
    {
        CommentiHost host;
        host.document = &doc;
        // Page 1 of the example book is the page being edited; the window test resolves the new
        // link through the same page.
        host.currentText = [this] { return doc.GetObject(testoHtml, 1); };
        host.userName = "utente";
        auto dialog = std::make_unique<TFcommenti>(services, std::move(host), nullptr);
        dialog->SetStartPage(page);
        dialog->EditObject = edit;
        dialog->show();
        return dialog;
    }

    test::TempConfig config;
    TXBKset doc {TFcommentiServices()};
    test::ScriptedDialogServices services;
};

TEST_F(Commenti, RawHtmlIsEditedInTheWrapperPanelAndAnUneditedOneKeepsItsStream)
{
    auto dialog = Open(TFcommenti::kHtml);
    auto* panel = dialog->findChild<TWrapperPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->Modified());
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    // Ownership passes to the test, so the object can be changed and opened again in a second
    // dialog.
    std::unique_ptr<TXBKoggetto> made = dialog->TakeMadeObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->State(), 11); // raw HTML

    // Kept as the expected value: OK without an edit must leave the auxiliary content equal to it
    // byte for byte, not merely with the same text.
    const std::vector<std::uint8_t> stream = MakeWrapperStream("<b>ciao</b>");
    made->SetAuxContent(stream);
    auto again = Open(TFcommenti::kHtml, made.get());
    EXPECT_EQ(again->windowTitle(), QStringLiteral("Modifica Html/script"));
    EXPECT_EQ(again->findChild<TWrapperPanel*>()->Text(), "<b>ciao</b>");
    QTest::mouseClick(again->BOk, Qt::LeftButton);
    ASSERT_TRUE(made->AuxContent());
    EXPECT_EQ(*made->AuxContent(), stream);
}

TEST_F(Commenti, AnnotationIsStoredWithEntitiesAndShownAsTyped)
{
    auto dialog = Open(TFcommenti::kAnnotation);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Inserisci oggetto"));
    EXPECT_EQ(dialog->Eannot->text(), QStringLiteral("utente"));
    dialog->Eannot->setText(QStringLiteral("Anna"));
    dialog->MemoAnn->setPlainText(QStringLiteral("<b>A & B"));
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    std::unique_ptr<TXBKoggetto> made = dialog->TakeMadeObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Kind(), shortObj);
    EXPECT_EQ(made->State(), 10);
    // The author is the first line and the note follows, each closed by a carriage return and line
    // feed. The signs <, > and & are stored as entities, so typed markup stays text.
    EXPECT_EQ(text(*made), "Anna\r\n&lt;b&gt;A &amp; B\r\n");

    // The window page is asked for, but the object is an annotation and decides: its fields are
    // filled, the entities are turned back, the final line break is dropped and the window tab is
    // hidden.
    auto again = Open(TFcommenti::kWindow, made.get());
    EXPECT_EQ(again->windowTitle(), QStringLiteral("Modifica annotazioni"));
    EXPECT_EQ(again->Eannot->text(), QStringLiteral("Anna"));
    EXPECT_EQ(again->MemoAnn->toPlainText(), QStringLiteral("<b>A & B"));
    EXPECT_FALSE(again->PageControl1->isTabVisible(TFcommenti::kWindow));
}

TEST_F(Commenti, AnnotationReading)
{
    const std::string longAuthor(60, 'x');
    // The first line is the author if a line break ends it and it is not too long. Text without a
    // break is all note, and a first line of 60 characters stays in the note together with its
    // break. A lone carriage return also counts as a break, and entities are decoded in the author
    // as well.
    const struct {
        std::string stored;
        bool hasAuthor;
        std::string author;
        std::string note;
    } cases[] = {
        {"Anna\r\nnota", true, "Anna", "nota"},
        {"solo nota senza a capo", false, "", "solo nota senza a capo"},
        {longAuthor + "\r\nnota", false, "", longAuthor + "\r\nnota"},
        {"A &amp; B\rnota", true, "A & B", "nota"},
    };
    for (const auto& c : cases) {
        const TFcommenti::Annotation a = TFcommenti::ReadAnnotation(c.stored);
        EXPECT_EQ(a.hasAuthor, c.hasAuthor) << c.stored;
        EXPECT_EQ(a.author, c.author) << c.stored;
        EXPECT_EQ(a.note, c.note) << c.stored;
    }
}

TEST_F(Commenti, AnnotationWithoutAuthorKeepsTheUserAsAuthor)
{
    // This object is not registered in the document; the test owns it, and it is declared before
    // the dialog so that it is destroyed after it.
    auto note = std::make_unique<TXBKoggetto>(&doc);
    (void)note->SetType(shortObj);
    note->Clear();
    note->SetInUse();
    note->SetState(10);
    // With no line break in the content there is no author to read, so the field falls back to the
    // user name given by the host.
    note->SetMainContent(std::vector<std::uint8_t>{'s', 'o', 'l', 'o'});
    auto dialog = Open(TFcommenti::kAnnotation, note.get());
    EXPECT_EQ(dialog->Eannot->text(), QStringLiteral("utente"));
    EXPECT_EQ(dialog->MemoAnn->toPlainText(), QStringLiteral("solo"));
}

TEST_F(Commenti, ClosingTheMainWindowAsksForANameAndReopensChecked)
{
    auto dialog = Open(TFcommenti::kWindow);
    dialog->PCfinestra->setCurrentIndex(1);
    dialog->CBchiudi->setChecked(true);
    // Cancel in the name question goes back to the dialog, nothing made.
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    // No answer has been prepared yet, and the scripted services treat that as a cancelled
    // question.
    EXPECT_EQ(services.asked, 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->TakeMadeObject(), nullptr);
    // An empty answer asks again.
    services.texts = {QString(), QStringLiteral("aiuto")};
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    // The count goes on from 1: the empty answer is the second question and aiuto the third.
    EXPECT_EQ(services.asked, 3);
    EXPECT_FALSE(dialog->isVisible());
    std::unique_ptr<TXBKoggetto> made = dialog->TakeMadeObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->State(), 13);
    // The made object holds a reference and not the name itself. The name is in a separate
    // speclink object, found by resolving that reference through the page.
    TXBKoggetto* link = doc.GetObject(testoHtml, 1)->ResolveRef(made->Record().ShortObject().Value());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Kind(), speclink);
    EXPECT_EQ(link->State(), 2);
    EXPECT_EQ(std::as_const(*link).Record().view().i32(9), -2);
    EXPECT_EQ(link->Record().SpecialLink().WindowName(), "aiuto");

    // Reopened in the page that holds it.
    made->SetContainerPage(doc.GetObject(testoHtml, 1));
    // Here the annotation page is asked for, and again the object decides: the title, the tab, the
    // check box and the name all come from what was stored.
    auto again = Open(TFcommenti::kAnnotation, made.get());
    EXPECT_EQ(again->windowTitle(), QStringLiteral("Modifica Lancia Finestra"));
    EXPECT_EQ(again->PCfinestra->currentIndex(), 1);
    EXPECT_TRUE(again->CBchiudi->isChecked());
    EXPECT_EQ(again->EfinNome->currentText(), QStringLiteral("aiuto"));
}

} // namespace
} // namespace kq
