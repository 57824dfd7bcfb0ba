// A text box's keyboard, mouse, menus, dropped files and drags of the
// selection, on a page measured 10 pixels a character, with a frame set
// that records what the box asks of it.
#include "editor/DocumentStyles.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKundoList.h"
#include "editor/spell/TOzSpellChecker.h"
#include "editor/qt/ScreenCursors.h"
#include "editor/qt/TXBKcursor.h"
#include "model/TOggettiHel.h"
#include "model/TXBKtesto.h"
#include "platform/Edition.h"
#include "platform/qt/PostedMessage.h"
#include "tests/editor_qt/UndoStandIns.h"
#include "tests/support/FakeSpell.h"
#include "tests/editor_qt/TextPlaces.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>

using namespace kq;
using namespace kq::testing;

namespace {

// Gives the digits for a link's "<$" mark, upper case and filled with zeros to eight: 26 becomes
// 0000001A.
std::string hex8BoxInput(std::int32_t v)
{
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(v));
    return buf;
}

// Records what the box asks for and carries nothing out. The menus, the spell checker and the
// cursor table are null at first, so a box also meets a frame set without them; a test fills in
// just what it needs.
struct InputEvents : FrameSetRecorder {
    void PostLink(QObject* source, TXBKoggetto* obj) override { links.push_back({source, obj}); }
    void DoDropFile(const QStringList& files, QWidget* box) override { drops.push_back({files, box}); }
    // Drop and Spell have a menu of their own here. Other kinds get null, which leaves the box to
    // its own popup menu.
    QMenu* BoxPopup(BoxPopupKind kind) const override
    {
        if (kind == BoxPopupKind::Drop)
            return dropMenu;
        return kind == BoxPopupKind::Spell ? spellMenu : nullptr;
    }
    TOzSpellChecker* LinkedSpellChecker() const override { return checker; }
    bool WrapperMode() const override { return wrapper; }
    void DoAddStyle() override { ++addedStyles; }
    void SpellCheckPage(TXBKbox*, int paragraph, int offset) override { checks.push_back({paragraph, offset}); }
    const ScreenCursors* Cursors() const override { return cursors.get(); }

    std::vector<std::pair<QObject*, TXBKoggetto*>> links;
    std::vector<std::pair<QStringList, QWidget*>> drops;
    std::vector<std::pair<int, int>> checks;
    QMenu* spellMenu = nullptr;
    QMenu* dropMenu = nullptr;
    TOzSpellChecker* checker = nullptr;
    bool wrapper = false;
    int addedStyles = 0;
    std::shared_ptr<ScreenCursors> cursors;
};

class InputPage : public PageViewStandIn {
public:
    using PageViewStandIn::PageViewStandIn;
    TXBKtesto* WorkingPage() const override { return working; }
    // The accessor is const, yet the box must be able to raise events that change the records,
    // hence the cast.
    FrameSetEvents* FrameSet() const override { return const_cast<InputEvents*>(&events); }
    TXBKtesto* working = nullptr;
    InputEvents events;
};

