// The writer's first minutes, as a new user meets them, on the real window:
// the undo drop-down and the undo keys, a new document, a damaged file,
// the pop-up menus and the look of the toolbars.
#include "components/qt/CommandIcons.h"
#include "components/qt/CommandTable.h"
#include "editor/DocumentUndo.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TUndoBox.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "platform/Cp1252.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "writer/FileChooser.h"
#include "writer/StartWriter.h"
#include "tests/support/FileText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using kq::writer::StartWriter;
using kq::writer::TMainForm;

// Saves wherever the test says, as the native kind.
class SaveTo final : public kq::writer::FileChooser {
public:
    explicit SaveTo(fs::path file) : m_file(std::move(file)) {}
    std::optional<fs::path> chooseOpenFile(QWidget*, const fs::path&) override { return std::nullopt; }
    std::optional<kq::writer::SaveChoice> chooseSaveFile(QWidget*, const fs::path&, const std::string&) override
    {
        return kq::writer::SaveChoice{m_file, kq::writer::kFilterNative};
    }
    std::optional<std::string> askEditPassword(QWidget*) override { return std::nullopt; }

private:
    fs::path m_file;
};

class WriterFirstSteps : public testing::Test {
protected:
    WriterFirstSteps()
    {
        auto services = kq::MakeProgramServices(kq::writer::kProgramName);
        services->messages = boxes;
        env.services = services;
        env.launcher = std::make_shared<kq::RecordingLauncher>();
        fs::copy_file(kq::test::exampleBook(), book, fs::copy_options::overwrite_existing);
        kq::test::StoreUserName();
    }

    TMainForm* start(std::vector<std::string> args)
    {
        run = StartWriter(args, env);
        TMainForm* form = run ? run->mainForm() : nullptr;
        if (!form || !QTest::qWaitForWindowExposed(form))
            return nullptr;
        return form;
    }

    static kq::TXBKbox* shownBox(TMainForm& form)
    {
        kq::TXBKpage* view = form.Editor().MainPageView();
        return view ? view->Box() : nullptr;
    }

    static QWidget* toolButton(TMainForm& form, const char* name)
    {
        QAction* a = form.action(name);
        for (QToolBar* bar : form.findChildren<QToolBar*>())
            if (QWidget* w = a ? bar->widgetForAction(a) : nullptr)
                return w;
        return nullptr;
    }

    // A click at the end of the cover's body text; the keys then go there.
    static bool clickIntoTheCover(TMainForm& form)
    {
        kq::TXBKbox* box = shownBox(form);
        if (!box || box->ParagraphList().size() < 4)
            return false;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(40, box->ParagraphList()[3]->top + 4));
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        return QApplication::focusWidget() == box;
    }

    static std::string paragraphAtCaret(const kq::TXBKbox& box)
    {
        return box.ParagraphList()[size_t(box.Selection().caret.paragraph)]->text;
    }

    kq::test::TempConfig config;
    kq::test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    fs::path book = config.folder() / "esempio.xbk";
    std::shared_ptr<kq::MessageBoxRecorder> boxes = std::make_shared<kq::MessageBoxRecorder>();
    kq::writer::WriterEnvironment env;
    std::unique_ptr<kq::writer::WriterRun> run;
};

TEST_F(WriterFirstSteps, UndoDropDownClosedByEscapeLeavesTheWindowAsItWas)
{
    TMainForm* form = start({book.string()});
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(clickIntoTheCover(*form));
    QTest::keyClicks(QApplication::focusWidget(), " aaa");
    auto* arrow = qobject_cast<QToolButton*>(toolButton(*form, "UndoDrop"));
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(arrow->isEnabled()) << "a step can be undone";
    QTest::mouseClick(arrow, Qt::LeftButton);
    auto* list = qobject_cast<kq::TUndoBox*>(QApplication::activePopupWidget());
    ASSERT_NE(list, nullptr) << "the steps open as a pop-up list";
    EXPECT_EQ(list->pos(), arrow->mapToGlobal(QPoint(0, arrow->height()))) << "under its arrow";
    EXPECT_TRUE(form->screen()->geometry().contains(list->geometry()));
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_TRUE(form->isEnabled());
    for (const char* name : {"UndoButton", "UndoDrop", "EditUndoItem"})
        EXPECT_TRUE(form->action(name)->isEnabled()) << name << ": Escape undid nothing, the step is still there";
    for (QToolButton* w : form->findChildren<QToolButton*>()) {
        if (QAction* a = w->isVisible() ? w->defaultAction() : nullptr) {
            EXPECT_EQ(w->isEnabled(), a->isEnabled()) << a->objectName().toStdString();
        }
    }
    EXPECT_NE(paragraphAtCaret(*shownBox(*form)).find(" aaa"), std::string::npos);
}

