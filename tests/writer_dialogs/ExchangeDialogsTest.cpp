// The export and import dialogs, the HTML options and the HTML open choice
// on real widgets, over the example e-book and the real converters.
#include "convert/TXBKtoHtml.h"
#include "convert/TXBKtoTxt.h"
#include "convert/TXBKtortf.h"
#include "components/qt/TOzSpinEdit.h"
#include "convert/qt/ProcessProgramRunner.h"
#include "convert/qt/TXBKListHtmlToTx.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/OrderText.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKdocumentFile.h"
#include "model/u3UtilsOptions.h"
#include "tests/convert/HtmlTestSupport.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/FakeOffice.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/RewriteInPlace.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/exchange/TFScegliApriHtml.h"
#include "writer/dialogs/exchange/TFexp.h"
#include "writer/dialogs/exchange/TFimp.h"
#include "writer/dialogs/exchange/TFopzExp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kq {
namespace {

namespace fs = std::filesystem;

// The setting shared by the export and import tests: the example book, the three converters linked
// to it, and callbacks that record what a dialog shows. The order of the members matters, since
// they are built in that order: the output folder is derived from the configuration, the document
// takes the services, and the converters refer to the scripted message boxes.
struct Exchange {
    Exchange()
    {
        // The document already shares these services, so the recorder set here is in place before
        // the book is opened on the next line.
        services->messages = boxes;
        doc->SetXBKFileName(test::exampleBook());
        html.SetLinkedXBKset(doc.get());
        rtf.SetLinkedXBKset(doc.get());
        txt.SetLinkedXBKset(doc.get());
        fs::create_directories(out);
    }
    // The context holds bare pointers and callbacks that capture this object, so the Exchange has
    // to outlive each dialog made from it. A test may change its copy, for instance to add a
    // program runner, without touching the others.
    ExchangeContext context()
    {
        ExchangeContext c;
        c.document = doc.get();
        c.html = &html;
        c.rtf = &rtf;
        c.txt = &txt;
        c.documentFile = test::exampleBook();
        // Joining an empty name ends the path with a separator, the form in which the dialog shows
        // a folder. The folder is not made here; a test below checks that the dialog makes it.
        c.defaultFolder = config.folder() / "temp" / "";
        c.showPage = [this](int page) { shown.push_back(page); };
        c.mainPage = [] { return 0; };
        c.showReport = [this](const QString& text) { report = text; };
        return c;
    }
    // The object list may have empty or freed places, so its count is not the number of pages.
    // Exports that write one file per page are measured against this number.
    int livePages() const
    {
        int n = 0;
        for (int i = 0; i < doc->ObjectCount(testoHtml); ++i)
            if (const TXBKoggetto* p = doc->GetObject(testoHtml, i); p && !p->IsFree())
                ++n;
        return n;
    }
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& call : dialogs.boxes.calls())
            texts.push_back(call.text);
        return texts;
    }

    test::TempConfig config;
    // The document's messages go to this recorder, those of the dialogs and converters to the
    // scripted boxes. boxTexts reads only the latter.
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<DocumentServices> services = std::make_shared<DocumentServices>();
    std::unique_ptr<TXBKset> doc = std::make_unique<TXBKset>(services);
    test::ScriptedDialogServices dialogs;
    TXBKtoHtml html {dialogs.boxes};
    TXBKtortf rtf {dialogs.boxes};
    TXBKtoTxt txt {dialogs.boxes};
    fs::path out = config.folder() / "out";
    std::vector<int> shown;
    QString report;
};

// Counts the top rows that are fully ticked; a partly checked row adds nothing.
int checkedRows(const TFexp& form)
{
    int n = 0;
    for (int i = 0; i < form.XBKListHtmlToTx1->topLevelItemCount(); ++i)
        n += form.XBKListHtmlToTx1->topLevelItem(i)->checkState(0) == Qt::Checked;
    return n;
}