// One document with one page shown in one editable box.
struct World {
    World()
    {
        auto s = std::make_shared<DocumentServices>();
        s->messages = messages;
        // The opener captures this object, so a World has to stay where it was made.
        s->openAddress = [this](std::string_view address) { opened.emplace_back(address); };
        // The same services object is kept here and given to the set. A test can therefore change
        // it later, for instance take the opener away, and the document sees the change.
        services = s;
        set = std::make_unique<TXBKset>(s);
        set->New();
        styles = std::make_unique<DocumentStyles>(*set);
        DocumentUndo::Of(*set).SetFrameSets(std::make_unique<RegistryStandIn>());
        frameSet = std::make_unique<FrameSetStandIn>(set.get());
        page = new InputPage(*frameSet, PageViewRole::MainEditor);
        instance = std::make_unique<TXBKtesto>(set.get());
        instance->SetInUse();
        page->working = instance.get();
        box = new TXBKbox(page);
        box->SetPage(page);
        box->SetTextServices({&canvas, styles.get(), messages.get()});
        // Lets the box take the focus by click and by Tab, as a box that receives keys needs it.
        box->setFocusPolicy(Qt::StrongFocus);
    }
    void load(const std::string& markup)
    {
        MarkupStream stream(markup);
        box->ReadParagraphsPlain(0, &stream, std::nullopt, std::nullopt);
        // Laid out after reading. At 10 pixels a character the short test texts fit into the 400
        // pixels, so a paragraph is one line and positions are easy to work out.
        box->SetBounds(0, 0, 400, 300);
    }
    // The paragraphs' characters, "|" between paragraphs.
    std::string text() const
    {
        std::string out;
        // The bar is written once something stands before it, so empty paragraphs at the start
        // leave no trace: an empty one followed by "ab" gives just "ab". Compare the markup where
        // that matters.
        for (const auto& p : box->ParagraphList())
            out += (out.empty() ? "" : "|") + p->text;
        return out;
    }
    std::string markup() const
    {
        std::string out;
        box->WriteParagraphs(out);
        return out;
    }
    void caretAt(std::int32_t p, std::int32_t c) { box->SetSelection(at(p, c), at(p, c)); }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(box, Qt::Key(k), m); }
    // Points 3 pixels into a character that is 10 wide, within its left half, so a click there
    // puts the caret before that character and not behind it.
    QPoint pointOf(std::int32_t p, std::int32_t c) const
    {
        const TXBKPos pos = box->ResolvePosition(at(p, c));
        return {pos.x + 3, pos.y + 2};
    }
    // Sends one event straight to the box. As Qt does, a release reports no button as held any
    // more. A move made here holds none either, so it is mere hovering; tests that drag build
    // their own move event with the button down.
    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint point)
    {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                             ? Qt::MouseButtons()
                                             : Qt::MouseButtons(button);
        QMouseEvent e(type, point, box->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(box, &e);
    }
    void click(Qt::MouseButton button, QPoint point)
    {
        mouse(QEvent::MouseButtonPress, button, point);
        mouse(QEvent::MouseButtonRelease, button, point);
    }
    // Makes a link in the document and returns the reference that the page's markup uses for it.
    std::int32_t link(const std::string& address)
    {
        return set->NewInternetLink(address).release()->IsContainedIn(instance.get());
    }
    std::int32_t addStyle(std::string_view name)
    {
        auto style = set->MakeObjectOfKind(stileParagrafo);
        style->SetSet(set.get());
        style->Clear();
        style->SetInUse();
        style->SetName(name);
        style->Record().view().setI16(72, 17);
        return TXBKoggetto::Register(std::move(style), -1)->Index();
    }
    TXBKundoList& list() { return DocumentUndo::Of(*set).List(); }
    InputEvents& events() { return page->events; }
    // Steps are counted from the oldest, so the newest is the last one. An empty list gives an
    // empty caption instead of an index below 0.
    std::string newestStep() { return list().Count() ? list().Step(list().Count() - 1).Caption() : std::string(); }

    std::shared_ptr<MessageBoxRecorder> messages = std::make_shared<MessageBoxRecorder>();
    // The document's opener: the addresses it was handed.
    std::shared_ptr<DocumentServices> services;
    std::vector<std::string> opened;
    FixedWidthMeasurer canvas {10};
    std::unique_ptr<TXBKset> set;
    std::unique_ptr<DocumentStyles> styles;
    std::unique_ptr<FrameSetStandIn> frameSet;
    std::unique_ptr<TXBKtesto> instance;
    InputPage* page = nullptr;
    TXBKbox* box = nullptr;
};

} // namespace

// --- keys

TEST(BoxKeys, ShiftRightSelectsAndLeftCollapsesToTheStart)
{
    World w;
    w.load("<Z S0 >abcdef ghi");
    // The anchor is 2. Three steps right give 2 to 5; four back pass 4, 3 and 2 and end at 1, so
    // the anchor has become the selection's end.
    w.caretAt(0, 2);
    for (int i = 0; i < 3; ++i)
        w.key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(w.box->Selection().selectionActive);
    EXPECT_EQ(w.box->GetSelStart().character, 2);
    EXPECT_EQ(w.box->GetSelEnd().character, 5);
    // Back over the anchor: the selection turns round it.
    for (int i = 0; i < 4; ++i)
        w.key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(w.box->GetSelStart().character, 1);
    EXPECT_EQ(w.box->GetSelEnd().character, 2);
    w.key(Qt::Key_Left);
    EXPECT_FALSE(w.box->Selection().selectionActive);
    EXPECT_EQ(w.box->Selection().caret.character, 1);

    // An arrow without Shift goes to the selection's edge on its own side, not one character on
    // from the caret: Right ends at 5.
    w.box->SetSelection(at(0, 2), at(0, 5));
    w.key(Qt::Key_Right);
    EXPECT_FALSE(w.box->Selection().selectionActive);
    EXPECT_EQ(w.box->Selection().caret.character, 5);
}

