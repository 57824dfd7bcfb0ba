// The frame-set properties on the example e-book: the layout editor shows the
// page's layout, the panel edits the selected frame, layouts come from .frm
// files and other pages, and OK leaves exactly one frame map per page.
#include "writer/dialogs/pages/TFpropCorn.h"

#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TTigerSplit.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/FrameLayoutFile.h"
#include "model/FrameLayoutStream.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/SafeFileWriter.h"
#include "tests/support/DialogShot.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/options/WriterSettings.h"
#include "writer/dialogs/base/RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

namespace kq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int kTwoFramesPage = 10; // "Due cornici": "Sopra" shows page 2, "Sotto" page 3

// Handling one batch of events can queue more, such as layout work after a show, so one pass may
// leave widgets unsettled. Three passes are a fixed number, not a wait until the queue is empty.
void pumpThrice()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Starts from the default record with no children, so a caller sets just what differs. Frames that
// only hold others are given page -1 by the callers.
FrameNode frame(std::uint8_t kind, const char* name, std::int32_t page)
{
    FrameNode node{FrameRecord::Defaults(0), {}};
    node.record.SetKind(kind);
    node.record.SetName(name);
    node.record.SetPageNumber(page);
    return node;
}

// Two frames one above the other showing pages top and rest.
FrameNode twoFrames(std::int32_t top, std::int32_t rest)
{
    FrameNode root = frame(kFrameLeft, "", -1);
    FrameNode upper = frame(kFrameTop, "Alto", top);
    upper.record.SetPercent(40);
    FrameNode lower = frame(kFrameRestBelow, "Basso", rest);
    lower.record.SetSizeKind(kFrameSizeRest);
    // The children are copied into the vector, so both records must be complete before this line.
    // Their order is the order the tests later read pages and names in.
    root.children = {upper, lower};
    return root;
}