TEST(TFopzExp, FreshValuesCancelAndOk)
{
    Exchange t;
    // Set before the form is made, because the form takes its starting choice from the converter's
    // fields.
    t.html.ExpTipoExt = 0;
    {
        TFopzExp form(t.dialogs, t.html, "es");
        form.show();
        EXPECT_TRUE(form.CBmeta->isChecked());
        EXPECT_TRUE(form.CBkey->isChecked());
        EXPECT_TRUE(form.CBaltExp->isChecked());
        EXPECT_FALSE(form.CBdir->isChecked());
        EXPECT_FALSE(form.CBnomi->isChecked());
        EXPECT_FALSE(form.CBExpCompatibleOB->isChecked());
        EXPECT_TRUE(form.RGext0->isChecked());
        EXPECT_TRUE(form.Eimages->text().isEmpty());
        form.RGext1->setChecked(true);
        form.BAnnulla->click();
        EXPECT_EQ(form.result(), DialogBase::kResultCancel);
    }
    EXPECT_EQ(t.html.ExpTipoExt, 0);
    // An empty answer means nothing was ever stored: Cancel must leave both the converter and the
    // options alone.
    EXPECT_EQ(ReadSubOption(kHtmlExportSection, "expTipoExt"), "");

    TFopzExp form(t.dialogs, t.html, "es");
    form.show();
    form.RGext1->setChecked(true);
    form.CBdir->setChecked(true);
    form.Eimages->setText("img");
    form.BOk->click();
    EXPECT_EQ(form.result(), DialogBase::kResultOk);
    // Ok writes each choice twice: into the converter for the coming export, and into the options
    // for the next session. CBdir ends up in ExpSepImage, stored as 1.
    EXPECT_EQ(t.html.ExpTipoExt, 1);
    EXPECT_TRUE(t.html.ExpSepImage);
    EXPECT_EQ(t.html.ExpImages, "img");
    EXPECT_EQ(ReadSubOption(kHtmlExportSection, "expTipoExt"), "1");
    EXPECT_EQ(ReadSubOption(kHtmlExportSection, "expSepImage"), "1");
    EXPECT_EQ(ReadSubOption(kHtmlExportSection, "expImages"), "img");
}

TEST(TFScegliApriHtml, ChoicesWithAndWithoutSourceDocument)
{
    test::TempConfig config;
    test::ScriptedDialogServices dialogs;
    for (int item : {0, 1, 2}) {
        TFScegliApriHtml form(dialogs);
        form.show();
        EXPECT_TRUE(form.RGkind->isVisible());
        EXPECT_FALSE(form.RGxbk->isVisible());
        EXPECT_FALSE(form.BCerca->isVisible());
        form.RGkindItems->button(item)->setChecked(true);
        form.Button1->click();
        EXPECT_EQ(form.result(), DialogBase::kResultOk);
        // Without a source document the choice is the position of the button, 0 to 2.
        EXPECT_EQ(form.Choice, item);
    }
    EXPECT_TRUE(dialogs.boxes.calls().empty());

    // A marker naming a document that is gone: "Cerca..." shows; 3 and 4 ask first.
    const QString missing = QString::fromStdString((config.folder() / "via.xbk").string());
    TFScegliApriHtml form(dialogs);
    // Set between construction and show, so that the form knows of the marker when it decides
    // which group of choices to display.
    form.SourceDocument = missing;
    form.show();
    EXPECT_TRUE(form.RGxbk->isVisible());
    EXPECT_FALSE(form.RGkind->isVisible());
    EXPECT_TRUE(form.BCerca->isVisible());
    EXPECT_TRUE(form.Label1->text().contains("che Quorin non riesce a trovare"));
    form.RGxbkItems->button(0)->setChecked(true);
    // The answer is queued before the click, because the question is asked from inside the
    // button's handler. No must leave the dialog open with nothing chosen.
    dialogs.boxes.answer(kIdNo);
    form.Button1->click();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(dialogs.boxes.calls().size(), 1u);
    EXPECT_EQ(dialogs.boxes.calls()[0].text.rfind("L'ipertesto Quorin corrispondente", 0), 0u);
    for (int item : {2, 3}) {
        TFScegliApriHtml other(dialogs);
        other.SourceDocument = missing;
        other.show();
        other.RGxbkItems->button(item)->setChecked(true);
        other.Button1->click();
        EXPECT_EQ(other.result(), DialogBase::kResultOk);
        // The choices of this group continue after the three of the other one: button 2 gives 5
        // and button 3 gives 6.
        EXPECT_EQ(other.Choice, item + 3);
    }
    EXPECT_EQ(dialogs.boxes.calls().size(), 1u); // 5 and 6 never ask
}