TEST(BoxKeys, DeleteFormsAndBackspace)
{
    World w;
    w.load("<Z S0 >abcd<Z S0 >ef");
    // Control with Delete does nothing to a selection and leaves no undo step, while Shift with
    // Delete cuts it to the clipboard.
    w.box->SetSelection(at(0, 1), at(0, 3));
    w.key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(w.text(), "abcd|ef");
    EXPECT_EQ(w.list().Count(), 0u);

    w.key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(w.text(), "ad|ef");
    EXPECT_EQ(QApplication::clipboard()->text(), "bc");

    w.caretAt(0, 0);
    // Backspace at the very start has nothing to remove. The step count shows that no empty step
    // was recorded for it.
    const size_t steps = w.list().Count();
    w.key(Qt::Key_Backspace);
    EXPECT_EQ(w.text(), "ad|ef");
    EXPECT_EQ(w.list().Count(), steps);

    // The caret is behind "ad", at the paragraph's end, so Delete removes the break and joins the
    // two paragraphs.
    w.caretAt(0, 2);
    w.key(Qt::Key_Delete);
    EXPECT_EQ(w.text(), "adef");

    w.caretAt(0, 2);
    w.key(Qt::Key_Backspace);
    EXPECT_EQ(w.text(), "aef");
    EXPECT_EQ(w.box->Selection().caret.character, 1);

    // The end of the last paragraph: nothing follows to delete.
    w.caretAt(0, 3);
    w.key(Qt::Key_Delete);
    EXPECT_EQ(w.text(), "aef");
}

TEST(BoxKeys, PageDownMovesElevenLinesOrStopsOnTheLast)
{
    World w;
    std::string markup;
    for (int i = 0; i < 20; ++i)
        markup += "<Z S0 >x";
    w.load(markup);
    w.caretAt(0, 0);
    // From 0 the first press reaches 11. The second would reach 22 and stops at 19, the last of 20
    // lines; going up, 19 - 11 gives 8.
    w.key(Qt::Key_PageDown);
    EXPECT_EQ(w.box->Selection().caret.paragraph, 11);
    w.key(Qt::Key_PageDown);
    EXPECT_EQ(w.box->Selection().caret.paragraph, 19);
    w.key(Qt::Key_PageUp);
    EXPECT_EQ(w.box->Selection().caret.paragraph, 8);
}

TEST(BoxKeys, TypedTextIsTypedInWindows1252AndForeignCharactersAreRefused)
{
    World w;
    w.load("<Z S0 >ab");
    w.caretAt(0, 1);
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("é€"));
    QApplication::sendEvent(w.box, &typed);
    // The literal is split because a "b" right behind \x80 would be read as one more hexadecimal
    // digit.
    EXPECT_EQ(w.text(), "a\xE9\x80" "b");
    EXPECT_EQ(w.box->Selection().caret.character, 3);
    const size_t steps = w.list().Count();
    // Both characters arrived in one event and make one step.
    EXPECT_EQ(steps, 1u);
    EXPECT_EQ(w.newestStep(), "Inserimento caratteri");

    // Ends the run of typing. A character wrongly accepted next would otherwise join the step
    // already there, and the step count could not show it.
    w.box->GetTextAttributes()->EndRuns();
    QKeyEvent foreign(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("ą"));
    QApplication::sendEvent(w.box, &foreign);
    EXPECT_EQ(w.text(), "a\xE9\x80" "b");
    EXPECT_EQ(w.list().Count(), steps);

    // The characters around a refused one are typed.
    QInputMethodEvent composed;
    composed.setCommitString(QString::fromUtf8("xąy"));
    QApplication::sendEvent(w.box, &composed);
    EXPECT_EQ(w.text(), "a\xE9\x80xyb");
}

TEST(BoxKeys, F2OpensOnlyWebAndMailAddressesOnTheDesktop)
{
    struct Case {
        const char* address;
        bool desktop;
    };
    // The first two kinds go to the document's opener. A file address or a program path must not
    // reach it and is posted to the frame set as a link instead.
    for (const Case& c : {Case {"http://example.org/", true}, Case {"mailto:a@b.it", true},
                          Case {"file:///bin/sh", false}, Case {"C:\\prog.exe", false}}) {
        SCOPED_TRACE(c.address);
        World w;
        const std::int32_t link = w.link(c.address);
        w.load("<Z S0 >ab<$" + hex8BoxInput(link) + ">cd<%>ef");
        // Character 2 is the "c", where the link begins; being at its first character counts as
        // being on it.
        w.caretAt(0, 2);
        w.key(Qt::Key_F2);
        if (c.desktop) {
            EXPECT_EQ(w.opened, std::vector<std::string> {c.address});
            EXPECT_TRUE(w.events().links.empty());
        } else {
            EXPECT_TRUE(w.opened.empty());
            ASSERT_EQ(w.events().links.size(), 1u);
            EXPECT_EQ(w.events().links[0].first, w.box);
            EXPECT_EQ(w.events().links[0].second->GetName(), c.address);
        }
    }
}

