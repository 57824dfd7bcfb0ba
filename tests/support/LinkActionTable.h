#pragma once
// Every special-link action and every kind of address, clicked in each
// window of a program that follows links (its main frame set, a separate
// window, a pop-up, the examples viewer), through the program's own
// follower and windows. A program answers through LinkTableProgram; each
// case checks the window or dialog the click brings up.

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/ObjectStates.h"
#include "model/TXBKset.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/TargetLinks.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"
#include "writer/dialogs/search/TFcerca.h"

#include <QCursor>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kq::test::links {

inline constexpr int kStartPage = 2;
inline constexpr int kTargetPage = 3;
inline constexpr const char* kScript = "prova.sh";

// Where the link is clicked.
enum class Where { Main, Window, Popup, Examples };
inline constexpr std::array<Where, 4> kWheres = {Where::Main, Where::Window, Where::Popup, Where::Examples};
inline const char* nameOf(Where w)
{
    switch (w) {
    case Where::Main: return "Principale";
    case Where::Window: return "Finestra";
    case Where::Popup: return "Popup";
    case Where::Examples: return "Esempi";
    }
    return "";
}

// What the click brings up.
struct Expect {
    enum Kind {
        Nothing,    // no window more, every page as it was
        Clicked,    // the clicked frame set shows page
        Main,       // the main frame set shows page
        Named,      // the window called name, of kind, shows page
        Fresh,      // a new window of kind shows page
        Closed,     // no window called name is left
        SelfClosed, // the window clicked in (the main one for a pop-up) closes
        Search,     // the search window on its keyword tab
        Opened,     // the desktop opens the address
        Started,    // the program beside the document starts
    } kind = Nothing;
    int page = -1;
    const char* name = "";
    SeparateKind window = SeparateKind::Plain;
};

struct Row {
    const char* name;
    int action; // 0: an address object
    int mode;
    int anchor;
    const char* window; // the link's window name
    const char* address;
    std::array<Expect, 4> expect; // by Where
};

inline Expect clicked(int page) { return {Expect::Clicked, page}; }
inline Expect mainShows(int page) { return {Expect::Main, page}; }
inline Expect named(const char* name, SeparateKind kind, int page) { return {Expect::Named, page, name, kind}; }
inline Expect fresh(SeparateKind kind, int page) { return {Expect::Fresh, page, "", kind}; }
inline Expect closed(const char* name) { return {Expect::Closed, -1, name}; }
inline constexpr Expect kNothing{};
inline constexpr Expect kSelfClosed{Expect::SelfClosed};
inline constexpr Expect kSearch{Expect::Search};
inline constexpr Expect kOpened{Expect::Opened};
inline constexpr Expect kStarted{Expect::Started};

// A pop-up hands its links to the main window, which follows them as its own.
inline const std::array<Row, 15>& Rows()
{
    constexpr SeparateKind sep = SeparateKind::Separate;
    constexpr SeparateKind pop = SeparateKind::Popup;
    constexpr SeparateKind plain = SeparateKind::Plain;
    static const std::array<Row, 15> rows = {{
        {"InFinestraConNome", 1, 1, -1, "Altra", "",
         {named("Altra", sep, kTargetPage), named("Altra", sep, kTargetPage), named("Altra", sep, kTargetPage),
          named("Altra", sep, kTargetPage)}},
        {"InFinestraSeparata", 1, 2, -1, "Volante", "",
         {named("Volante", sep, kTargetPage), named("Volante", sep, kTargetPage), named("Volante", sep, kTargetPage),
          named("Volante", sep, kTargetPage)}},
        {"InNuovaFinestra", 1, 3, -1, "", "",
         {fresh(plain, kTargetPage), fresh(plain, kTargetPage), fresh(plain, kTargetPage), fresh(plain, kTargetPage)}},
        {"InPopup", 1, 4, -1, "", "",
         {fresh(pop, kTargetPage), fresh(pop, kTargetPage), fresh(pop, kTargetPage), fresh(pop, kTargetPage)}},
        {"ComeCollegamento", 1, 5, -1, "", "",
         {clicked(kTargetPage), clicked(kTargetPage), mainShows(kTargetPage), clicked(kTargetPage)}},
        {"AncoraSenzaAncore", 1, 6, 0, "", "", {kNothing, kNothing, kNothing, kNothing}},
        {"ChiudiFinestra", 2, 0, -1, "finestra", "",
         {closed("Finestra"), closed("Finestra"), closed("Finestra"), closed("Finestra")}},
        {"ChiudiPrincipale", 2, 0, -2, "", "", {kSelfClosed, kSelfClosed, kSelfClosed, kSelfClosed}},
        {"RicercaParolaChiave", 3, 0, -1, "", "", {kSearch, kSearch, kSearch, kSearch}},
        {"PaginaPrecedente", 4, 0, -1, "", "",
         {clicked(kStartPage - 1), clicked(kStartPage - 1), mainShows(kStartPage - 1), clicked(kStartPage - 1)}},
        {"PaginaSeguente", 5, 0, -1, "", "",
         {clicked(kStartPage + 1), clicked(kStartPage + 1), mainShows(kStartPage + 1), clicked(kStartPage + 1)}},
        // Only the writer's editor imports, and only while editing.
        {"AutoImport", 6, 0, -1, "", "", {kNothing, kNothing, kNothing, kNothing}},
        {"IndirizzoWeb", 0, 0, -1, "", "http://www.example.org/", {kOpened, kOpened, kOpened, kOpened}},
        {"IndirizzoQuil", 0, 0, -1, "", "quil:|3",
         {clicked(kTargetPage), clicked(kTargetPage), mainShows(kTargetPage), clicked(kTargetPage)}},
        {"Programma", 0, 0, -1, "", "run:prova.sh", {kStarted, kStarted, kStarted, kStarted}},
    }};
    return rows;
}

