// The clipboard commands of the main window on what the author clicked: a
// picture cut, copied and pasted with the keys and the menus, into the same
// page and into another e-book, the text pop-up on a selection, and RTF
// that LibreOffice put on the clipboard.
#include "components/qt/CommandTable.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/Cp1252.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/images/TFimgFromClip.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

fs::path makeBook(const fs::path& file, const std::string& text)
{
    TXBKset set;
    set.New();
    for (int i = 0; i < 2; ++i)
        views::addPage(set, views::pageMarkup(text + " " + std::to_string(i)));
    EXPECT_TRUE(set.SaveToFile(file));
    return file;
}

// Where the character at index c of a paragraph is drawn.
QPoint characterPoint(const TXBKbox& box, std::int32_t paragraph, std::int32_t c)
{
    TXBKPos pos;
    pos.paragraph = paragraph;
    pos.character = c;
    const TXBKPos place = box.ResolvePosition(pos);
    return QPoint(place.x + 3, place.y + place.lineHeight / 2);
}

// The style bits of a character: its run's, else its paragraph's.
std::uint8_t styleBitsAt(const TXBKparag& p, std::size_t c)
{
    for (std::size_t i = c + 1; i-- > 0;)
        if (const std::int32_t font = p.records[i].fontIndex; font >= 0)
            return p.fonts[std::size_t(font)].GetStyle();
    return p.style.GetFontStyle();
}

struct Clipboard : ::testing::Test {
    Clipboard()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        open(makeBook(config.folder() / "libro.xbk", "Pagina"));
    }
    ~Clipboard() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open(const fs::path& book)
    {
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(1);
        pump();
        clickText(0);
    }
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    QList<TMyyImage*> pictures() { return box() ? box()->findChildren<TMyyImage*>() : QList<TMyyImage*>{}; }
    void clickText(std::int32_t c)
    {
        QTest::mouseClick(box(), Qt::LeftButton, {}, characterPoint(*box(), 0, c));
        pump();
    }
    void keys(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, key, Qt::ControlModifier);
        pump();
    }
    // A 4 x 4 picture put at the caret through the insert path.
    void insertPicture()
    {
        const fs::path file = config.folder() / "rosso.gif";
        writeFileAtomically(file, encodeGif(gifFromRgba(RgbaImage(4, 4, rgba(255, 0, 0)))));
        TXBKoggetto* picture = form->mainXBKset().NewImageFromFile(file.string(), false, 4, 4).Register();
        picture->SetName("rosso");
        writer::InsertDialogs scripted;
        scripted.chooseImages = [picture](int, const QString&) {
            std::vector<ChosenImage> images(1);
            images[0].chosen = picture;
            return std::optional<std::vector<ChosenImage>>(std::move(images));
        };
        form->SetInsertDialogs(std::move(scripted));
        form->action("Immagine1")->trigger();
        pump();
        ASSERT_EQ(pictures().size(), 1);
    }
    void clickPicture(TMyyImage* picture)
    {
        QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        pump();
    }
    TXBKundoList& undo() { return DocumentUndo::Of(form->mainXBKset()).List(); }
    // The paragraph holding a text and where the text starts in it.
    std::pair<const TXBKparag*, std::size_t> find(const std::string& text)
    {
        for (const auto& p : box()->ParagraphList())
            if (const std::size_t at = p->text.find(text); at != std::string::npos)
                return {p.get(), at};
        ADD_FAILURE() << "no paragraph holds " << text;
        return {nullptr, 0};
    }
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const auto& p : box()->ParagraphList())
            out.push_back(p->text);
        return out;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
};

