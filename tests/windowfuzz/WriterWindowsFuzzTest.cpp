// Random input through the writer: its main window on the example e-book,
// and every dialog its commands open, each opened from its command (the
// menus' "..." items, and the toolbar buttons whose command no item runs)
// on the place of the book it works on. After each window the book
// is saved to a copy, read back through the document code and walked
// record by record. One test per family of windows, so they run side by side.
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ExampleBook.h"
#include "tests/windowfuzz/ProgramPlaces.h"
#include "tests/windowfuzz/WindowRun.h"
#include "writer/MainForm.h"
#include "writer/MainMenus.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kq;
using namespace kq::test;
namespace fs = std::filesystem;

// The usual seconds of the main window and of each dialog.
constexpr double kMainWindowSeconds = 40;
constexpr double kDialogSeconds = 3;

struct Family {
    const char* name;
    // Menus (with their submenus), pop-ups or toolbars, each with the place its commands work on.
    std::vector<std::pair<const char*, Place>> parents;
};

const Family kFamilies[] = {
    {"FileEdit", {{"FileMenu", Place::Text}, {"EditMenu", Place::Text}, {"ToolbarFile", Place::Text}}},
    {"Insert", {{"Inserisci1", Place::Text}, {"ToolbarInserimenti", Place::Text}}},
    {"Format", {{"Formato1", Place::Text}, {"ToolbarFormato", Place::Text}, {"ToolbarParag", Place::Text}}},
    {"Hypertext", {{"Ipertesto1", Place::Text}, {"ToolbarEdit", Place::Text}}},
    {"SearchToolsHelp",
     {{"Cerca1", Place::Text}, {"Internet1", Place::Text}, {"Opzioni1", Place::Text}, {"HelpMenu", Place::Text}}},
    {"PicturesTables",
     {{"Immagine2", Place::Picture},
      {"PopupMenuImmagine", Place::Picture},
      {"ToolBarImage", Place::Picture},
      {"PopupMenuZona", Place::Zone},
      {"Tabella2", Place::Table},
      {"PopupMenuTabella", Place::Table},
      {"ToolbarTable", Place::Table}}},
    {"FramesFormsLinks",
     {{"Bottone2", Place::Button},
      {"PopupMenuButton", Place::Button},
      {"PopupMenuInput", Place::Field},
      {"PopupMenuSemplice", Place::Field},
      {"PopupMenuCorniceFiglia", Place::ChildFrame},
      {"PopupMenuCorniceUnica", Place::Text},
      {"PopupHeader", Place::Header},
      {"PopupSpecLink", Place::SpecialLink},
      {"PopupGenLink", Place::Text},
      {"PopupMenuChPag", Place::Text},
      {"Cornicelibera1", Place::Text},
      {"PopupMenuFloating", Place::Text},
      {"ToolbarFloating", Place::Text},
      {"PopupMenuCus", Place::Text}}},
};

bool opensDialog(const CommandEntry& e) { return std::string_view(e.caption).ends_with("..."); }

// The menu bar menu, pop-up or toolbar an entry lives in.
std::string topOf(const CommandEntry& e)
{
    const auto table = writer::WriterCommands();
    std::string parent = e.parent;
    while (const CommandEntry* up = FindCommand(table, parent)) {
        if (up->kind != CommandKind::Menu || !*up->parent)
            break;
        parent = up->parent;
    }
    return parent;
}

// A command's window and the place it works on.
struct Opener {
    std::string item;
    Place place;
    bool popup;
};

// The family's "..." items, and its buttons whose command no item runs.
std::vector<Opener> openersOf(const Family& family)
{
    const auto table = writer::WriterCommands();
    std::set<std::string> itemHandlers;
    for (const CommandEntry& e : table)
        if (e.kind == CommandKind::Item)
            itemHandlers.insert(e.handler);
    std::vector<Opener> out;
    std::set<std::string> buttonHandlers;
    for (const auto& [parent, place] : family.parents)
        for (const CommandEntry& e : table) {
            if (topOf(e) != parent)
                continue;
            const CommandEntry* top = FindCommand(table, parent);
            const bool popup = top && top->kind == CommandKind::Popup;
            if (e.kind == CommandKind::Item && opensDialog(e))
                out.push_back({e.name, place, popup});
            // A button that runs no item's command, once per command.
            if (e.kind == CommandKind::Button && *e.handler && !itemHandlers.count(e.handler) &&
                buttonHandlers.insert(e.handler).second)
                out.push_back({e.name, place, false});
        }
    return out;
}