// Binary mode keeps the bytes free of newline translation. An ofstream creates no folders, so the
// target folder must exist; for templates the fixture's constructor sees to that. The file is
// closed on return, before the next reader opens it.
void writeFileTFpropCorn(const fs::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened yields an empty vector rather than an error, so callers compare the
// size or the content.
Bytes readFileTFpropCorn(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Each test gets a freshly loaded example book, an editor showing one of its pages and an empty
// template folder. Tests choose the page with show(), create the dialog with open(), act on it
// through click() and the buttons, and commit with ok(). The dialog edits its own frames; the
// document and the editor are checked after OK.
struct Frames : ::testing::Test {
    Frames()
    {
        // Messages raised through the document services land here, while the dialog services keep
        // a recorder of their own in dialogs.boxes. A test has to look at the recorder that
        // matches the path it exercises.
        services->messages = boxes;
        InstallEditorPageViews(*services);
        // A fatal ASSERT cannot be used in a constructor, because it returns from the function, so
        // a failed load is reported and the setup goes on.
        EXPECT_TRUE(doc->LoadFromFile(test::exampleBook()));
        fs::create_directories(templates);
        editor = std::make_unique<TInsiemeCornici>();
        editor->SetSaveOnExit(true);
        editor->resize(600, 400);
        editor->SetLinkedXBKset(doc.get());
        editor->show();
        show(kTwoFramesPage);
    }
    ~Frames() override
    {
        // The form was built on the editor and on dialogs, so it must go while both are alive. The
        // editor follows while the document it is linked to still exists.
        form.reset();
        editor.reset();
    }
    void show(int page)
    {
        editor->SetMainPageNumber(page);
        pumpThrice();
    }
    // Replaces any earlier dialog, so a reference returned by a previous open(), and frames taken
    // from it, dangle afterwards. Pick the page with show() first, since the dialog takes its
    // layout from the editor.
    TFpropCorn& open(int tab = TFpropCorn::kTabFrames)
    {
        // Destroying the old form here, not in the assignment below, keeps two dialogs from
        // existing on the same editor at once.
        form.reset();
        form = std::make_unique<TFpropCorn>(dialogs, *editor, templates);
        // Has to be set before show() for the dialog to come up on the requested tab.
        form->StartTab = tab;
        form->show();
        pumpThrice();
        return *form;
    }
    // The root in the dialog's own layout editor, not the one in editor. It needs an open form,
    // and is fetched anew at each use because loading or copying a layout can change the frames.
    TXBKFrame* root() const { return form->InsiemeCorniciFrame->RootFrame(); }
    void click(TXBKFrame* f)
    {
        form->InsiemeCorniciFrame->ClickFrame(f);
        pumpThrice();
    }
    // The form object outlives the click and stays until the next open(), so its result can still
    // be read here.
    bool ok()
    {
        form->BOk->click();
        pumpThrice();
        return form->result() == DialogBase::kResultOk;
    }
    void selectTemplate(const char* name)
    {
        TOzFileListView& files = *form->Templates->OzFileListView1;
        for (std::size_t row = 0; row < files.Entries().size(); ++row)
            if (files.Entries()[row].caption == QString::fromLatin1(name))
                files.SelectRow(int(row));
        // If no caption matched, the selection was left as it was, and this comparison reports it.
        // A failing ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(form->Templates->SelectedFile(), QString::fromStdString((templates / name).string()));
    }
    // Reads the document, so edits in the dialog show up here only after OK. The value is an index
    // among the mappaFrame objects, or -1 for a page without a map.
    std::int32_t frameMapOf(int page) const
    {
        return doc->GetObject(testoHtml, page)->Record().Page().FrameLayout();
    }
    // Freed slots are not counted. Set beside ObjectCount, this tells a reused slot from an added
    // one: reuse leaves ObjectCount unchanged.
    int liveMaps() const
    {
        int n = 0;
        doc->ForEachLive(mappaFrame, [&](TXBKoggetto&) { ++n; });
        return n;
    }
    // Looks at the root's direct children only, in order. That is enough for the two-frame layouts
    // used here; frames nested deeper would be missed.
    std::vector<std::int32_t> leafPages() const
    {
        std::vector<std::int32_t> pages;
        for (TXBKFrame* child : root()->Children())
            pages.push_back(child->Record().PageNumber());
        return pages;
    }

    // Members are initialized in declaration order: templates needs config, and doc needs
    // services. Moving them breaks the initializers.
    test::TempConfig config;
    fs::path templates = config.folder() / "ModelliCornici";
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<DocumentServices> services = std::make_shared<DocumentServices>();
    std::unique_ptr<TXBKset> doc = std::make_unique<TXBKset>(services);
    std::unique_ptr<TInsiemeCornici> editor;
    test::ScriptedDialogServices dialogs;
    std::unique_ptr<TFpropCorn> form;
};

TEST_F(Frames, ShowsThePageLayoutAndThePanelEditsTheSelectedFrame)
{
    TFpropCorn& f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Proprietà insieme cornici"));
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TScornici);
    ASSERT_EQ(root()->Children().size(), 2u);
    EXPECT_EQ(leafPages(), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(root()->Children()[0]->Record().Name(), "Sopra");
    // No frame selected: the frame's own controls are hidden.
    EXPECT_TRUE(f.RGnuova->isHidden());
    EXPECT_FALSE(f.CBborder->isEnabled());

    // A leaf below the root: every control, its page chosen among existing ones.
    TXBKFrame* upper = root()->Children()[0];
    click(upper);
    EXPECT_TRUE(f.PanelPropFr->isEnabled());
    EXPECT_FALSE(f.RGnuova->isHidden());
    EXPECT_EQ(f.RGnuova->ItemIndex(), TFpropCorn::kExistingPage);
    EXPECT_EQ(f.InsiemeCornici1->MainPageNumber(), 2);
    EXPECT_EQ(f.EnomeCor->text(), QStringLiteral("Sopra"));
    EXPECT_EQ(f.RGdim->ItemIndex(), int(kFrameSizePercent));
    EXPECT_EQ(f.EditPerc->Value(), 30);
    EXPECT_EQ(f.EditPerc->MaxValue(), 100);

    // The name keeps 19 characters.
    f.EnomeCor->setText(QStringLiteral("Venticinque caratteri!!!!"));
    // QLineEdit::setText does not emit textEdited, which Qt keeps for changes made by the user, so
    // typing is imitated by emitting it.
    emit f.EnomeCor->textEdited(f.EnomeCor->text());
    // The text has 25 characters; the first 19 end after "caratte", so "ri!!!!" is dropped.
    EXPECT_EQ(upper->Record().Name(), "Venticinque caratte");

    // "fissa" takes up to 10000 pixels, "percentuale" up to 100.
    f.RGdim->Click(kFrameSizePixels);
    EXPECT_EQ(f.EditPerc->MaxValue(), 10000);
    EXPECT_EQ(upper->Record().SizeKind(), kFrameSizePixels);
    // 150 fits only because the switch to pixels has already raised the limit from 100 to 10000.
    f.EditPerc->SetValue(150);
    emit f.EditPerc->OnReturn();
    EXPECT_EQ(upper->Record().Pixels(), 150);
    f.RGdim->Click(kFrameSizePercent);
    EXPECT_EQ(f.EditPerc->MaxValue(), 100);
    // Pixels and percent are kept apart: switching back brings the earlier 30, not 150 cut down to
    // 100.
    EXPECT_EQ(f.EditPerc->Value(), 30);

    // The bar width belongs to the parent; the check boxes to the frame.
    f.EditSpaz->SetValue(7);
    f.CBborder->click();
    EXPECT_EQ(root()->Record().BarWidth(), 7);
    // Compared with the box's state after the click, so the check holds whichever state the book's
    // frame started in.
    EXPECT_EQ(upper->Record().PageBorder(), f.CBborder->isChecked());

    // "master" shows the editor's page, "nuova" forgets the page.
    f.RGnuova->Click(TFpropCorn::kMasterPage);
    EXPECT_EQ(upper->Record().PageNumber(), kTwoFramesPage);
    EXPECT_EQ(f.InsiemeCornici1->MainPageNumber(), kTwoFramesPage);
    f.RGnuova->Click(TFpropCorn::kNewPage);
    EXPECT_EQ(upper->Record().PageNumber(), kNoFramePage);
    EXPECT_TRUE(f.PagePanel->isHidden());
    // A page chosen in the list is the frame's.
    f.RGnuova->Click(TFpropCorn::kExistingPage);
    f.PagePanel->ShowPage(5);
    EXPECT_EQ(upper->Record().PageNumber(), 5);
    EXPECT_EQ(f.RGnuova->ItemIndex(), TFpropCorn::kExistingPage);

    // "Undo" brings the editor's layout back.
    f.BriprisOrig->click();
    // This works because the editor has not been touched: name, size and page changes so far went
    // to the dialog's frames alone. The selection is dropped too, so the first frame is fetched
    // again instead of going through upper.
    EXPECT_EQ(leafPages(), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(root()->Children()[0]->Record().Name(), "Sopra");
    EXPECT_EQ(f.SelectedFrame(), nullptr);
    EXPECT_EQ(boxes->calls().size(), 0u);
}

TEST_F(Frames, UnsplitLayoutsSaveEmptyFilesAndOkLeavesAPageWithoutMapAlone)
{
    show(5);
    TFpropCorn& f = open();
    EXPECT_FALSE(root()->HasChildren());
    const fs::path empty = templates / "vuoto.frm";
    // The scripted answer to the file question must be queued before the click. It has no
    // extension, and the file is expected as vuoto.frm, so saving has to add it.
    dialogs.files.push_back(templates / "vuoto");
    f.BSalva->click();
    ASSERT_TRUE(fs::exists(empty));
    EXPECT_EQ(fs::file_size(empty), 0u);
    // Loading it changes nothing.
    f.PageControl1->setCurrentWidget(f.TSmodello);
    selectTemplate("vuoto.frm");
    // The zero-byte file counts as a valid unsplit layout: no message may appear, as the last
    // check of this test confirms.
    f.SpeedButton4->click();
    EXPECT_FALSE(root()->HasChildren());

    const int objects = doc->ObjectCount(mappaFrame);
    // Clears the flag so that the check after OK shows what OK itself did.
    doc->SetModified(false);
    EXPECT_TRUE(ok());
    EXPECT_EQ(doc->ObjectCount(mappaFrame), objects);
    EXPECT_EQ(frameMapOf(5), -1);
    EXPECT_FALSE(doc->Modified());
    EXPECT_EQ(boxes->calls().size(), 0u);
}

TEST_F(Frames, ASavedLayoutCopiedToAnotherPageRegistersOneMap)
{
    // Saved from the "Due cornici" page.
    TFpropCorn& saving = open();
    dialogs.files.push_back(templates / "due.frm");
    saving.BSalva->click();
    const Bytes saved = readFileTFpropCorn(templates / "due.frm");
    // The exact size also catches a file that was never written, since reading it gives an empty
    // vector.
    ASSERT_EQ(saved.size(), 182u);
    EXPECT_TRUE(ok());

    show(5);
    // Both counts are taken after the first OK, so the differences below come from the second
    // dialog alone.
    const int objects = doc->ObjectCount(mappaFrame);
    const int maps = liveMaps();
    TFpropCorn& f = open(TFpropCorn::kTabTemplates);
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TSmodello);
    EXPECT_EQ(f.Templates->OzFileListView1->Directory(), QString::fromStdString(templates.string()) + "/");
    selectTemplate("due.frm");
    // Selecting a row is enough for loading, but the preview is filled by the click, which is
    // raised by hand.
    f.Templates->OzFileListView1->OnClick();
    // The preview shows the template's frames without their pages.
    ASSERT_TRUE(f.InsiemeCorniciMod->RootFrame());
    EXPECT_EQ(f.InsiemeCorniciMod->RootFrame()->Children().size(), 2u);
    f.SpeedButton4->click();
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TScornici);
    // The saved frames showed pages 2 and 3; loaded as a template they bring their names and sizes
    // but no page.
    EXPECT_EQ(leafPages(), (std::vector<std::int32_t>{kNoFramePage, kNoFramePage}));
    EXPECT_TRUE(ok());

    EXPECT_EQ(liveMaps(), maps + 1);
    EXPECT_EQ(doc->ObjectCount(mappaFrame), objects + 1);
    const std::int32_t index = frameMapOf(5);
    ASSERT_GE(index, 0);
    TXBKoggetto* map = doc->GetObject(mappaFrame, index);
    ASSERT_TRUE(map && !map->IsFree());
    EXPECT_EQ(map->Set(), doc.get());
    const FrameNode layout = ReadFrameLayoutRecords(map->ReadMainContent(), map->Record().FrameLayout().ReaderParam());
    ASSERT_EQ(layout.children.size(), 2u);
    EXPECT_EQ(layout.children[0].record.Name(), "Sopra");
    // OK must also stamp the page as changed at the document's current save counter, not just
    // store the map index.
    EXPECT_EQ(doc->GetObject(testoHtml, 5)->Record().Page().ChangeStamp(), doc->SaveCounter());
    EXPECT_TRUE(doc->Modified());
    EXPECT_EQ(editor->MainPageNumber(), 5);
    EXPECT_TRUE(editor->RootFrame()->HasChildren());

    // Removing every split (the layout of an unsplit page copied) frees the map's slot.
    TFpropCorn& again = open(TFpropCorn::kTabCopy);
    ASSERT_TRUE(root()->HasChildren());
    again.CopyPanel->ShowPage(0);
    again.BCopia1->click();
    EXPECT_FALSE(root()->HasChildren());
    EXPECT_TRUE(ok());
    EXPECT_EQ(frameMapOf(5), -1);
    // The object stays at its index, marked free, so the slot can be looked up after the page has
    // let go of it.
    EXPECT_TRUE(doc->GetObject(mappaFrame, index)->IsFree());
    EXPECT_EQ(liveMaps(), maps);
}

TEST_F(Frames, ReplacingALayoutReusesTheSlotOfTheOldMap)
{
    const std::int32_t before = frameMapOf(kTwoFramesPage);
    const int objects = doc->ObjectCount(mappaFrame);
    const int maps = liveMaps();
    TFpropCorn& f = open();
    click(root()->Children()[1]);
    f.EnomeCor->setText(QStringLiteral("Giù"));
    emit f.EnomeCor->textEdited(f.EnomeCor->text());
    EXPECT_TRUE(ok());
    EXPECT_EQ(frameMapOf(kTwoFramesPage), before);
    EXPECT_EQ(doc->ObjectCount(mappaFrame), objects);
    EXPECT_EQ(liveMaps(), maps);
    const FrameNode layout = ReadFrameLayoutRecords(doc->GetObject(mappaFrame, before)->ReadMainContent(), 58);
    ASSERT_EQ(layout.children.size(), 2u);
    // The name is stored in a single-byte encoding, where "ù" is the byte F9, so the expected
    // value is written as bytes and not as UTF-8.
    EXPECT_EQ(layout.children[1].record.Name(), "Gi\xF9");
    // The editor shows the page again in the new layout.
    EXPECT_EQ(editor->MainPageNumber(), kTwoFramesPage);
    EXPECT_EQ(TXBKCustomFrameSet::FindFrameByName(editor.get(), "Gi\xF9"), editor->RootFrame()->Children()[1]);
}

TEST_F(Frames, CopyingOtherFramesMakesTheCopiedMasterShowThisPage)
{
    // Page 2 shows itself and page 3.
    auto made = doc->MakeObjectOfKind(mappaFrame);
    made->Clear();
    made->SetInUse();
    // The reader is handed this value to interpret the records, as ReadFrameLayoutRecords does
    // above, so it must match the record size that was written.
    made->Record().FrameLayout().SetReaderParam(std::int32_t(kFrameRecordSize));
    made->SetMainContent(WriteFrameLayoutRecords(twoFrames(2, 3)));
    // Register takes over the object, so made is empty afterwards and the index is read from the
    // returned object. The page refers to its map by that index.
    doc->GetObject(testoHtml, 2)->Record().Page().SetFrameLayout(TXBKoggetto::Register(std::move(made))->Index());

    show(5);
    TFpropCorn& f = open(TFpropCorn::kTabCopy);
    EXPECT_EQ(f.LabelNum->text(), QStringLiteral("(14)"));
    // Nothing is previewed until a page is chosen in the list.
    EXPECT_EQ(f.Preview->MainPageNumber(), -1);
    f.CopyPanel->ShowPage(2);
    ASSERT_EQ(f.Preview->MainPageNumber(), 2);
    f.BcopiaAncheInt->click();
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TScornici);
    // The copied frames showed 2 and 3. Page 2 was the copied page itself, so it becomes 5, the
    // page being edited; 3 is another page and stays.
    EXPECT_EQ(leafPages(), (std::vector<std::int32_t>{5, 3}));

    // "Copia layout" forgets the pages.
    f.PageControl1->setCurrentWidget(f.TScopia);
    f.CopyPanel->ShowPage(2);
    f.BCopia1->click();
    EXPECT_EQ(leafPages(), (std::vector<std::int32_t>{kNoFramePage, kNoFramePage}));
}