// A bitmap alone on the clipboard pasted where the page is unmodified and
// the question cancelled: the page is as it was, no step to undo, nothing
// modified.
void pasteABitmapAndCancel(Clipboard& t)
{
    QImage bitmap(8, 8, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    QApplication::clipboard()->setImage(bitmap);
    const std::size_t steps = t.undo().Count();
    const std::vector<std::string> before = t.texts();
    const qsizetype pictures = t.pictures().size();
    ASSERT_FALSE(t.form->Editor().MainPageView()->Modified());
    ASSERT_FALSE(t.form->IsModified());
    bool asked = false;
    test::WhenModalShows<TFimgFromClip> cancel([&](TFimgFromClip& d) {
        asked = true;
        d.BAnnulla->click();
    });
    t.form->action("EditPasteItem")->trigger();
    pump();
    ASSERT_TRUE(asked);
    EXPECT_EQ(t.undo().Count(), steps);
    EXPECT_EQ(t.texts(), before);
    EXPECT_EQ(t.pictures().size(), pictures);
    EXPECT_FALSE(t.form->Editor().MainPageView()->Modified());
    EXPECT_FALSE(t.form->IsModified());
}

// In the text, the question comes as it asks how to take the bitmap.
TEST_F(Clipboard, CancellingThePictureFromTheClipboardChangesNothing)
{
    clickText(0);
    pasteABitmapAndCancel(*this);
}

// Onto a selected picture the same bitmap asks the same question.
TEST_F(Clipboard, CancellingThePictureFromTheClipboardOnAPictureChangesNothing)
{
    insertPicture();
    form->SetInsertDialogs(form->ProgramInsertDialogs()); // the program's questions again
    form->FileSave();
    pump();
    TMyyImage* picture = pictures().front();
    clickPicture(picture);
    ASSERT_EQ(form->Editor().ActiveControl(), picture);
    pasteABitmapAndCancel(*this);
}

TEST_F(Clipboard, AClickedPictureIsCopiedPastedAndCutWithTheKeys)
{
    insertPicture();
    const std::int32_t placed = pictures().front()->Object()->Record().PlacedPicture().Picture();
    clickPicture(pictures().front());
    keys(Qt::Key_C);
    clickText(3);
    keys(Qt::Key_V);
    ASSERT_EQ(pictures().size(), 2);
    for (TMyyImage* p : pictures())
        EXPECT_EQ(p->Object()->Record().PlacedPicture().Picture(), placed);

    const std::size_t steps = undo().Count();
    clickPicture(pictures().front());
    keys(Qt::Key_X);
    EXPECT_EQ(pictures().size(), 1);
    EXPECT_EQ(undo().Count(), steps + 1);
    keys(Qt::Key_Z);
    EXPECT_EQ(pictures().size(), 2);
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(Clipboard, ThePicturesPopupCopiesItAndAnotherBookPastesItWithItsPicture)
{
    insertPicture();
    TMyyImage* picture = pictures().front();
    clickPicture(picture);
    QMenu* popup = qobject_cast<QMenu*>(picture->PopupMenu());
    ASSERT_NE(popup, nullptr);
    emit popup->aboutToShow();
    form->action("Copia5")->trigger();
    pump();

    open(makeBook(config.folder() / "altro.xbk", "Altro"));
    ASSERT_TRUE(pictures().empty());
    clickText(2);
    form->action("EditPasteItem")->trigger();
    pump();
    ASSERT_EQ(pictures().size(), 1);
    const TXBKoggetto* pasted = form->mainXBKset().GetObject(
        immagine, pictures().front()->Object()->Record().PlacedPicture().Picture() & 0xFFFFFF);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetName(), "rosso");
}

TEST_F(Clipboard, ARightClickOnSelectedTextShowsTheMenuThatCopiesAndCutsIt)
{
    TXBKbox* b = box();
    const std::string before = b->ParagraphList().front()->text; // "Pagina 1"
    TXBKPos from, to;
    from.paragraph = to.paragraph = 0;
    from.character = 0;
    to.character = 6;
    b->SetSelection(from, to);
    struct Case {
        const char* item;
        const char* left;
    };
    for (const Case c : {Case{"Copia3", "Pagina 1"}, Case{"Taglia3", " 1"}}) {
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(b, Qt::RightButton, {}, characterPoint(*b, 0, 2));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << c.item;
        EXPECT_TRUE(b->Selection().selectionActive) << c.item;
        QAction* item = form->action(c.item);
        ASSERT_TRUE(menu->actions().contains(item)) << c.item;
        menu->close();
        item->trigger();
        pump();
        EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("Pagina")) << c.item;
        EXPECT_EQ(b->ParagraphList().front()->text, c.left) << c.item;
    }
    EXPECT_NE(before, b->ParagraphList().front()->text);
}