class WriterWindows : public testing::Test {
protected:
    WriterWindows()
    {
        book = run.folder() / "esempio.xbk";
        fs::copy_file(exampleBook(), book);
        makeForm();
    }
    ~WriterWindows() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void makeForm()
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto services = MakeProgramServices(writer::kProgramName);
        services->messages = run.boxes;
        form = std::make_unique<writer::TMainForm>(services);
        form->SetDialogServices(std::make_unique<RandomDialogServices>(run.rng, *run.boxes, run.files,
                                                                       Product::Writer));
        form->SetFileChooser(std::make_unique<RandomFileChooser>(run.rng, run.files));
        form->SetLauncher(launcher);
        form->SetPrinterDialog(std::make_unique<RandomPrinterDialog>(run.rng, run.files));
        form->resize(900, 700);
        // The input may have changed what a start reads (the presentation,
        // the tips): a window the start shows modally is closed, as a user
        // closes it, or the run would wait on it for ever.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(100);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        const std::size_t told = run.boxes->texts.size();
        ASSERT_TRUE(form->OpenFile(book)) << "the book no longer loads" << (fs::exists(book) ? "" : " (it is gone from its place)")
                                          << "; the program said: " << toldSince(told);
        run.places.keep(book);
        pumpOnce();
        closer.stop();
        textPage = firstTextPage();
        showPage(form->Editor(), textPage);
    }

    // The boxes shown since the count given, one per line.
    std::string toldSince(std::size_t from) const
    {
        std::string out;
        for (std::size_t i = from; i < run.boxes->texts.size(); ++i)
            out += "\n  \"" + run.boxes->texts[i] + "\"";
        return out.empty() ? "nothing" : out;
    }

    int firstTextPage()
    {
        TXBKset& doc = form->mainXBKset();
        for (int i = 0; i < doc.ObjectCount(testoHtml); ++i) {
            const TXBKoggetto* p = doc.GetObject(testoHtml, i);
            if (!p || p->IsFree() || i == doc.GetCoverPage() || i == doc.GetContentsPage())
                continue;
            TXBKbox* b = showPage(form->Editor(), i);
            std::size_t size = 0;
            if (b)
                for (const auto& paragraph : b->ParagraphList())
                    size += paragraph->text.size();
            if (size > 20)
                return i;
        }
        return 0;
    }

    // The book as it is now, saved to a copy through the program's save,
    // read back and walked; a window the input closed gives way to a new one.
    void checkBook(const std::string& name)
    {
        if (!form->isVisible()) {
            if (fs::exists(book) && fs::file_size(book) > 0) {
                TXBKset loaded;
                EXPECT_TRUE(loaded.LoadFromFile(book)) << name << ": the book saved on closing does not load";
                EXPECT_EQ(WindowRun::walkProblems(book), std::vector<std::string>{});
            }
            makeForm();
            return;
        }
        const fs::path copy = run.folder() / ("copia-" + std::to_string(++saves) + ".xbk");
        form->SaveDocumentAs(copy, writer::kSaveNative, true, false);
        ASSERT_TRUE(form->saveSucceeded() && fs::exists(copy)) << name << ": the book could not be saved";
        TXBKset loaded;
        EXPECT_TRUE(loaded.LoadFromFile(copy)) << name << ": the saved book does not load";
        EXPECT_EQ(WindowRun::walkProblems(copy), std::vector<std::string>{}) << name;
    }

    void openFrom(const Opener& opener)
    {
        if (opener.place != Place::Text || opener.popup)
            rightClickPlace(opener.place, form->Editor(), form->mainXBKset(), textPage);
        QAction* action = form->action(opener.item.c_str());
        if (!action || !action->isEnabled()) {
            InputLog::instance().add("%s is disabled here", opener.item.c_str());
            return;
        }
        action->trigger();
    }

    void runFamily(const Family& family)
    {
        const std::vector<Opener> openers = openersOf(family);
        ASSERT_FALSE(openers.empty()) << family.name;
        for (const Opener& opener : openers) {
            run.scene("Quorin " + opener.item, form.get(), [this, opener] { openFrom(opener); }, kDialogSeconds,
                      [this](const std::string& name) { checkBook(name); });
            if (HasFatalFailure())
                return;
        }
    }

    WindowRun run;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
    int textPage = 0;
    int saves = 0;
};

TEST_F(WriterWindows, MainWindow)
{
    run.scene("Quorin main window", form.get(), {}, kMainWindowSeconds,
              [this](const std::string& name) { checkBook(name); });
}

class WriterDialogs : public WriterWindows, public testing::WithParamInterface<Family> {};

TEST_P(WriterDialogs, EveryDialogOfTheFamily) { runFamily(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Random, WriterDialogs, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

} // namespace