TEST_F(WriterFirstSteps, UndoControlsFollowTheListAfterEveryUndo)
{
    TMainForm* form = start({book.string()});
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(clickIntoTheCover(*form));
    kq::TXBKbox* box = shownBox(*form);
    const std::string before = paragraphAtCaret(*box);
    QAction* undo = form->action("EditUndoItem");
    QTest::keyClicks(box, " aaa");
    EXPECT_TRUE(undo->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(paragraphAtCaret(*box), before);
    const bool more = kq::DocumentUndo::Of(form->mainXBKset()).List().CanUndo();
    EXPECT_EQ(undo->isEnabled(), more) << "the undo item follows the list";
    EXPECT_EQ(form->action("UndoButton")->isEnabled(), more);
    ASSERT_EQ(QApplication::focusWidget(), box) << "the text keeps the keys after an undo";
    QTest::keyClicks(box, " bbb");
    EXPECT_TRUE(undo->isEnabled()) << "typing after an undo makes a step to undo";
    EXPECT_TRUE(form->action("UndoButton")->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(paragraphAtCaret(*box).find(" bbb"), std::string::npos) << "Ctrl+Z undoes the typing";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(paragraphAtCaret(*box), before);
}

TEST_F(WriterFirstSteps, NewDocumentShowsItsCoverReadyForTyping)
{
    const fs::path saved = config.folder() / "nuovo.xbk";
    TMainForm* form = start({book.string()});
    ASSERT_NE(form, nullptr);
    form->SetFileChooser(std::make_unique<SaveTo>(saved));
    QTest::keyClick(form, Qt::Key_N, Qt::ControlModifier);
    kq::TXBKbox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = shownBox(*form)) != nullptr; })) << "the new cover is shown";
    EXPECT_EQ(form->Editor().MainPageNumber(), form->mainXBKset().GetCoverPage());
    ASSERT_GT(box->height() - 10, box->ParagraphList().back()->bottom);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, box->height() - 10));
    ASSERT_EQ(QApplication::focusWidget(), box) << "a click below the last line puts the caret at the end";
    QTest::keyClicks(box, "Primo ebook");
    EXPECT_TRUE(form->IsModified());
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->IsModified(); }));
    ASSERT_TRUE(form->OpenFile(saved));
    box = shownBox(*form);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->ParagraphList().front()->text.substr(0, 11), "Primo ebook");
}

TEST_F(WriterFirstSteps, FileCutShortIsRefusedWithOneErrorAndNeverSaved)
{
    std::string bytes = kq::test::readFile(book);
    ASSERT_GT(bytes.size(), 12000u);
    bytes.resize(12000);
    const fs::path cut = config.folder() / "tagliato.xbk";
    std::ofstream(cut, std::ios::binary) << bytes;
    TMainForm* form = start({cut.string()});
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(boxes->calls().size(), 1u) << "one failure, one box";
    EXPECT_EQ(boxes->calls()[0].icon, kq::MessageIcon::Error);
    EXPECT_EQ(boxes->calls()[0].text.rfind("File danneggiato", 0), 0u) << boxes->calls()[0].text;
    EXPECT_EQ(form->windowTitle().indexOf(QStringLiteral("tagliato")), -1) << "the file is not open for saving";
    EXPECT_NE(form->currentFile(), cut);
    form->close();
    EXPECT_EQ(kq::test::readFile(cut), bytes);
}

TEST_F(WriterFirstSteps, BrowsingEveryPageChangesNothing)
{
    const std::string before = kq::test::readFile(book);
    TMainForm* form = start({book.string()});
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->Editor().ReadOnly()) << "pages are shown for editing";
    form->action("SummaryButton")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBox(*form) != nullptr; }));
    EXPECT_FALSE(form->IsModified()) << "showing the contents page changes nothing";
    std::vector<std::int32_t> pages;
    form->mainXBKset().ForEachLive(kq::testoHtml, [&](kq::TXBKoggetto& page) { pages.push_back(page.Index()); });
    ASSERT_GT(pages.size(), 3u);
    for (const std::int32_t n : pages) {
        form->Editor().SetMainPageNumber(n);
        QTest::qWait(10);
        EXPECT_FALSE(form->IsModified()) << "page " << n;
    }
    form->action("CoverButton")->trigger();
    form->close();
    EXPECT_TRUE(boxes->calls().empty()) << boxes->calls()[0].text;
    EXPECT_EQ(kq::test::readFile(book), before) << "the file is byte-identical";
}

