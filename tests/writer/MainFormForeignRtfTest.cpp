// RTF that LibreOffice and AbiWord wrote, brought in through the main
// window's "Importa" and pasted with Ctrl+V: every list item shows the mark
// and the number its source shows, links stay links, and a space after a
// capital keeps its width on the screen.
//
// The fixtures were written by the programs themselves from one small
// document (a bulleted list, a numbered list around a bulleted sub-list, a
// numbered list starting at 5, a web link and "IVA inclusa"): by
// LibreOffice 7.4 (soffice --convert-to rtf) and by AbiWord 3.0 (abiword
// --to=rtf, from LibreOffice's .doc of it).
#include "editor/qt/QtFonts.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/FileBytes.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/exchange/TFimp.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

fs::path fixture(const char* name)
{
    return fs::path(KQ_FIXTURES).parent_path().parent_path() / "convert_qt" / "fixtures" / name;
}

constexpr const char* kWriters[] = {"libreoffice-liste.rtf", "abiword-liste.rtf"};

enum class Way { Import, Paste };

// A pixel darker than this is ink of black text on white.
constexpr int kInk = 160;

TXBKPos place(std::int32_t paragraph, std::int32_t character)
{
    TXBKPos pos;
    pos.paragraph = paragraph;
    pos.character = character;
    return pos;
}

// The font a character is drawn in: its run's, else its paragraph's.
TMyFont fontAt(const TXBKparag& p, std::size_t c)
{
    for (std::size_t i = c + 1; i-- > 0;)
        if (const std::int32_t font = p.records[i].fontIndex; font >= 0)
            return p.fonts[std::size_t(font)].Font();
    return p.style.Font();
}

struct ForeignRtf : ::testing::Test {
    ForeignRtf()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    ~ForeignRtf() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A new book of its own with one page, shown with the caret at its start.
    void newBook(const std::string& name)
    {
        TXBKset set;
        set.New();
        views::addPage(set, views::pageMarkup("Pagina"));
        const fs::path file = config.folder() / (name + ".xbk");
        ASSERT_TRUE(set.SaveToFile(file));
        ASSERT_TRUE(form->OpenFile(file));
        pump();
        form->Editor().SetMainPageNumber(1);
        pump();
    }

    // "Importa", the file added, Ok; then the page that holds its text.
    void importFile(const fs::path& file)
    {
        test::WhenModalShows<TFimp> import([&](TFimp& d) {
            d.AddFile(QString::fromStdString(file.string()));
            QTest::mouseClick(d.BOk, Qt::LeftButton);
        });
        form->action("Importa1")->trigger();
        pump();
        ASSERT_TRUE(import.came());
        showPageHolding("Macelleria");
    }

    // The file's bytes on the clipboard as a word processor puts them, and
    // Ctrl+V with the caret at the start of the page.
    void pasteFile(const fs::path& file)
    {
        const std::vector<std::uint8_t> rtf = readFileBytes(file);
        ASSERT_FALSE(rtf.empty());
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), QByteArray(reinterpret_cast<const char*>(rtf.data()), qsizetype(rtf.size())));
        data->setText(QStringLiteral("Da portare:\nOmbrello\n"));
        QGuiApplication::clipboard()->setMimeData(data);
        // As a person does: the window in front, a click before "Pagina".
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        const TXBKPos start = box()->ResolvePosition(place(0, 0));
        QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(start.x + 1, start.y + start.lineHeight / 2));
        pump();
        ASSERT_EQ(box()->Selection().caret.character, 0);
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form.get(), Qt::Key_V, Qt::ControlModifier);
        pump();
    }

    void bringIn(Way way, const char* name)
    {
        newBook(std::string(name) + (way == Way::Import ? "-importato" : "-incollato"));
        if (way == Way::Import)
            importFile(fixture(name));
        else
            pasteFile(fixture(name));
    }

    void showPageHolding(const std::string& text)
    {
        TXBKset& set = form->mainXBKset();
        for (std::int32_t i = 0; i < set.ObjectCount(testoHtml); ++i) {
            const TXBKoggetto* page = set.GetObject(testoHtml, i);
            const std::vector<std::uint8_t>* bytes = page && !page->IsFree() ? page->MainMemory() : nullptr;
            if (bytes && std::string(bytes->begin(), bytes->end()).find(text) != std::string::npos) {
                form->Editor().SetMainPageNumber(i);
                pump();
                return;
            }
        }
        ADD_FAILURE() << "no page holds " << text;
    }

    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }

    // The paragraph holding a text and where the text starts in it.
    std::pair<std::int32_t, std::size_t> find(const std::string& text)
    {
        const Paragraphs& list = box()->ParagraphList();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (const std::size_t at = list[i]->text.find(text); at != std::string::npos)
                return {std::int32_t(i), at};
        ADD_FAILURE() << "no paragraph holds " << text;
        return {-1, 0};
    }

    // The mark an item shows: the book's bullet or number, else the label
    // written before its text.
    std::string shownMark(const std::string& item)
    {
        const auto [index, at] = find(item);
        if (index < 0)
            return "?";
        const TXBKparag& p = *box()->ParagraphList()[std::size_t(index)];
        if (p.style.GetNumbering() == 10)
            return "\x95";
        if (p.style.GetNumbering() == 6)
            return std::to_string(box()->ListNumberOf(index)) + ".";
        std::string label = p.text.substr(0, at);
        while (!label.empty() && label.back() == ' ')
            label.pop_back();
        return label;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
};