TEST_F(Frames, BadLayoutFilesAreRefusedAndTheLayoutStays)
{
    const Bytes good = WriteFrameLayoutStream(twoFrames(2, 3));
    Bytes magic = good;
    magic[0] = 0x35;
    Bytes partial(good.begin(), good.end() - 10);
    // Begins with a complete good layout followed by zeros up to 40 KB, so a reader that stops
    // after the last frame would wrongly accept it.
    Bytes big(40 * 1024, 0);
    std::copy(good.begin(), good.end(), big.begin());
    FrameNode fan = frame(kFrameLeft, "", -1);
    // With the root this makes kMaxFrameCount + 1 frames, one above the limit, while the depth
    // stays at two levels.
    for (int i = 0; i < kMaxFrameCount; ++i)
        fan.children.push_back(frame(kFrameTop, "f", -1));
    FrameNode deep = frame(kFrameLeft, "", -1);
    // Each round wraps the tree built so far in one more frame. Starting from a single level,
    // kMaxFrameDepth rounds give kMaxFrameDepth + 1 levels.
    for (int i = 0; i < kMaxFrameDepth; ++i) {
        FrameNode outer = frame(kFrameTop, "d", -1);
        outer.children.push_back(deep);
        deep = outer;
    }
    const std::pair<const char*, Bytes> cases[] = {
        {"magia.frm", magic},
        {"grande.frm", big},
        {"parziale.frm", partial},
        {"troppi.frm", WriteFrameLayoutStream(fan)},
        {"profondo.frm", WriteFrameLayoutStream(deep)},
    };
    for (const auto& [name, bytes] : cases)
        writeFileTFpropCorn(templates / name, bytes);

    TFpropCorn& f = open(TFpropCorn::kTabTemplates);
    // The serialized layout serves as a snapshot: comparing bytes notices a change in any stored
    // frame field, not only in the number of frames.
    const Bytes before = f.InsiemeCorniciFrame->SaveFramesToStream(0);
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Without this the messages of earlier files would add up and the count of one would fail
        // from the second file on.
        boxes->clear();
        selectTemplate(name);
        f.SpeedButton4->click();
        ASSERT_EQ(boxes->texts().size(), 1u);
        EXPECT_EQ(boxes->texts()[0], "Formato file errato!");
        EXPECT_EQ(f.InsiemeCorniciFrame->SaveFramesToStream(0), before);
    }
}