TEST_F(WriterFirstSteps, ATextFileKeepsItsLineEndsAndFinalBreak)
{
    const fs::path text = config.folder() / "nota.txt";
    std::ofstream(text, std::ios::binary) << "riga uno\nriga due\n";
    TMainForm* form = start({text.string()});
    ASSERT_NE(form, nullptr);
    kq::TXBKbox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = shownBox(*form)) != nullptr; }));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, box->height() - 10));
    QTest::keyClicks(QApplication::focusWidget(), " e tre");
    ASSERT_TRUE(form->IsModified());
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->IsModified(); }));
    EXPECT_EQ(kq::test::readFile(text), "riga uno\nriga due e tre\n");
}

// Where the character at index c of the caret's paragraph is drawn.
QPoint characterPoint(const kq::TXBKbox& box, std::int32_t paragraph, std::int32_t c)
{
    kq::TXBKPos pos;
    pos.paragraph = paragraph;
    pos.character = c;
    const kq::TXBKPos place = box.ResolvePosition(pos);
    return QPoint(place.x + 3, place.y + place.lineHeight / 2);
}

TEST_F(WriterFirstSteps, RightClicksShowMenusAndAMisspeltWordIsFixedFromItsMenu)
{
    TMainForm* form = start({book.string()});
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(clickIntoTheCover(*form));
    kq::TXBKbox* box = shownBox(*form);
    const std::int32_t paragraph = box->Selection().caret.paragraph;

    QTest::mouseClick(box, Qt::RightButton, {}, characterPoint(*box, paragraph, 1));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "a right click on text shows the page's menu";
    EXPECT_EQ(menu->objectName(), QStringLiteral("PopupMenuCorniceUnica"));
    menu->close();

    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box, " ipertessto ");
    const std::string& text = box->ParagraphList()[size_t(paragraph)]->text;
    const std::int32_t at = std::int32_t(text.rfind("ipertessto"));
    ASSERT_GT(at, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::string& mask = box->ParagraphList()[size_t(paragraph)]->spellMask;
            return size_t(at) < mask.size() && mask[size_t(at)] == '!';
        },
        5000))
        << "the misspelt word is marked";
    QTest::mouseClick(box, Qt::RightButton, {}, characterPoint(*box, paragraph, at + 2));
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the spelling menu";
    QAction* fix = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("ipertesto"))
            fix = a;
    ASSERT_NE(fix, nullptr) << "the menu offers the right word";
    menu->close();
    fix->trigger();
    const std::string fixed = box->ParagraphList()[size_t(paragraph)]->text;
    EXPECT_EQ(fixed.find("ipertessto"), std::string::npos);
    EXPECT_NE(fixed.find(" ipertesto "), std::string::npos) << fixed;
}

TEST_F(WriterFirstSteps, QuestionsAndFileDialogsSpeakItalian)
{
    TMainForm* form = start({book.string()});
    ASSERT_NE(form, nullptr);
    QMessageBox question(QMessageBox::Question, QString(), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sì"));
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annulla"));

    QStringList filters;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            dialog->reject();
        }
    });
    kq::writer::QtFileChooser chooser;
    EXPECT_FALSE(chooser.chooseOpenFile(form, config.folder()));
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0], QStringLiteral("Carica ebook Quorin (*.xbk)"));
    EXPECT_TRUE(filters[1].startsWith(QStringLiteral("Importa altri formati"))) << filters[1].toStdString();
}