TEST(BoxKeys, AnAddressNothingOpensIsReported)
{
    World w;
    // Taken away after the document was made, which works because the set shares this services
    // object. The failure is then told with the address in the message.
    w.services->openAddress = nullptr;
    w.load("<Z S0 ><$" + hex8BoxInput(w.link("http://example.org/")) + ">cd<%>");
    w.caretAt(0, 0);
    w.key(Qt::Key_F2);
    EXPECT_EQ(w.messages->texts(), std::vector<std::string> {"Errore nell'apertura file: http://example.org/"});
}

TEST(BoxKeys, ReadOnlyArrowsScrollThePage)
{
    World w;
    w.load("<Z S0 >ab");
    // Gives the page room to scroll; a read-only box has no caret to move, so Down scrolls the
    // page by 10 instead.
    w.page->vertRange = 1000;
    w.box->SetReadOnly(true);
    w.key(Qt::Key_Down);
    EXPECT_EQ(w.page->vertPos, 10);
}

// --- mouse

TEST(BoxMouse, LinksShowTheirHintAndCursor)
{
    World w;
    const std::int32_t link = w.link("http://example.org/");
    w.load("<Z S0 >ab<$" + hex8BoxInput(link) + ">cd<%>ef");
    TXBKoggetto* object = w.instance->ResolveRef(link);
    ASSERT_NE(object, nullptr);
    w.mouse(QEvent::MouseMove, Qt::NoButton, w.pointOf(0, 2));
    EXPECT_EQ(w.box->cursor().shape(), Qt::PointingHandCursor);
    // "short|long": the short part pops up, the long one is the status text.
    const std::string hint = object->GetHint();
    // The two halves are compared separately, and the bar itself appears in neither.
    const std::size_t bar = hint.find('|');
    ASSERT_NE(bar, std::string::npos);
    EXPECT_EQ(w.box->toolTip().toStdString(), hint.substr(0, bar));
    EXPECT_EQ(w.box->statusTip().toStdString(), hint.substr(bar + 1));
    // Without this an empty short part would pass the comparison above while no hint is shown.
    EXPECT_FALSE(w.box->toolTip().isEmpty());
    w.mouse(QEvent::MouseMove, Qt::NoButton, w.pointOf(0, 0));
    EXPECT_EQ(w.box->cursor().shape(), Qt::IBeamCursor);
    EXPECT_TRUE(w.box->toolTip().isEmpty());

    // Read-only changes the pointer over plain text from the I-beam to the arrow; a link keeps the
    // hand in both states.
    w.box->SetReadOnly(true);
    w.mouse(QEvent::MouseMove, Qt::NoButton, w.pointOf(0, 3));
    EXPECT_EQ(w.box->cursor().shape(), Qt::PointingHandCursor);
    w.mouse(QEvent::MouseMove, Qt::NoButton, w.pointOf(0, 5));
    EXPECT_EQ(w.box->cursor().shape(), Qt::ArrowCursor);
}

TEST(BoxMouse, PointerPicturesComeFromTheFrameSetsTable)
{
    World w;
    const std::int32_t link = w.link("http://example.org/");
    w.load("<Z S0 >ab<$" + hex8BoxInput(link) + ">cd<%>ef");
    auto table = std::make_shared<ScreenCursors>();
    // The shapes are ones the box would not choose itself, so seeing them proves that they came
    // from the table.
    table->Load(ScreenCursor::TextCursor, QCursor(Qt::CrossCursor));
    table->Load(ScreenCursor::EditHand, QCursor(Qt::SizeAllCursor));
    w.page->events.cursors = table;
    w.mouse(QEvent::MouseMove, Qt::NoButton, w.pointOf(0, 0));
    EXPECT_EQ(w.box->cursor().shape(), Qt::CrossCursor);
    w.mouse(QEvent::MouseMove, Qt::NoButton, w.pointOf(0, 3));
    EXPECT_EQ(w.box->cursor().shape(), Qt::SizeAllCursor);
    // A set without its own text cursor: the I-beam.
    table->SetTextCursorNumber(ScreenCursor::IBeam);
    w.mouse(QEvent::MouseMove, Qt::NoButton, w.pointOf(0, 1));
    EXPECT_EQ(w.box->cursor().shape(), Qt::IBeamCursor);
}