// The RTF LibreOffice puts on the clipboard for a few lines with a bold and
// an italic word, a bulleted and a numbered list and an accented word.
TEST_F(Clipboard, RtfFromLibreOfficePastesWithItsFormattingAsOneStep)
{
    const std::vector<std::uint8_t> rtf = readFileBytes(fs::path(KQ_FIXTURES) / "libreoffice-appunti.rtf");
    ASSERT_FALSE(rtf.empty());
    const struct {
        const char* how;
        bool withText;  // LibreOffice offers its plain text beside the RTF
        bool keys;      // Ctrl+V, else Modifica > Incolla
    } cases[] = {{"RTF and text, Ctrl+V", true, true}, {"RTF alone, the menu", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A book of its own: the caret at the start of "Pagina 1".
        open(makeBook(config.folder() / ("rtf" + std::to_string(&c - cases) + ".xbk"), "Pagina"));
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), QByteArray(reinterpret_cast<const char*>(rtf.data()), qsizetype(rtf.size())));
        if (c.withText)
            data->setText(QString::fromUtf8("Testo grassetto e corsivo qui.\nprimo punto\nUna città vicina.\n"));
        QGuiApplication::clipboard()->setMimeData(data);
        const std::vector<std::string> before = texts();
        const std::size_t steps = undo().Count();
        if (c.keys)
            keys(Qt::Key_V);
        else {
            form->action("EditPasteItem")->trigger();
            pump();
        }

        const auto [bold, b] = find("grassetto");
        ASSERT_NE(bold, nullptr);
        EXPECT_EQ(styleBitsAt(*bold, b), 1);
        const auto [italic, i] = find("corsivo");
        ASSERT_NE(italic, nullptr);
        EXPECT_EQ(styleBitsAt(*italic, i), 2);
        EXPECT_EQ(styleBitsAt(*bold, 0), 0);  // "Testo"
        for (const auto& [text, numbering] : {std::pair<std::string, int>{"primo punto", 10}, {"secondo punto", 10},
                                              {"uno", 6}, {"due", 6}, {"Una citt\xE0 vicina.", 0}}) {
            const auto [p, at] = find(text);
            ASSERT_NE(p, nullptr) << text;
            EXPECT_EQ(at, 0u) << p->text;  // no bullet or number written as text
            EXPECT_EQ(p->style.GetNumbering(), numbering) << text;
        }
        // The styles the RTF brought are offered at once.
        auto* styles = qobject_cast<QComboBox*>(CommandBox(*form, "ParStyle"));
        ASSERT_NE(styles, nullptr);
        EXPECT_GE(styles->findText(QStringLiteral("Text Body")), 0);

        EXPECT_EQ(undo().Count(), steps + 1);
        keys(Qt::Key_Z);
        EXPECT_EQ(texts(), before);
    }
    EXPECT_TRUE(boxes->calls().empty());
}

} // namespace

// Only Ctrl alone with C, V, X or Z is an Edit key: with Shift as well the
// page keeps its text and no step is undone.
TEST_F(Clipboard, CtrlShiftZUndoesNothing)
{
    clickText(0);
    QTest::keyClicks(box(), QStringLiteral("ab"));
    pump();
    const std::vector<std::string> typed = texts();
    ASSERT_EQ(typed.front().substr(0, 2), "ab");
    const std::size_t steps = undo().Count();
    ASSERT_GT(steps, 0u);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    pump();
    EXPECT_EQ(texts(), typed);
    EXPECT_EQ(undo().Count(), steps);
    keys(Qt::Key_Z);
    EXPECT_NE(texts(), typed);
}

// The writer started as a viewer of a book copies what is selected with the
// keys, and neither cuts nor pastes.
TEST_F(Clipboard, AViewerCopiesWithTheKeysButNeverCutsOrPastes)
{
    form.reset();
    const fs::path book = makeBook(config.folder() / "guida.xbk", "Guida");
    writer::StartSwitches help;
    help.first = writer::StartSwitch::Help;
    help.hasParams = true;
    help.document = book.string();
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = boxes;
    form = std::make_unique<writer::TMainForm>(services, help, writer::MainFormHooks{});
    auto scripted = std::make_unique<test::ScriptedDialogServices>();
    dialogs = scripted.get();
    form->SetDialogServices(std::move(scripted));
    form->resize(800, 600);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    pump();
    ASSERT_TRUE(form->viewerMode());
    ASSERT_NE(box(), nullptr);
    clickText(0);
    const std::vector<std::string> before = texts();
    ASSERT_EQ(before.front().substr(0, 5), "Guida");
    TXBKPos from, to;
    from.paragraph = to.paragraph = 0;
    from.character = 0;
    to.character = 5;
    box()->SetSelection(from, to);
    pump();

    QGuiApplication::clipboard()->setText(QStringLiteral("altro"));
    pump();
    keys(Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("Guida"));

    QGuiApplication::clipboard()->setText(QStringLiteral("altro"));
    pump();
    keys(Qt::Key_X);
    EXPECT_EQ(texts(), before);
    keys(Qt::Key_V);
    EXPECT_EQ(texts(), before);
    EXPECT_FALSE(form->IsModified());
}
