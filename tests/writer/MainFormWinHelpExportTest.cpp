// The WinHelp export of the example book through the main window's export
// dialog: the topic file, the project file mapping every page and the
// contents file of the page order; the dialog's two check boxes change the
// topics; a book without a page order leaves a contents file already there.
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "convert/TXBKtortf.h"
#include "model/TXBKset.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/FileText.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/exchange/TFexp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct WinHelpExport : ::testing::Test {
    void SetUp() override
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "esempio.xbk";
        fs::copy_file(test::exampleBook(), book);
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
        test::EditWithTheKeysInThePage(*form);
        out = config.folder() / "aiuto";
    }
    void TearDown() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Ctrl+E, the WinHelp kind, every page, the folder and the main file,
    // the two check boxes, Ok.
    void exportWinHelp(bool titlesAsKeywords, bool picturesInRtf)
    {
        test::WhenModalShows<TFexp> dialog([&](TFexp& d) {
            const int kind = d.CBformato->findData(int(kExpWinHelp));
            d.CBformato->setCurrentIndex(kind);
            emit d.CBformato->activated(kind);
            if (d.BscegliTutte->text() == QStringLiteral("Tutte"))
                QTest::mouseClick(d.BscegliTutte, Qt::LeftButton);
            d.Edit1->setText(QString::fromStdString(out.string()));
            d.Eprinc->setText(QStringLiteral("guida.rtf"));
            d.CBtitKey->setChecked(titlesAsKeywords);
            d.CBimg->setChecked(picturesInRtf);
            d.CBhcp->setChecked(false);
            QTest::mouseClick(d.BOk, Qt::LeftButton);
        });
        form->action("Esporta1")->trigger();
        pump();
        ASSERT_TRUE(dialog.came());
    }

    std::vector<const TXBKoggetto*> livePages()
    {
        std::vector<const TXBKoggetto*> pages;
        form->mainXBKset().ForEachLive(testoHtml, [&](TXBKoggetto& page) { pages.push_back(&page); });
        return pages;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
    fs::path out;
};

TEST_F(WinHelpExport, TopicsProjectAndContentsFollowTheBookAndTheCheckBoxes)
{
    ASSERT_FALSE(form->IsModified());
    exportWinHelp(true, false);
    const std::string topics = test::readFile(out / "guida.rtf");
    ASSERT_EQ(topics.rfind("{\\rtf1", 0), 0u);
    const std::string project = test::readFile(out / "guida.HPJ");
    EXPECT_EQ(project.rfind("[OPTIONS]\r\nTITLE=", 0), 0u) << project;

    EXPECT_NE(project.find("\r\n[FILES]\r\nguida.rtf\r\n[CONFIG]\r\nBROWSEBUTTONS()\r\n"), std::string::npos);
    // Every page has its context in the map and a topic with a title and,
    // its title being a keyword too, a keyword footnote.
    for (const TXBKoggetto* page : livePages()) {
        const std::string context = TXBKtortf::ContextId(page->GetName(), page->Index());
        EXPECT_NE(project.find("\r\n" + context + " " + std::to_string(page->Index()) + "\r\n"), std::string::npos)
            << context;
        EXPECT_NE(topics.find("{\\super #}{\\field{\\fldrslt " + context + "}"), std::string::npos) << context;
    }
    // Pictures go beside the topics as bitmaps the topics name.
    EXPECT_NE(topics.find("\\{bmc "), std::string::npos);
    EXPECT_EQ(topics.find("{\\pict"), std::string::npos);
    bool bitmap = false;
    for (const auto& entry : fs::directory_iterator(out))
        bitmap = bitmap || entry.path().extension() == ".bmp";
    EXPECT_TRUE(bitmap);

    // Without titles as keywords and with pictures in the topic file.
    // The export changed nothing in the book, so a second one asks nothing.
    EXPECT_FALSE(form->IsModified());
    exportWinHelp(false, true);
    const std::string again = test::readFile(out / "guida.rtf");
    EXPECT_NE(again.find("{\\pict"), std::string::npos);
    EXPECT_EQ(again.find("\\{bmc "), std::string::npos);
    // A page with keywords lists its title among them only when asked to.
    int withKeywords = 0;
    for (const TXBKoggetto* page : livePages()) {
        if (std::as_const(*page).Record().Page().Keyword(0) < 0)
            continue;
        ++withKeywords;
        const std::string title = "{\\super K}{\\field{\\fldrslt " + TXBKtortf::EscapeKeyword(page->GetName()) + ";";
        EXPECT_NE(topics.find(title), std::string::npos) << page->GetName();
        EXPECT_EQ(again.find(title), std::string::npos) << page->GetName();
    }
    EXPECT_GT(withKeywords, 0);
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(WinHelpExport, ABookWithoutPageOrderLeavesTheContentsFileThere)
{
    // The page order emptied, and the book saved when the export asks.
    form->mainXBKset().GetPageOrderObject()->SetMainContent(std::vector<std::uint8_t> {});
    form->mainXBKset().SetModified(true);
    boxes->answer(kIdYes);
    fs::create_directories(out);
    std::ofstream(out / "guida.CNT", std::ios::binary) << ":Base guida.hlp\r\n1 Scritto a mano\r\n";
    exportWinHelp(false, false);
    EXPECT_TRUE(fs::exists(out / "guida.HPJ"));
    ASSERT_TRUE(fs::exists(out / "guida.CNT"));
    EXPECT_EQ(test::readFile(out / "guida.CNT"), ":Base guida.hlp\r\n1 Scritto a mano\r\n");
}

} // namespace