TEST(TFexp, TargetsKindsAndFreshSettings)
{
    Exchange t;
    TFexp form(t.dialogs, t.context());
    EXPECT_EQ(form.CurrentKind(), kExpRtfOne);
    // An extension that no kind claims leaves the current kind as it was.
    form.SetTargetFile(t.out / "x.zzz");
    EXPECT_EQ(form.CurrentKind(), kExpRtfOne);
    EXPECT_EQ(form.CBformato->currentText(), "RTF (Word, Word Perfect, Publisher, ...): un solo file");
    form.SetTargetFile(t.out / "x.hhp");
    EXPECT_EQ(form.CurrentKind(), kExpHtmlHelp);
    form.SetTargetFile(t.out / "x.rtf");
    EXPECT_EQ(form.CurrentKind(), kExpRtfOne);
    // The target path is split in two: the name goes into one edit, the folder with its closing
    // slash into the other.
    EXPECT_EQ(form.Eprinc->text(), "x.rtf");
    EXPECT_EQ(form.Edit1->text(), QString::fromStdString(t.out.string()) + "/");
    // DOC kinds only with a working office suite.
    EXPECT_EQ(form.CBformato->count(), 6);

    // Kind 3 starts unchecked, the others checked with "Nessuna".
    for (int kind : {0, 3, 5}) {
        // The row is looked up by its data, because the kinds offered vary and a row's position
        // need not equal its kind number. Changing the row from code is not a user's choice, so
        // the click handler is called by hand afterwards.
        form.CBformato->setCurrentIndex(form.CBformato->findData(kind));
        form.CBformatoClick();
        if (kind == 3) {
            EXPECT_EQ(checkedRows(form), 0);
            EXPECT_EQ(form.BscegliTutte->text(), "Tutte");
        } else {
            EXPECT_EQ(checkedRows(form), form.XBKListHtmlToTx1->topLevelItemCount());
            EXPECT_EQ(form.BscegliTutte->text(), "Nessuna");
        }
    }
    // The loop ended on kind 5, so these are the fresh values of that kind, and the save further
    // down goes to the section exp\5.
    EXPECT_EQ(form.Elargh->text(), "210");
    EXPECT_EQ(form.Elungh->text(), "297");
    EXPECT_EQ(form.Etop->text(), "15");
    // Choosing a kind without stored settings replaces the folder of the earlier target with the
    // default one and creates it.
    EXPECT_EQ(form.Edit1->text(), QString::fromStdString(t.context().defaultFolder.string()));
    EXPECT_TRUE(fs::is_directory(t.context().defaultFolder));
    form.Elargh->setText("100");
    form.SaveKindSettings();
    EXPECT_EQ(ReadSubOption("exp\\5", "largh"), "100");
}

// The folder browsers' reload button shows a picture with the dialog's own
// name for it as the tip.
TEST(TFexp, TheBrowsersReloadButtonKeepsItsName)
{
    Exchange t;
    TFexp exp(t.dialogs, t.context());
    TFimp imp(t.dialogs, t.context());
    const std::pair<QToolButton*, const char*> cases[] = {{exp.ToolbarButton972, "Refresh"},
                                                          {imp.ToolbarButton972, "Reload"}};
    for (const auto& [button, name] : cases) {
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(name));
        // With only the picture on the button, the tip is the one place where its name can be
        // read.
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
    }
}

TEST(TFexp, HtmlExportOfTheExampleParses)
{
    Exchange t;
    TFexp form(t.dialogs, t.context());
    form.SetTargetFile(t.out / "esempio.htm");
    ASSERT_EQ(form.CurrentKind(), kExpHtml);
    form.show();
    form.Edit1->setText(QString::fromStdString(t.out.string()));
    // click() leaves the focus where it was, so it is moved to Ok first, as a real mouse press
    // would do.
    form.BOk->setFocus();
    form.BOk->click();
    EXPECT_EQ(form.result(), DialogBase::kResultOk);
    // The text after the check is only evaluated on failure, when there is at least one box; on
    // success the list is empty and front would have nothing to return.
    EXPECT_TRUE(t.dialogs.boxes.calls().empty()) << t.boxTexts().front();
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(t.out)) {
        if (entry.path().extension() != ".htm" && entry.path().extension() != ".html")
            continue;
        ++pages;
        test::ParsedHtml parsed(test::readText(entry.path()));
        EXPECT_TRUE(parsed.errors().empty()) << entry.path();
    }
    // At least as many, not exactly: the count takes in each HTML file in the folder, and the
    // export may write some that are not pages of the book.
    EXPECT_GE(pages, t.livePages());
    // The style sheet carries the converter's lower-case prefix, so its name is built from that
    // and not fixed here.
    EXPECT_TRUE(fs::exists(t.out / (t.html.LowerPrefix() + "_style.css")));
    EXPECT_TRUE(form.LabelStatus->text().startsWith("Export in corso, fase "));
}