// Five pages of one page group, in order, and a program beside them.
inline void WriteLinkBook(const std::filesystem::path& file)
{
    TXBKset set;
    set.New();
    for (int i = 0; i < 5; ++i) {
        TXBKtesto* page = views::addPage(set, views::pageMarkup("Pagina " + std::to_string(i)));
        page->Record().Page().SetGroupNumber(1);
        page->Record().Page().SetOrderNumber(std::int16_t(i));
    }
    ASSERT_TRUE(set.SaveToFile(file));
    const std::filesystem::path script = file.parent_path() / kScript;
    std::ofstream(script) << "#!/bin/sh\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
}

// What the table asks of a program, its book open on kStartPage in preview.
class LinkTableProgram {
public:
    virtual ~LinkTableProgram() = default;
    virtual TXBKCustomFrameSet& MainSet() = 0;
    virtual SecondaryWindows& Windows() = 0;
    virtual TFcerca* Search() = 0;
    virtual bool MainClosed() = 0;
    // The examples viewer on the book at kStartPage; nullptr without one.
    virtual TXBKCustomFrameSet* Examples() { return nullptr; }
};

inline TXBKoggetto* PageLink(TXBKset& doc, int action, int mode, int page, int anchor, const std::string& name)
{
    TXBKoggetto* target = doc.GetObject(testoHtml, page);
    return addSpecialLink(doc, action, mode, target ? target->GetRef() : -1, anchor, name);
}

inline TXBKoggetto* LinkOf(const Row& row, TXBKset& doc)
{
    if (row.action == 0) {
        TXBKoggetto* address = addObject(doc, internetLink, 1);
        address->Record().Link().SetAddress(row.address);
        return address;
    }
    TXBKoggetto* link = PageLink(doc, row.action, row.mode, kTargetPage, row.anchor, row.window);
    if (row.action == SpecialLinkStates::AutoImport)
        link->SetMainContent(std::vector<std::uint8_t>{'a', '.', 'h', 't', 'm'});
    return link;
}

inline void Click(TXBKCustomFrameSet& set, TXBKoggetto* link)
{
    set.PostLink(set.MainPageView()->Box(), link);
    views::pump();
}