TEST_F(ForeignRtf, ListItemsShowTheMarksAndNumbersOfTheirSource)
{
    const std::pair<const char*, const char*> items[] = {
        {"Da portare:", ""},  {"Ombrello", "\x95"},     {"Giacca", "\x95"},        {"Borraccia", "\x95"},
        {"Luned\xEC", "1."},   {"mattina", "\x95"},      {"sera", "\x95"},          {"Marted\xEC", "2."},
        {"Mercoled\xEC", "3."}, {"I negozi", ""},        {"Macelleria", "5."},      {"Panetteria", "6."},
        {"Fruttivendolo", "7."}, {"Fine.", ""},
    };
    for (const Way way : {Way::Import, Way::Paste})
        for (const char* name : kWriters) {
            SCOPED_TRACE(std::string(name) + (way == Way::Import ? ", imported" : ", pasted"));
            bringIn(way, name);
            ASSERT_NE(box(), nullptr);
            box()->grab();  // painting numbers the lists
            for (const auto& [item, mark] : items)
                EXPECT_EQ(shownMark(item), mark) << item;
        }
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(ForeignRtf, AWebLinkStaysALinkImportedAndPasted)
{
    const auto check = [&](const std::string& how) {
        SCOPED_TRACE(how);
        ASSERT_NE(box(), nullptr);
        const auto [index, at] = find("sito del negozio");
        ASSERT_GE(index, 0);
        const TXBKparag& p = *box()->ParagraphList()[std::size_t(index)];
        for (std::size_t c = at; c < at + 16; ++c) {
            const TXBKoggetto* link = box()->ResolveLocalLink(p.records[c].link);
            ASSERT_NE(link, nullptr) << c;
            EXPECT_EQ(link->Kind(), internetLink);
            EXPECT_EQ(link->GetName(), "http://www.example.org/prezzi");
        }
        EXPECT_EQ(p.records[at - 1].link, -1);
        EXPECT_EQ(p.records[at + 16].link, -1);  // the comma after it
    };
    for (const Way way : {Way::Import, Way::Paste})
        for (const char* name : kWriters) {
            const std::string how = std::string(name) + (way == Way::Import ? ", imported" : ", pasted");
            bringIn(way, name);
            check(how);
            // The link is the book's: saved with the page and read back.
            const fs::path book = config.folder() / (std::string(name) + "-link.xbk");
            form->SaveDocumentAs(book, writer::kSaveNative, true, false);
            ASSERT_TRUE(form->OpenFile(book));
            pump();
            showPageHolding("sito del negozio");
            check(how + ", reopened");
        }
    EXPECT_TRUE(boxes->calls().empty());
}

// The blank after "IVA" drawn as wide as a blank: between the last ink of
// the "A" and the first ink of the "i" of "inclusa" lies at least the
// font's space, less a pixel of rounding.
TEST_F(ForeignRtf, TheSpaceAfterACapitalKeepsItsWidthOnTheScreen)
{
    const auto check = [&](const std::string& how) {
        SCOPED_TRACE(how);
        ASSERT_NE(box(), nullptr);
        const auto [index, at] = find("IVA inclusa");
        ASSERT_GE(index, 0);
        const TXBKparag& p = *box()->ParagraphList()[std::size_t(index)];
        // Black on white: the paste leaves what it brought selected.
        box()->SetSelection(place(0, 0), place(0, 0));
        const QImage shown = box()->grab().toImage();
        const TXBKPos a = box()->ResolvePosition(place(index, std::int32_t(at) + 2));
        const TXBKPos i = box()->ResolvePosition(place(index, std::int32_t(at) + 4));
        ASSERT_EQ(a.y, i.y);  // one line
        const auto ink = [&](int x) {
            for (int y = a.y; y < a.y + a.lineHeight; ++y)
                if (qGray(shown.pixel(x, y)) < kInk)
                    return true;
            return false;
        };
        int lastOfA = -1;
        for (int x = a.x; x < i.x; ++x)
            if (ink(x))
                lastOfA = x;
        int firstOfI = -1;
        for (int x = lastOfA + 1; x < i.x + a.lineHeight && firstOfI < 0; ++x)
            if (ink(x))
                firstOfI = x;
        ASSERT_GE(lastOfA, 0);
        ASSERT_GT(firstOfI, lastOfA);
        const double space = QFontMetricsF(ToQFont(fontAt(p, at + 3))).horizontalAdvance(QLatin1Char(' '));
        EXPECT_GE(firstOfI - lastOfA - 1, space - 1) << "the A ends at " << lastOfA << ", the i starts at " << firstOfI;
    };
    for (const char* name : kWriters) {
        bringIn(Way::Paste, name);
        check(std::string(name) + ", pasted");
        bringIn(Way::Import, name);
        check(std::string(name) + ", imported");
        const fs::path book = config.folder() / (std::string(name) + "-salvato.xbk");
        form->SaveDocumentAs(book, writer::kSaveNative, true, false);
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        showPageHolding("IVA inclusa");
        check(std::string(name) + ", reopened");
    }
}

} // namespace