// Another program rewrote the pictures' bytes of the open book in place,
// its time put back: the HTML export says so and names the pictures it
// left out, and leaves no empty file in their place.
TEST(TFexp, HtmlExportOfARewrittenBookNamesTheCauseAndLeavesNoEmptyFile)
{
    Exchange t;
    const fs::path book = t.config.folder() / "esempio.xbk";
    // The book is damaged below, so the test works on a copy and the shared example stays intact.
    fs::copy_file(test::exampleBook(), book);
    t.doc->SetXBKFileName(book);
    const auto* open = dynamic_cast<const XBKdocumentFile*>(t.doc->DocumentFile());
    ASSERT_NE(open, nullptr);
    // The fingerprint has to be complete before the bytes change; taken later, it could describe
    // the altered file and the change would go unnoticed.
    open->AwaitFingerprint();
    std::int64_t at = -1;
    // Looks for the first picture whose content still lies in the file and is longer than 20
    // bytes. Eight bytes are overwritten from offset 12, so they end at offset 20 and stay inside
    // the picture: for one at position 1000 these are bytes 1012 to 1019.
    t.doc->ForEachLive(immagine, [&](TXBKoggetto& o) {
        if (at < 0 && o.MainContentInFile() && o.GetMainBlob().size > 20)
            at = o.GetMainBlob().position + 12;
    });
    // Still -1 means that no picture qualified, and the test would then have nothing to damage.
    ASSERT_GE(at, 0);
    ASSERT_TRUE(test::RewriteInPlace(book, std::uint64_t(at), "ZZZZZZZZ"));

    TFexp form(t.dialogs, t.context());
    form.SetTargetFile(t.out / "esempio.htm");
    form.show();
    form.Edit1->setText(QString::fromStdString(t.out.string()));
    form.BOk->setFocus();
    form.BOk->click();
    for (const auto& entry : fs::directory_iterator(t.out))
        EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path();
    ASSERT_EQ(t.boxTexts().size(), 1u);
    const std::string told = t.boxTexts()[0];
    const std::string head = "Il file " + book.string()
                             + " \xC3\xA8 stato modificato da un altro programma dopo l'apertura: questi file "
                               "non sono stati esportati:\n";
    // This has to stop the test on a mismatch, because the code below cuts the message at the
    // length of this heading to reach the names.
    ASSERT_EQ(told.substr(0, head.size()), head) << told;
    std::istringstream names(told.substr(head.size()));
    int left = 0;
    // After the heading comes one file name per line. None of them may exist in the folder, and at
    // least one must be named.
    for (std::string name; std::getline(names, name); ++left)
        EXPECT_FALSE(fs::exists(t.out / name)) << name;
    EXPECT_GE(left, 1);
}

TEST(TFexp, FolderThatCannotBeMadeWritesNothing)
{
    Exchange t;
    // An ordinary file now stands where a folder is needed, so no folder can be created beneath
    // it.
    std::ofstream(t.out / "file") << "x";
    TFexp form(t.dialogs, t.context());
    form.SetTargetFile(t.out / "esempio.htm");
    const std::string folder = (t.out / "file" / "sub").string() + "/";
    EXPECT_FALSE(form.ExportHtml(folder, nullptr));
    ASSERT_EQ(t.dialogs.boxes.calls().size(), 1u);
    EXPECT_EQ(t.dialogs.boxes.calls()[0].text,
              "Errore nella creazione directory: \"" + folder + "\" controlla la linguetta \"path\".");
    // The one entry left is the file made above, so the export gave up before writing anything.
    EXPECT_EQ(std::distance(fs::directory_iterator(t.out), fs::directory_iterator()), 1);
}