TEST_F(Frames, TheSaveFailureIsToldAndTheOldFileStays)
{
    // Pages 4 and 5 differ from the 2 and 3 of the dialog's layout, so an overwritten file could
    // not pass for the old one.
    const Bytes old = WriteFrameLayoutStream(twoFrames(4, 5));
    writeFileTFpropCorn(templates / "vecchio.frm", old);
    TFpropCorn& f = open();
    dialogs.files.push_back(templates / "vecchio.frm");
    {
        // A folder the user may not write to.
        SafeFileFaults faults;
        faults.failCreate = true;
        faults.createError = EACCES;
        // Lives only in this block, so the fault covers the click and not the checks after it.
        SafeFileFaultInjection inject(faults);
        f.BSalva->click();
    }
    // Told through the dialog's own message boxes.
    ASSERT_EQ(dialogs.boxes.texts().size(), 1u);
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(dialogs.boxes.texts()[0].rfind("Impossibile creare il file", 0), 0u) << dialogs.boxes.texts()[0];
    EXPECT_EQ(readFileTFpropCorn(templates / "vecchio.frm"), old);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(Frames, ThePreviewHeightComesBackAtTheNextOpening)
{
    TFpropCorn& f = open();
    click(root()->Children()[0]);
    ASSERT_TRUE(f.PageSplit);
    const int total = f.PageSplit->sizes()[0] + f.PageSplit->sizes()[1];
    // Leaves more than 80 pixels for the upper part once the lower one gets 120.
    ASSERT_GT(total, 200);
    f.PageSplit->setSizes({total - 120, 120});
    // Read back because QSplitter may adjust requested sizes to the widgets' minimum sizes. The
    // two requested sizes add up to total, so no rescaling is needed.
    const int chosen = f.PageSplit->sizes().back();
    EXPECT_EQ(chosen, 120);
    // Leaving with Cancel must store the height as well; it is a setting of the dialog, not part
    // of the layout.
    f.BAnnulla->click();
    EXPECT_EQ(writer::SettingNumber("propCornH"), chosen);
    TFpropCorn& again = open();
    click(root()->Children()[0]);
    EXPECT_EQ(again.PageSplit->sizes().back(), chosen);
}


// The frame's two boxes of choices keep their own height whatever page the
// frame shows: without the page panel ("nuova") the room stays empty below.
TEST_F(Frames, TheChoiceBoxesStayCompactForEveryPageKind)
{
    TFpropCorn& f = open();
    // A fixed size with spare height, so a box that stretches would show it.
    f.resize(700, 560);
    click(root()->Children()[0]);
    for (const int kind : {TFpropCorn::kExistingPage, TFpropCorn::kMasterPage, TFpropCorn::kNewPage}) {
        SCOPED_TRACE(kind);
        f.RGnuova->Click(kind);
        pumpThrice();
        test::SaveDialogShot(f, QStringLiteral("cornici_pagina_") + QString::number(kind));
        // The casts give both pointers one type, which the braced list needs. The limit below
        // allows 4 pixels over the size hint.
        for (const QWidget* box : {static_cast<QWidget*>(f.RGnuova), static_cast<QWidget*>(f.RGdim)})
            EXPECT_LE(box->height(), box->sizeHint().height() + 4) << box->objectName().toStdString();
    }
}

} // namespace
} // namespace kq