TEST_F(WriterFirstSteps, ToolbarButtonsShowPicturesWithTheirCaptionAsTip)
{
    TMainForm* form = start({book.string()});
    ASSERT_NE(form, nullptr);
    for (const char* name : {"BFileOpen", "BfileSave", "CutButton", "CopyButton", "PasteButton", "UndoButton",
                             "BPrecedente", "Bseguente", "BoldButton", "NestedButton", "KeyPageButton"}) {
        auto* button = qobject_cast<QToolButton*>(toolButton(*form, name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        EXPECT_EQ(button->toolTip(), form->action(name)->text().remove(QLatin1Char('&'))) << name;
    }
    EXPECT_TRUE(QIcon::hasThemeIcon(QStringLiteral("document-open"))) << "the installed theme's picture";
}

// The tips send users to the paragraph-style box: at 1280 pixels it is on
// the bar, not behind the bar's overflow arrow, even with a long history.
TEST_F(WriterFirstSteps, ParagraphStyleBoxShowsAtTheUsualWidth)
{
    TMainForm* form = start({book.string()});
    ASSERT_NE(form, nullptr);
    // The formatting rows as a user who shows them sees them.
    for (const char* name : {"ToolbarFormato", "ToolbarParag"})
        if (auto* row = form->findChild<QToolBar*>(QString::fromLatin1(name)))
            row->show();
    form->resize(1280, 860);
    if (auto* history = qobject_cast<QComboBox*>(kq::CommandBox(*form, "HistoryCombo")))
        history->addItem(QStringLiteral("quil://") + QString(200, QLatin1Char('x')) + QStringLiteral(".xbk|12"));
    QTest::qWait(50);
    QWidget* styles = kq::CommandBox(*form, "ParStyle");
    ASSERT_NE(styles, nullptr);
    auto* bar = qobject_cast<QToolBar*>(styles->parentWidget());
    ASSERT_NE(bar, nullptr);
    std::string bars;
    for (QToolBar* b : form->findChildren<QToolBar*>())
        bars += b->objectName().toStdString() + "@" + std::to_string(b->x()) + "," + std::to_string(b->y()) + "+" +
                std::to_string(b->width()) + "/" + std::to_string(b->sizeHint().width()) + " ";
    EXPECT_TRUE(styles->isVisible()) << bars;
    EXPECT_TRUE(bar->rect().contains(styles->geometry())) << styles->geometry().x() << "+" << styles->width()
                                                          << " in " << bar->width();
    EXPECT_GE(styles->width(), 100);
}

// Where the installed theme has a picture that says what a button does,
// the button shows it, not letters.
TEST_F(WriterFirstSteps, ButtonsTheThemeHasAPictureForShowIt)
{
    TMainForm* form = start({book.string()});
    ASSERT_NE(form, nullptr);
    kq::ChooseToolbarPictures(*form);
    for (const auto& [name, expected] : std::map<const char*, const char*>{
             {"LinkButton", "theme:emblem-symbolic-link"},
             {"TableButton", "theme:x-office-spreadsheet"},
             {"FloatingButton", "theme:window-new"},
             {"PropCorn", "theme:preferences-system-windows"},
             {"CancelClickZone", "theme:edit-delete"},
             {"PrimoPiano", "theme:go-up"},
             {"SecondoPiano", "theme:go-bottom"},
             {"BEditImage", "theme:applications-graphics"}}) {
        QAction* a = form->action(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->property(kq::kPictureProperty).toString(), QString::fromLatin1(expected)) << name;
    }
}

// No two buttons of the window look alike: each has its own picture from the
// theme or its own letters.
TEST_F(WriterFirstSteps, EveryToolbarButtonHasAPictureOfItsOwn)
{
    TMainForm* form = start({book.string()});
    ASSERT_NE(form, nullptr);
    std::map<QString, QString> holder;
    int buttons = 0;
    for (QToolBar* bar : form->findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) {
            const QString picture = a->property(kq::kPictureProperty).toString();
            if (picture.isEmpty())
                continue;
            ++buttons;
            const auto [at, fresh] = holder.emplace(picture, a->objectName());
            EXPECT_TRUE(fresh) << picture.toStdString() << " on " << at->second.toStdString() << " and "
                               << a->objectName().toStdString();
        }
    EXPECT_GE(buttons, 40);
    for (const auto& [name, expected] : std::map<const char*, const char*>{
             {"LinkImmagine", "plate:CI"}, {"AddRow", "plate:AR"}}) {
        QAction* a = form->action(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->property(kq::kPictureProperty).toString(), QString::fromLatin1(expected)) << name;
    }
    // Import and export look like neither each other nor opening and saving.
    std::set<QString> files;
    for (const char* name : {"BFileOpen", "BfileSave", "BFileExport", "BfileImport"})
        files.insert(form->action(name)->property(kq::kPictureProperty).toString());
    EXPECT_EQ(files.size(), 4u);
}

} // namespace