TEST(TFexp, RtfPerPageTextAndWinHelp)
{
    Exchange t;
    TFexp form(t.dialogs, t.context());
    form.CBformato->setCurrentIndex(form.CBformato->findData(int(kExpRtfPerPage)));
    form.CBformatoClick();
    // The button toggles. This kind starts with no row ticked, so the press ticks them all; on a
    // kind whose rows are already ticked it would clear them.
    form.BscegliTutteClick();
    // The export function is called directly here, without the dialog's Ok, so the converter has
    // to be given its folder by hand.
    t.rtf.SetExportPath(t.out.string());
    const auto names = form.ExportRtfPerPage(form.RowsTaken());
    EXPECT_EQ(int(names.size()), t.livePages());
    // The search is pinned to position 0, so this asks whether the file begins with the RTF
    // header.
    for (const std::string& name : names)
        EXPECT_EQ(test::readText(t.out / name).rfind("{\\rtf1", 0), 0u) << name;

    // WinHelp with a compiler path that is not there.
    form.SetTargetFile(t.out / "esempio.rtf");
    // The extension .rtf by itself selects the single RTF file, so the WinHelp kind has to be
    // chosen after the target is set.
    form.CBformato->setCurrentIndex(form.CBformato->findData(int(kExpWinHelp)));
    form.CBformatoClick();
    form.Edit1->setText(QString::fromStdString(t.out.string()));
    form.CBhcp->setChecked(true);
    form.RBpath->setChecked(true);
    form.EhcpPath->setText(QString::fromStdString((t.out / "hcrtf.exe").string()));
    form.show();
    form.BOk->setFocus();
    form.BOk->click();
    // The help project is written even though the compiler is missing, so the user can still
    // compile it later.
    EXPECT_TRUE(fs::exists(t.out / "esempio.HPJ"));
    ASSERT_FALSE(t.dialogs.boxes.calls().empty());
    EXPECT_EQ(t.dialogs.boxes.calls().back().text, "File non trovato: " + (t.out / "hcrtf.exe").string());
}

// "DOC (Word): un file per ogni pagina" through the dialog's OK: every page
// becomes a DOC in the chosen folder, all converted by one office run.
TEST(TFexp, DocPerPageConvertsEveryPageInOneOfficeRun)
{
    Exchange t;
    test::FakeOffice office(true);
    ExchangeContext context = t.context();
    // Without this flag the DOC kinds are not offered, and findData would not find the row.
    context.wordAvailable = true;
    TFexp form(t.dialogs, context);
    form.CBformato->setCurrentIndex(form.CBformato->findData(int(kExpDocPerPage)));
    form.CBformatoClick();
    form.BscegliTutteClick();
    form.Edit1->setText(QString::fromStdString(t.out.string()));
    form.show();
    form.BOk->setFocus();
    form.BOk->click();
    int docs = 0;
    for (const auto& entry : fs::directory_iterator(t.out)) {
        // Every entry must be a DOC, which also proves that no intermediate RTF file stays behind
        // in the user's folder.
        ASSERT_EQ(entry.path().extension(), ".doc") << entry.path();
        EXPECT_EQ(test::readText(entry.path()).rfind("{\\rtf1", 0), 0u) << entry.path();
        ++docs;
    }
    EXPECT_EQ(docs, t.livePages());
    // Starting an office suite is slow, so all pages have to go through one call and not one call
    // each.
    EXPECT_EQ(office.calls(), 1);
    EXPECT_TRUE(t.boxTexts().empty());
}

// What chmls reads back from a compiled help file: its contents or its index.
std::string chmPart(const fs::path& chm, const char* command, const fs::path& into)
{
    QProcess chmls;
    chmls.start(QStringLiteral("chmls"), {QString::fromLatin1(command), QString::fromStdString(chm.string()),
                                          QString::fromStdString(into.string())});
    // A tool that cannot start or takes longer than a minute gives an empty text, as does a run
    // that leaves no file, so the caller fails on its search and does not hang.
    if (!chmls.waitForFinished(60000))
        return {};
    return fs::exists(into) ? test::readText(into) : std::string();
}

