// The main window's HTML import: form fields are stored as the writer stores
// its own (the saved file, read record by record without the program's
// loader, holds each field's real value length), and "Immagine di sfondo"
// opens the image chooser whose picture becomes the imported pages'
// background.
#include "components/qt/TOzFileListView.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/exchange/TFimp.h"
#include "writer/dialogs/images/TFimmagini.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Runs the HTML import through the real main window and judges it by what the book holds
// afterwards. Each test writes a small page into the temporary folder, and the import either gets
// the path directly or goes through the import dialog. Modal dialogs are answered by handlers that
// must exist before the click or trigger that opens the dialog, so the chooser's handler is set up
// inside the import dialog's. Two tests save the book and read the file back; the cancelling one
// looks at the open book instead.
std::vector<std::uint8_t> readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct HtmlImport : ::testing::Test {
    HtmlImport()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        form->show();
        pump();
    }
    // The window goes first, while the recorder and the temporary folder still exist. Widgets
    // given to deleteLater() wait for an event, so the queue is flushed here for all receivers, or
    // they would live on into the next test.
    ~HtmlImport() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    fs::path htmlFile(const char* name, const std::string& body)
    {
        const fs::path file = config.folder() / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be imported as soon as the path is returned.
        std::ofstream(file) << "<html><body>" << body << "</body></html>";
        return file;
    }

    // Declared first and therefore destroyed last: the folder outlasts the window that works in
    // it.
    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
};

TEST_F(HtmlImport, SelectAndTextAreaAreStoredWithTheirRealValueLength)
{
    // One field of each sort: a text input with a value, a single and a multiple select, and a
    // text area with text of its own.
    const fs::path page = htmlFile("modulo.htm", "<form action=\"x.cgi\">"
                                                 "<input type=text name=nome value=\"Mario\">"
                                                 "<select name=lista><option value=a>Uno<option selected>Due</select>"
                                                 "<select name=molti size=3 multiple><option>A<option>B</select>"
                                                 "<textarea name=note rows=3 cols=20>testo libero</textarea>"
                                                 "</form>");
    form->ImportFilesAtOnce({page});
    pump();
    const fs::path book = config.folder() / "modulo.xbk";
    form->SaveDocumentAs(book, writer::kSaveNative, true, false);
    ASSERT_TRUE(fs::is_regular_file(book));

    const test::XbkFileWalk walk(readBytes(book));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
    // Name -> value as the record holds it.
    std::map<std::string, std::string> values;
    constexpr int kStaticField = 20;
    for (std::int32_t i = 0; i < walk.count(kStaticField); ++i) {
        if (!walk.live(kStaticField, i))
            continue;
        const std::size_t at = walk.recordAt(kStaticField, i);
        // The byte at +97 is the value's length, 5 for "Mario". It is checked before the string is
        // read, so a wrong length stops the test here instead of pulling in bytes that follow the
        // field.
        ASSERT_LE(walk.u8(at + 97), 82u) << walk.shortString(at + 17);
        values[walk.shortString(at + 17)] = walk.shortString(at + 97);
    }
    // Only the text input carries its value in this string; the selected "Due" and the text area's
    // "testo libero" are not expected here. Comparing whole maps also catches a field that is
    // missing or has a wrong name.
    const std::map<std::string, std::string> expected = {{"nome", "Mario"}, {"lista", ""}, {"molti", ""}, {"note", ""}};
    EXPECT_EQ(values, expected);

    // The program reads the fields back.
    TXBKset reread;
    ASSERT_TRUE(reread.LoadFromFile(book));
    EXPECT_EQ(reread.ObjectCount(inputStat), 4);
}