inline TFseparato* WindowNamed(SecondaryWindows& windows, const std::string& name)
{
    for (TFseparato* w : windows.Windows())
        if (!w->Closing() &&
            QString::fromStdString(w->WindowName()).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

// Opens the window "Finestra" that every case has, then clicks the row's
// link where it says and checks what came up.
inline void RunLinkCase(LinkTableProgram& program, const Row& row, Where where, RecordingLauncher& launcher,
                        MessageBoxRecorder& boxes, const std::filesystem::path& folder)
{
    TXBKCustomFrameSet& main = program.MainSet();
    Click(main, PageLink(*main.LinkedXBKset(), 1, 2, kStartPage, -1, "Finestra"));
    ASSERT_NE(WindowNamed(program.Windows(), "Finestra"), nullptr);

    QPointer<TFseparato> popup;
    QPointer<TXBKCustomFrameSet> set;
    switch (where) {
    case Where::Main: set = &main; break;
    case Where::Window: set = &WindowNamed(program.Windows(), "Finestra")->Preview(); break;
    case Where::Popup:
        QCursor::setPos(300, 300);
        Click(main, PageLink(*main.LinkedXBKset(), 1, 4, kStartPage, -1, ""));
        for (TFseparato* w : program.Windows().Windows())
            if (w->Kind() == SeparateKind::Popup)
                popup = w;
        ASSERT_TRUE(popup);
        set = &popup->Preview();
        break;
    case Where::Examples: set = program.Examples(); break;
    }
    ASSERT_TRUE(set);
    ASSERT_NE(set->MainPageView(), nullptr);
    ASSERT_EQ(set->MainPageNumber(), kStartPage);
    QPointer<QWidget> clickedWindow = set->window();
    const std::vector<TFseparato*> before = program.Windows().Windows();
    const int mainPage = main.MainPageNumber();
    const Expect expect = row.expect[std::size_t(where)];

    Click(*set, LinkOf(row, *set->LinkedXBKset()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A pop-up has done its job once a link in it is followed. Its close, its
    // release and its deletion come one posted event after another, which a
    // busy machine may not have reached by now.
    if (where == Where::Popup) {
        const bool gone = QTest::qWaitFor([&] { return popup.isNull(); }, 10000);
        EXPECT_TRUE(gone || popup->Closing());
    }
    std::vector<TFseparato*> made;
    for (TFseparato* w : program.Windows().Windows())
        if (std::find(before.begin(), before.end(), w) == before.end() && !w->Closing())
            made.push_back(w);
    if (expect.kind != Expect::Named && expect.kind != Expect::Fresh) {
        EXPECT_TRUE(made.empty()) << made.size() << " windows opened";
    }
    if (expect.kind != Expect::Search) {
        EXPECT_TRUE(!program.Search() || !program.Search()->isVisible());
    }
    if (expect.kind != Expect::Opened) {
        EXPECT_TRUE(launcher.opened.empty());
    }
    if (expect.kind != Expect::Started) {
        EXPECT_TRUE(launcher.started.empty());
    }
    EXPECT_TRUE(boxes.calls().empty()) << boxes.texts().front();

    switch (expect.kind) {
    case Expect::Nothing:
        EXPECT_EQ(program.MainSet().MainPageNumber(), mainPage);
        if (set) {
            EXPECT_EQ(set->MainPageNumber(), kStartPage);
        }
        break;
    case Expect::Clicked:
        ASSERT_TRUE(set);
        EXPECT_EQ(set->MainPageNumber(), expect.page);
        if (set != &main) {
            EXPECT_EQ(main.MainPageNumber(), mainPage);
        }
        break;
    case Expect::Main: EXPECT_EQ(main.MainPageNumber(), expect.page); break;
    case Expect::Named: {
        TFseparato* w = WindowNamed(program.Windows(), expect.name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Kind(), expect.window);
        EXPECT_EQ(w->Preview().MainPageNumber(), expect.page);
        break;
    }
    case Expect::Fresh:
        ASSERT_EQ(made.size(), 1u);
        EXPECT_TRUE(made[0]->isVisible());
        EXPECT_EQ(made[0]->Kind(), expect.window);
        EXPECT_EQ(made[0]->Preview().MainPageNumber(), expect.page);
        break;
    case Expect::Closed: EXPECT_EQ(WindowNamed(program.Windows(), expect.name), nullptr); break;
    case Expect::SelfClosed:
        if (where == Where::Main || where == Where::Popup) {
            EXPECT_TRUE(program.MainClosed());
        } else {
            EXPECT_TRUE(clickedWindow.isNull() || !clickedWindow->isVisible());
            EXPECT_FALSE(program.MainClosed());
        }
        break;
    case Expect::Search: {
        TFcerca* search = program.Search();
        ASSERT_NE(search, nullptr);
        EXPECT_TRUE(search->isVisible());
        EXPECT_EQ(search->ActiveTab(), search->TSkey());
        break;
    }
    case Expect::Opened:
        EXPECT_EQ(launcher.opened, std::vector<QString>{QString::fromLatin1(row.address)});
        break;
    case Expect::Started:
        ASSERT_EQ(launcher.started.size(), 1u);
        EXPECT_EQ(launcher.started[0].program, QString::fromStdString((folder / kScript).string()));
        break;
    }
}

} // namespace kq::test::links