TEST(BoxMouse, DoubleClickSelectsAWordOrFollowsALink)
{
    World w;
    const std::int32_t link = w.link("quil:altro");
    w.load("<Z S0 >abc def <$" + hex8BoxInput(link) + ">gh<%>");
    w.box->SetReadOnly(true);
    const QPoint word = w.pointOf(0, 1);
    // Repeats the order in which Qt delivers a double click: press, release, double click,
    // release.
    w.mouse(QEvent::MouseButtonPress, Qt::LeftButton, word);
    w.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, word);
    w.mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, word);
    w.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, word);
    ASSERT_TRUE(w.box->Selection().selectionActive);
    EXPECT_EQ(w.box->GetSelStart().character, 0);
    // The word is taken with the space behind it: "abc " ends at 4.
    EXPECT_EQ(w.box->GetSelEnd().character, 4);

    w.box->Deselect();
    // "abc def " takes places 0 to 7, so the link's "g" is at 8 and the point lies on the "h".
    const QPoint onLink = w.pointOf(0, 9);
    w.mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, onLink);
    w.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, onLink);
    ASSERT_FALSE(w.events().links.empty());
    EXPECT_EQ(w.events().links.back().second->GetName(), "quil:altro");
}

TEST(BoxMouse, ClickPlacesTheCaretAndDraggingSelects)
{
    World w;
    w.load("<Z S0 >abcdef");
    w.click(Qt::LeftButton, w.pointOf(0, 2));
    EXPECT_FALSE(w.box->Selection().selectionActive);
    EXPECT_EQ(w.box->Selection().caret.character, 2);

    w.mouse(QEvent::MouseButtonPress, Qt::LeftButton, w.pointOf(0, 1));
    // Built by hand because a drag needs the left button among the held ones. A move names no
    // button of its own, hence NoButton before it.
    QMouseEvent move(QEvent::MouseMove, QPointF(w.pointOf(0, 4)), w.box->mapToGlobal(QPointF(w.pointOf(0, 4))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.box, &move);
    w.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, w.pointOf(0, 4));
    ASSERT_TRUE(w.box->Selection().selectionActive);
    EXPECT_EQ(w.box->GetSelStart().character, 1);
    EXPECT_EQ(w.box->GetSelEnd().character, 4);
    // Shift and the arrows go on from the mouse's end.
    w.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(w.box->GetSelStart().character, 1);
    EXPECT_EQ(w.box->GetSelEnd().character, 5);
}

// --- spelling menu

struct SpellWorld : World {
    // The engine accepts "la" and has two suggestions for "csa". The two menu items differ in
    // their data: the one with 10 belongs to the application and outlives a rebuild of the menu,
    // the one with 0 counts as left over from an earlier build and is removed.
    SpellWorld()
    {
        auto engine = std::make_unique<test::FakeSpellEngine>(
            std::set<std::string, std::less<>> {"la"},
            std::map<std::string, std::vector<std::string>> {{"csa", {"casa", "cosa"}}});
        checker.OpenWith(std::move(engine));
        events().checker = &checker;
        events().spellMenu = &menu;
        auto* mine = menu.addAction("Dizionario");
        mine->setData(10);
        menu.addAction("vecchio")->setData(0);
    }
    void rightClick(std::int32_t p, std::int32_t c) { click(Qt::RightButton, pointOf(p, c)); }
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (QAction* a : menu.actions())
            out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        return out;
    }
    QMenu menu;
    TOzSpellChecker checker;
};

TEST(BoxSpellMenu, SuggestionsComeFirstAndReplaceTheWord)
{
    SpellWorld w;
    w.load("<Z S0 >la csa");
    // The mask has one character for each of the text's, with "!" marking a misspelt one: places 3
    // to 5 are "csa". It is written by hand, so no checking has to run first.
    w.box->ParagraphList()[0]->spellMask = "   !!!";
    w.rightClick(0, 4);
    // The items are filled in by now; the popup is closed so that it does not catch the mouse
    // events that follow.
    w.menu.hide();
    const std::vector<std::string> expected {"casa", "cosa", "Dizionario", "-", "&Ignora tutti", "&Aggiungi",
                                             "-", "&Controllo ortografia"};
    EXPECT_EQ(w.captions(), expected);
    EXPECT_EQ(w.menu.actions().back()->shortcut(), QKeySequence(Qt::Key_F7));
    w.menu.actions().front()->trigger();
    EXPECT_EQ(w.text(), "la casa");
    EXPECT_EQ(w.newestStep(), "Sostituzione selezione con: casa");
    // The caret still follows the mouse afterwards.
    w.click(Qt::LeftButton, w.pointOf(0, 1));
    EXPECT_FALSE(w.box->Selection().selectionActive);
    EXPECT_EQ(w.box->Selection().caret.character, 1);

    // Built again: the old items go, the application's stay.
    w.box->Deselect();
    // The text is now "la casa", one character longer, so the mask grows with it. The engine has
    // nothing to offer for "casa", and a disabled line takes the place of the suggestions.
    w.box->ParagraphList()[0]->spellMask = "   !!!!";
    w.rightClick(0, 4);
    w.menu.hide();
    EXPECT_EQ(w.captions().size(), 7u);
    EXPECT_EQ(w.captions()[0], "(nessun suggerimento)");
    EXPECT_FALSE(w.menu.actions()[0]->isEnabled());

    w.menu.actions().back()->trigger();
    // The check starts at 3, the beginning of the marked word, although the click was on character
    // 4.
    EXPECT_EQ(w.events().checks, (std::vector<std::pair<int, int>> {{0, 3}}));
}