TEST_F(HtmlImport, TheBackgroundPictureComesFromTheImageChooser)
{
    const fs::path page = htmlFile("sfondo.htm", "<p>Testo con sfondo</p>");
    const fs::path pictures = config.folder() / "figure";
    fs::create_directories(pictures);
    // The sides differ, 24 by 16, so a swapped width and height would show in the last two checks.
    writeFileAtomically(pictures / "carta.gif", encodeGif(gifFromRgba(RgbaImage(24, 16, rgba(200, 180, 120)))));
    const std::int32_t pagesBefore = form->mainXBKset().ObjectCount(testoHtml);

    bool chooserCame = false;
    test::WhenModalShows<TFimp> import([&](TFimp& d) {
        d.AddFile(QString::fromStdString(page.string()));
        EXPECT_EQ(d.CurrentKind(), kImpHtml);
        // Unticked before the chooser opens, so the tick found after it can only come from the
        // choice.
        EXPECT_FALSE(d.CBsfondo->isChecked());
        test::WhenModalShows<TFimmagini> chooser([&](TFimmagini& c) {
            chooserCame = true;
            c.PageControl1->setCurrentWidget(c.TSfile);
            c.FileListF->SetDirectory(QString::fromStdString(pictures.string()));
            pump();
            // The row is found by file name, so the test does not depend on how the list is
            // sorted.
            for (int row = 0; row < c.FileListF->CurrentView().model()->rowCount(); ++row)
                if (c.FileListF->GetItemFileName(row).endsWith(QStringLiteral("carta.gif")))
                    c.FileListF->SelectRow(row);
            pump();
            ASSERT_TRUE(c.BOk->isEnabled());
            QTest::mouseClick(c.BOk, Qt::LeftButton);
        });
        QTest::mouseClick(d.BVisImmagine, Qt::LeftButton);
        EXPECT_TRUE(chooserCame);
        EXPECT_TRUE(d.CBsfondo->isChecked());
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    QAction* item = form->action("Importa1");
    ASSERT_TRUE(item);
    item->trigger();
    pump();
    ASSERT_TRUE(import.came());
    // An ASSERT inside a handler ends only that handler, so the test body checks again that both
    // dialogs came before it goes on to the book.
    ASSERT_TRUE(chooserCame);

    const fs::path book = config.folder() / "sfondo.xbk";
    form->SaveDocumentAs(book, writer::kSaveNative, true, false);
    TXBKset reread;
    ASSERT_TRUE(reread.LoadFromFile(book));
    ASSERT_GT(reread.ObjectCount(testoHtml), pagesBefore);
    // The imported page is taken to be the last one. The count was just found greater than
    // pagesBefore, so the index cannot be negative.
    const TXBKoggetto* imported = reread.GetObject(testoHtml, reread.ObjectCount(testoHtml) - 1);
    ASSERT_TRUE(imported);
    // The page keeps its background as an index among the book's pictures. Following it in the
    // reloaded book shows that the reference and the picture were both saved.
    const std::int32_t background = imported->Record().Page().BackgroundPicture();
    const TXBKoggetto* picture = reread.GetObject(immagine, background);
    ASSERT_TRUE(picture) << background;
    EXPECT_EQ(picture->Record().Picture().Width(), 24);
    EXPECT_EQ(picture->Record().Picture().Height(), 16);
}

TEST_F(HtmlImport, AnnullaAfterChoosingABackgroundFromDiskLeavesTheBookAsItWas)
{
    const fs::path page = htmlFile("annulla.htm", "<p>Mai importato</p>");
    const fs::path pictures = config.folder() / "figure";
    fs::create_directories(pictures);
    writeFileAtomically(pictures / "carta.gif", encodeGif(gifFromRgba(RgbaImage(24, 16, rgba(200, 180, 120)))));
    // Counts live pictures and not ObjectCount, which can include freed slots.
    const auto livePictures = [&] {
        int live = 0;
        form->mainXBKset().ForEachLive(immagine, [&](TXBKoggetto&) { ++live; });
        return live;
    };
    const int before = livePictures();
    // Cleared before the import starts, so a set flag at the end would come from the cancelled
    // import.
    form->SetModified(false);

    bool chosen = false;
    test::WhenModalShows<TFimp> import([&](TFimp& d) {
        d.AddFile(QString::fromStdString(page.string()));
        test::WhenModalShows<TFimmagini> chooser([&](TFimmagini& c) {
            c.PageControl1->setCurrentWidget(c.TSfile);
            c.FileListF->SetDirectory(QString::fromStdString(pictures.string()));
            pump();
            for (int row = 0; row < c.FileListF->CurrentView().model()->rowCount(); ++row)
                if (c.FileListF->GetItemFileName(row).endsWith(QStringLiteral("carta.gif")))
                    c.FileListF->SelectRow(row);
            pump();
            QTest::mouseClick(c.BOk, Qt::LeftButton);
        });
        QTest::mouseClick(d.BVisImmagine, Qt::LeftButton);
        // Read before Annulla is clicked: it proves that a picture really had been chosen. Without
        // that, the unchanged count below would prove nothing.
        chosen = chooser.came() && d.CBsfondo->isChecked();
        QTest::mouseClick(d.BAnnulla, Qt::LeftButton);
    });
    form->action("Importa1")->trigger();
    pump();
    ASSERT_TRUE(import.came());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(livePictures(), before);
    EXPECT_FALSE(form->IsModified());
}

} // namespace