// The HTML Help export of the example, compiled by the help compiler the
// dialog starts: the project names the contents and index files as they are
// written, so both end up in the help file; a book without a reading order
// gets no contents file, and still compiles.
TEST(TFexp, HtmlHelpOfTheExampleCompilesWithItsContentsAndIndex)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"chmcmd", "chmls"}));
    for (const bool ordered : {false, true}) {
        SCOPED_TRACE(ordered);
        Exchange t;
        // The reading order is a root line at level 0 followed by one level 1 line for each live
        // page that is not a link to another document. It is built in both rounds but only stored
        // in the book in the ordered one.
        std::vector<OrderLine> order {{0, kOrderRootCode, "root"}};
        for (int i = 0; i < t.doc->ObjectCount(testoHtml); ++i)
            if (const TXBKoggetto* p = t.doc->GetObject(testoHtml, i); p && !p->IsFree() && !p->IsDocLink())
                order.push_back({1, p->GetRef(), "x"});
        if (ordered) {
            std::vector<std::uint8_t> bytes;
            // The lines are turned into the stored form and become the content of the book's page
            // order object, where the export looks for them.
            WriteOrderText(order, bytes);
            t.doc->GetPageOrderObject()->SetMainContent(std::move(bytes));
        }
        ExchangeContext context = t.context();
        // This runner starts real processes, which the compile step needs; the shared context
        // comes without one.
        context.runner = std::make_shared<ProcessProgramRunner>();
        TFexp form(t.dialogs, context);
        form.SetTargetFile(t.out / "esempio.hhp");
        ASSERT_EQ(form.CurrentKind(), kExpHtmlHelp);
        form.Edit1->setText(QString::fromStdString(t.out.string() + "/"));
        form.RBusaReg->setChecked(true);
        form.CBtitKey->setChecked(true);
        form.show();
        form.BOk->setFocus();
        form.BOk->click();
        EXPECT_TRUE(t.dialogs.boxes.calls().empty()) << t.boxTexts().front();

        const std::string project = test::readText(t.out / "esempio.hhp");
        // The contents file and its line in the project go together: a project naming a file that
        // was not written would not compile. The index is there in both rounds.
        EXPECT_EQ(fs::exists(t.out / "esempio.hhc"), ordered);
        EXPECT_EQ(project.find("Contents file=esempio.hhc\r\n") != std::string::npos, ordered) << project;
        EXPECT_NE(project.find("Index file=esempio.hhk\r\n"), std::string::npos) << project;
        EXPECT_TRUE(fs::exists(t.out / "esempio.hhk"));
        ASSERT_TRUE(fs::exists(t.out / "esempio.chm"));

        const std::string index = chmPart(t.out / "esempio.chm", "extractindex", t.out / "indice.txt");
        EXPECT_NE(index.find("Le immagini cliccabili"), std::string::npos) << index;
        const std::string contents = chmPart(t.out / "esempio.chm", "extracttoc", t.out / "contenuti.txt");
        if (ordered) {
            // Starts at 1 to skip the root line, whose code is not the reference of a page.
            for (std::size_t i = 1; i < order.size(); ++i) {
                // The contents write an apostrophe as its entity.
                std::string name = t.doc->ObjectByRef(order[i].code)->GetName();
                // The search goes on five characters further, past the entity just put in. In
                // "L'uso" the apostrophe at 1 becomes five characters, and the search resumes at
                // 6, on the u.
                for (std::size_t at = name.find('\''); at != std::string::npos; at = name.find('\'', at + 5))
                    name.replace(at, 1, "&#39;");
                EXPECT_NE(contents.find(name), std::string::npos) << name << "\n" << contents;
            }
        } else {
            EXPECT_EQ(contents.find("Le immagini cliccabili"), std::string::npos) << contents;
        }
    }
}