// The reader never spells: a word its stored marks flag opens the box's own
// menu, and neither the suggestions nor the replacement happen.
TEST(BoxSpellMenu, TheReaderOpensTheBoxsOwnMenuOverAMarkedWord)
{
    SpellWorld w;
    w.load("<Z S0 >la csa");
    w.box->ParagraphList()[0]->spellMask = "   !!!";
    QMenu own;
    own.addAction("&Copia");
    w.box->SetPopupMenu(&own);
    struct Reader {
        // The edition is a setting for the whole process. The destructor puts it back however the
        // test ends, so the tests that run later are not treated as the reader.
        Reader() { setReaderEdition(true); }
        ~Reader() { setReaderEdition(false); }
    } reader;
    w.rightClick(0, 4);
    // Read before hiding, since hide would make the answer false.
    const bool ownShown = own.isVisible();
    own.hide();
    w.menu.hide();
    EXPECT_TRUE(ownShown);
    // "vecchio" would have been removed by a rebuild, so finding it shows that the spelling menu
    // was not even prepared.
    const std::vector<std::string> untouched {"Dizionario", "vecchio"};
    EXPECT_EQ(w.captions(), untouched);
    EXPECT_EQ(w.text(), "la csa");
    EXPECT_TRUE(w.events().checks.empty());
}

// --- dragging the selection

TEST(BoxDrag, AWordDroppedAfterItselfMovesAsOneUndoableStep)
{
    World w;
    w.load("<Z S0 >ab<Z S0 >cd<Z S0 >ef");
    const std::string original = w.markup();
    // The selection is "b", the paragraph break and "c", so moving it joins two paragraphs in one
    // place and splits one in another.
    w.box->SetSelection(at(0, 1), at(1, 1));
    // Inside the selection: nothing.
    EXPECT_FALSE(w.box->DragOver(w.box, w.pointOf(0, 1).x(), w.pointOf(0, 1).y()));
    w.box->DragDrop(w.box, w.pointOf(0, 1).x(), w.pointOf(0, 1).y());
    EXPECT_EQ(w.markup(), original);

    const QPoint after = w.pointOf(2, 1);
    EXPECT_TRUE(w.box->DragOver(w.box, after.x(), after.y()));
    const std::size_t steps = w.list().Count();
    // Taking the selection out leaves "ad|ef" and moves the drop place from paragraph 2 to
    // paragraph 1. Inserted behind the "e", it gives "ad|eb|cf"; an unadjusted place would point
    // past the last paragraph.
    w.box->DragDrop(w.box, after.x(), after.y());
    EXPECT_EQ(w.text(), "ad|eb|cf");
    EXPECT_EQ(w.newestStep(), "Inserimento tramite trascina selezione");
    // The deletion and the insertion undo together.
    EXPECT_EQ(w.list().Count(), steps + 1);
    w.list().UndoOne();
    EXPECT_EQ(w.markup(), original);
    EXPECT_EQ(w.list().Count(), steps);

    // Dropped in the selection's last paragraph, after its end.
    w.box->SetSelection(at(0, 1), at(1, 1));
    const QPoint inLast = w.pointOf(1, 2);
    // Here the character moves as well. Once the paragraphs are joined to "ad", place 2 of
    // paragraph 1 becomes place 2 of paragraph 0: less the 1 removed before it, plus the 1 that
    // stays of the first paragraph.
    w.box->DragDrop(w.box, inLast.x(), inLast.y());
    EXPECT_EQ(w.text(), "adb|c|ef");
}

TEST(BoxDrag, TheMouseDragsAWordToTheEnd)
{
    World w;
    w.load("<Z S0 >abc def");
    // The drop looks for the box at a point of the screen, which needs a window that is really
    // shown.
    w.frameSet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.frameSet.get()));
    w.box->SetSelection(at(0, 0), at(0, 3));
    w.mouse(QEvent::MouseButtonPress, Qt::LeftButton, w.pointOf(0, 1));
    // A press inside the selection keeps it and only prepares a drag; the move that follows starts
    // it.
    ASSERT_TRUE(w.box->InputState().dragPending);
    const QPoint end = w.pointOf(0, 7);
    QMouseEvent move(QEvent::MouseMove, QPointF(end), w.box->mapToGlobal(QPointF(end)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.box, &move);
    EXPECT_TRUE(w.box->InputState().dragging);
    // Asserted before the release, so that a box not found on the screen is not mistaken for a
    // fault in moving the text.
    ASSERT_EQ(TXBKbox::BoxAtScreen(w.box->mapToGlobal(end)), w.box);
    w.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, end);
    EXPECT_FALSE(w.box->InputState().dragging);
    EXPECT_EQ(w.text(), " defabc");
}

TEST(BoxDrag, ARightButtonDragAsksWhetherToMoveOrCopy)
{
    World w;
    w.load("<Z S0 >abc def");
    QMenu menu;
    menu.addAction("&Sposta");
    menu.addAction("&Copia");
    menu.addSeparator();
    menu.addAction("&Annulla");
    w.events().dropMenu = &menu;
    w.box->SetSelection(at(0, 0), at(0, 3));
    w.mouse(QEvent::MouseButtonPress, Qt::RightButton, w.pointOf(0, 1));
    ASSERT_TRUE(w.box->InputState().dragPending);
    QMouseEvent move(QEvent::MouseMove, QPointF(w.pointOf(0, 6)), w.box->mapToGlobal(QPointF(w.pointOf(0, 6))),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w.box, &move);
    ASSERT_TRUE(w.box->InputState().dragging);
    // DragDrop does not return until the menu has been answered. The choice is therefore queued
    // beforehand and runs inside the menu's own event loop; entry 1 is the copy.
    QTimer::singleShot(0, [&menu] {
        menu.setActiveAction(menu.actions()[1]);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    const QPoint end = w.pointOf(0, 7);
    w.box->DragDrop(w.box, end.x(), end.y());
    EXPECT_FALSE(w.box->InputState().dragging);
    // The copy leaves the first "abc" in place, where a move would have given " defabc".
    EXPECT_EQ(w.text(), "abc defabc");
}

TEST(BoxDrag, ReadOnlyTargetsRefuse)
{
    World a;
    World b;
    a.load("<Z S0 >abc");
    b.load("<Z S0 >xyz");
    a.box->SetSelection(at(0, 0), at(0, 2));
    b.box->SetReadOnly(true);
    const QPoint p = b.pointOf(0, 1);
    EXPECT_FALSE(b.box->DragOver(a.box, p.x(), p.y()));
    b.box->DragDrop(a.box, p.x(), p.y());
    // The source is checked too: its text may not be deleted before the target has accepted the
    // drop.
    EXPECT_EQ(a.text(), "abc");
    EXPECT_EQ(b.text(), "xyz");
}

TEST(BoxDrag, ADragIntoAnotherDocumentBringsItsStyle)
{
    World a;
    World b;
    const std::int32_t style = a.addStyle("Nota");
    a.load("<Z S" + std::to_string(style) + " >abc");
    b.load("<Z S0 >xyz");
    a.box->SetSelection(at(0, 0), at(0, 3));
    const QPoint p = b.pointOf(0, 1);
    ASSERT_TRUE(b.box->DragOver(a.box, p.x(), p.y()));
    b.box->DragDrop(a.box, p.x(), p.y());
    EXPECT_EQ(b.text(), "xabcyz");
    // The style was unknown to the second document, so it is added there and told once. The source
    // ends up empty because a drag between documents moves as well.
    EXPECT_EQ(b.events().addedStyles, 1);
    EXPECT_EQ(a.text(), "");
    EXPECT_EQ(b.newestStep(), "Inserimento tramite trascina selezione");
}

// --- dropped files

TEST(BoxDropFiles, NamesArriveWholeAndReadOnlyBoxesPassDocumentsOn)
{
    World w;
    w.load("<Z S0 >abc");
    // Well beyond the length of usual paths, so a name cut to a fixed size would show. No such
    // file has to exist, as the box only passes names on.
    const QString longName = "/tmp/" + QString(300, QChar('n')) + ".txt";
    QMimeData data;
    // The web address is left out of the list, because only local files have a name to pass on.
    data.setUrls({QUrl::fromLocalFile(longName), QUrl("http://example.org/x")});
    w.box->DropFiles(TXBKbox::DroppedFiles(data), w.pointOf(0, 1));
    ASSERT_EQ(w.events().drops.size(), 1u);
    EXPECT_EQ(w.events().drops[0].first, QStringList {longName});
    EXPECT_EQ(w.events().drops[0].second, w.box);
    EXPECT_EQ(w.box->Selection().caret.character, 1);

    w.box->SetReadOnly(true);
    // A read-only box cannot take a file in, but it passes a document on without naming itself,
    // hence the null. The picture raises no event. The capitals show that the ending is compared
    // without regard to case.
    w.box->DropFiles({"/tmp/libro.XBK"}, w.pointOf(0, 1));
    w.box->DropFiles({"/tmp/foto.jpg"}, w.pointOf(0, 1));
    ASSERT_EQ(w.events().drops.size(), 2u);
    EXPECT_EQ(w.events().drops[1].second, nullptr);

    w.box->SetReadOnly(false);
    // In wrapper mode even an editable box passes nothing on, documents included.
    w.events().wrapper = true;
    w.box->DropFiles({"/tmp/libro.xbk"}, w.pointOf(0, 1));
    EXPECT_EQ(w.events().drops.size(), 2u);
}

// --- table cells

namespace {

// A table of one cell with just enough behind it for the caret to go in and out. EntryCell notes
// the code it is asked with and hands over the cell. AdjacentCell gives back the cell it was asked
// about, so an arrow key finds no neighbour and the caret leaves the table.
struct CellTableView : QWidget, EmbeddedObject, MarkupTable, CellTable {
    explicit CellTableView(QWidget* parent) : QWidget(parent) {}
    std::int32_t InlineIndex() const override { return 0; }
    InlineExtent GetInlineExtent(bool) const override { return {100, 40}; }
    MarkupTable* TableView() const override { return const_cast<CellTableView*>(this); }
    int RowCount() const override { return 1; }
    int ColCount() const override { return 1; }
    std::vector<const TXBKparag*> CellParagraphs(int, int) const override { return {}; }
    void ReadCellBlock(MarkupStream&, const MarkupRemap&) override {}
    void CellWidthChanged(TXBKbox&) override {}
    void CellHeightChanged(TXBKbox&) override { ++relayouts; }
    TXBKbox* AdjacentCell(TXBKbox& c, int) override { return &c; }
    TXBKbox* EntryCell(int code) override
    {
        entries.push_back(code);
        return cell;
    }
    TXBKbox* cell = nullptr;
    std::vector<int> entries;
    int relayouts = 0;
};

} // namespace

TEST(BoxCells, TheCaretEntersAndLeavesATableThatEndsTheText)
{
    World w;
    w.load("<Z S0 >abc<Z S0 > ");
    // The table is put in by hand. The second paragraph's single space stands for it: its record
    // is pointed to entry 0 of the paragraph's objects, and the paragraph is marked changed and
    // laid out again so that the box takes it for a table.
    auto* table = new CellTableView(w.box);
    TXBKparag& p = *w.box->ParagraphList()[1];
    p.objects.push_back(table);
    p.records[0].objectIndex = 0;
    p.MarkChanged();
    w.box->RelayoutParagraphs(0, 1);
    ASSERT_TRUE(w.box->IsTableParagraph(1));

    auto* cell = new TXBKbox(table);
    cell->SetPage(w.page);
    cell->SetTextServices({&w.canvas, w.styles.get(), w.messages.get()});
    // The way back: through its owner table the cell reaches the outer box when the caret leaves.
    cell->SetOwnerTable(table);
    const std::string cellText = "<Z S0 >xy";
    MarkupStream stream(cellText);
    cell->ReadParagraphsPlain(0, &stream, std::nullopt, std::nullopt);
    cell->SetBounds(0, 0, 100, 40);
    table->cell = cell;

    // The end of the text before the table, so the next step right has to enter the cell, at its
    // first character.
    w.caretAt(0, 3);
    w.key(Qt::Key_Right);
    EXPECT_EQ(table->entries, std::vector<int> {6});
    EXPECT_EQ(cell->Selection().caret.character, 0);

    cell->SetSelection(at(0, 2), at(0, 2));
    QTest::keyClick(cell, Qt::Key_Down);
    // Nothing follows the table, so Down puts the caret behind it in the table's own paragraph, at
    // character 1. Up goes to the paragraph before it.
    EXPECT_EQ(w.box->Selection().caret.paragraph, 1);
    EXPECT_EQ(w.box->Selection().caret.character, 1);

    cell->SetSelection(at(0, 0), at(0, 0));
    QTest::keyClick(cell, Qt::Key_Up);
    EXPECT_EQ(w.box->Selection().caret.paragraph, 0);
    EXPECT_EQ(w.box->Selection().caret.character, 0);

    // A drop into a cell lays the table out again once the event loop runs.
    PostWindowMessage(cell, kMsgCellChanged, 1);
    // The message is only queued until now; this delivers what is waiting for the cell without
    // running the whole event loop.
    QCoreApplication::sendPostedEvents(cell);
    EXPECT_EQ(table->relayouts, 1);
}