TEST(TFimp, RtfFilesBecomePagesAndTheFirstShows)
{
    Exchange t;
    // Starts from a new book, so that the pages counted below do not include those of the example.
    t.doc->New();
    // One extension is in capitals and one in small letters: both have to be accepted as RTF.
    const fs::path a = t.out / "Capitolo A.RTF";
    const fs::path b = t.out / "capitolo b.rtf";
    const char* head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\pard ";
    std::ofstream(a) << head << "Primo capitolo\\par}";
    std::ofstream(b) << head << "Secondo capitolo\\par}";
    // A new book may already have pages of its own, so the result is measured against this count
    // and not against zero.
    const int before = t.livePages();
    TFimp form(t.dialogs, t.context());
    form.AddFile(QString::fromStdString(a.string()));
    form.AddFile(QString::fromStdString(b.string()));
    EXPECT_EQ(form.ChosenFiles(), (QStringList {QString::fromStdString(a.string()), QString::fromStdString(b.string())}));
    EXPECT_EQ(form.CurrentKind(), kImpRtfPages);
    form.show();
    form.BOk->setFocus();
    form.BOk->click();
    EXPECT_EQ(form.result(), DialogBase::kResultOk);
    EXPECT_TRUE(t.dialogs.boxes.calls().empty()) << t.boxTexts().front();
    EXPECT_EQ(t.livePages(), before + 2);
    ASSERT_FALSE(t.shown.empty());
    // Imported pages come after the existing ones, and page numbers start at 0, so the first new
    // page has the old count as its number: with one page before, the imports are 1 and 2, and 1
    // is shown.
    EXPECT_EQ(t.shown.front(), before);
}

TEST(TFimp, ChoiceRulesListsDropsAndSettings)
{
    Exchange t;
    const fs::path html = t.out / "a.html";
    const fs::path htm = t.out / "a.htm";
    // This page links to b.htm, which gives the listing below something to find one level down.
    std::ofstream(html) << "<html><body><a href=\"b.htm\">b</a></body></html>";
    std::ofstream(htm) << "<html><body>a</body></html>";
    std::ofstream(t.out / "b.htm") << "<html><body>b</body></html>";
    {
        TFimp form(t.dialogs, t.context());
        form.show();
        // Nothing chosen, nothing selected: the dialog stays.
        form.Edit1->setText(QString::fromStdString((t.config.folder() / "none").string()));
        form.BOk->setFocus();
        form.BOk->click();
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(t.dialogs.boxes.calls().size(), 1u);
        EXPECT_EQ(t.dialogs.boxes.calls()[0].text, kChooseAFile);

        form.AddFile(QString::fromStdString(html.string()));
        form.AddFile(QString::fromStdString(htm.string()));
        // The same file a second time is ignored, while a.html and a.htm are two different files:
        // three calls, two entries.
        form.AddFile(QString::fromStdString(htm.string()));
        EXPECT_EQ(form.ChosenFiles().size(), 2);
        EXPECT_EQ(form.CurrentKind(), kImpHtml);

        form.Eroot->setText(QString::fromStdString(html.string()));
        // The list is made in slices while the dialog runs.
        const auto listed = [&form] {
            // The click only starts the listing, so events are pumped until it ends. The limit on
            // the rounds keeps a listing that never ends from hanging the test.
            form.BDetListaClick();
            for (int i = 0; i < 1000 && form.CrawlRunning(); ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            return form.LabNum->text();
        };
        form.ELivelli->setText("0");
        // With 0 levels only the root file itself is listed; with 2 the link is followed and b.htm
        // makes it two.
        EXPECT_EQ(listed(), "(1)");
        form.ELivelli->setText("2");
        EXPECT_EQ(listed(), "(2)");

        // The import dialog keeps its settings on Cancel too, unlike the HTML options, where
        // Cancel stores nothing.
        form.CBsummary->setChecked(true);
        form.BAnnulla->click();
    }
    EXPECT_EQ(ReadSubOption("imp\\0", "summary"), "1");

    TFimp form(t.dialogs, t.context());
    // A dropped HTML file is not taken while the kind is RTF pages, and does not change the kind.
    // AddFile with the same file does switch it, as seen above.
    form.DropFiles({QString::fromStdString(html.string())});
    EXPECT_TRUE(form.ChosenFiles().isEmpty());
    EXPECT_EQ(form.CurrentKind(), kImpRtfPages);

    // The number in each line picks its heading: 0 for pages, 1 for keywords, 2 for links that
    // were not imported. A heading with no lines gets "nessuna", as the links do here until the
    // third line is added.
    std::vector<RtfImportReportLine> report {{"Pagina uno", 0}, {"chiave", 1}};
    EXPECT_EQ(WinHelpReportText(report), "  Pagine importate:\nPagina uno\n  Parole chiave importate:\nchiave\n"
                                         "  Collegamenti non importati:\nnessuna");
    report.push_back({"link", 2});
    EXPECT_TRUE(WinHelpReportText(report).endsWith("  Collegamenti non importati:\nlink"));
}

} // namespace
} // namespace kq
