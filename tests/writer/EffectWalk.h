// The effect walk's harness: the real writer main window on a copy of the
// example e-book, a row type, and the row lists each menu family adds.
#pragma once

#include "editor/Paragraph.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/FileChooser.h"
#include "writer/MainForm.h"
#include "writer/MainMenus.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kq::effectwalk {

using kq::views::pump;
namespace fs = std::filesystem;


// The save and open questions answered from a queue; nothing queued is Cancel.
class QueuedChooser final : public writer::FileChooser {
public:
    std::deque<fs::path> answers;
    int asked = 0;
    // Where the last save dialog opened and the name it proposed.
    fs::path folder;
    std::string proposed;

    std::optional<fs::path> chooseOpenFile(QWidget*, const fs::path&) override { return next(); }
    std::optional<writer::SaveChoice> chooseSaveFile(QWidget*, const fs::path& start, const std::string& name) override
    {
        folder = start;
        proposed = name;
        const auto file = next();
        return file ? std::optional(writer::SaveChoice {*file}) : std::nullopt;
    }
    std::optional<std::string> askEditPassword(QWidget*) override { return std::nullopt; }

private:
    std::optional<fs::path> next()
    {
        ++asked;
        if (answers.empty())
            return std::nullopt;
        fs::path file = answers.front();
        answers.pop_front();
        return file;
    }
};

struct Walk;

// One row: where it starts, the item, what the user answers, what must follow.
struct EffectRow {
    const char* item;
    const char* effect; // what the row shows, said in words
    std::function<void(Walk&)> start;
    std::function<void(Walk&)> check;
};

struct Walk {
    Walk();
    ~Walk()
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    // Idle once the program is in front again. Without a window manager
    // nobody hands the activation back when a dialog that opened another
    // closes right after it, so the walk does, as the desktop would; the
    // activation then arrives as a window-system event.
    bool idleInFront()
    {
        if (!QApplication::activeWindow())
            form->activateWindow();
        (void)QTest::qWaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
        return form->idle();
    }
    int page() { return form->Editor().MainPageNumber(); }
    std::string text()
    {
        std::string all;
        if (TXBKbox* b = box())
            for (const auto& p : b->ParagraphList())
                all += p->text + "\n";
        return all;
    }
    void show(int number)
    {
        form->Editor().SetMainPageNumber(number);
        pump();
        if (TXBKbox* b = box()) {
            b->SetSelection(b->TextStartPos(), b->TextStartPos());
            form->Editor().SelectionChanged(b);
        }
    }
    // A page with text that is neither the cover nor the contents.
    int firstTextPage()
    {
        const int pages = form->mainXBKset().ObjectCount(testoHtml);
        for (int i = 0; i < pages; ++i) {
            const TXBKoggetto* p = form->mainXBKset().GetObject(testoHtml, i);
            if (!p || p->IsFree() || i == form->mainXBKset().GetCoverPage()
                || i == form->mainXBKset().GetContentsPage())
                continue;
            show(i);
            if (text().size() > 20)
                return i;
        }
        return 0;
    }
    void trigger(const char* item)
    {
        QAction* action = form->action(item);
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
        pump();
    }
    void selectAllOnTextPage()
    {
        show(textPage);
        trigger("Selezionabrano1");
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    QueuedChooser* chooser = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
    int textPage = 0;
    // What a row's start noted for its check.
    int pageBefore = -1;
    std::string textBefore;
};

inline std::size_t embedded(Walk& w)
{
    std::size_t n = 0;
    if (TXBKbox* b = w.box())
        for (const auto& p : b->ParagraphList())
            n += p->objects.size();
    return n;
}

inline bool selectionActive(Walk& w) { return w.box() && w.box()->Selection().selectionActive; }

inline int savedPages(const fs::path& file)
{
    TXBKset copy;
    if (!copy.LoadFromFile(file))
        return -1;
    return copy.ObjectCount(testoHtml);
}

// The first words of the text page selected.
inline void selectWords(Walk& w)
{
    w.show(w.textPage);
    TXBKbox* b = w.box();
    TXBKPos from = b->TextStartPos(), to = from;
    to.character += 4;
    b->SetSelection(from, to);
    w.form->Editor().SelectionChanged(b);
}

// Rows of the menus a family of commands lives in; the walk runs them all.
std::vector<EffectRow> InsertFormatRows();
std::vector<EffectRow> ToolObjectRows();

// An item no row walks, with the reason.
struct EffectException {
    const char* item;
    const char* reason;
};

// The items of these menus and of their submenus, as the writer's table lists them.
inline std::vector<const CommandEntry*> ItemsOfMenus(std::vector<std::string> menus)
{
    const auto inMenus = [&](const CommandEntry& entry) {
        return std::find(menus.begin(), menus.end(), entry.parent) != menus.end();
    };
    for (const CommandEntry& entry : writer::WriterCommands())
        if (entry.kind == CommandKind::Menu && inMenus(entry))
            menus.push_back(entry.name);
    std::vector<const CommandEntry*> items;
    for (const CommandEntry& entry : writer::WriterCommands())
        if (entry.kind == CommandKind::Item && inMenus(entry))
            items.push_back(&entry);
    return items;
}

// A family of rows with its name; the walk runs each family as a test of its
// own, so the families share the machine's cores.
struct RowFamily {
    const char* name;
    std::vector<EffectRow> (*rows)();
};
// The families ToolObjectRows() joins.
std::vector<RowFamily> ToolObjectFamilies();
std::vector<EffectRow> PopupFrameLinkRows();
std::vector<EffectRow> PopupTableImageZoneRows();
std::vector<EffectRow> PopupObjectRows();
std::vector<EffectRow> FileMenuRows();
// Every family the walk runs.
std::vector<RowFamily> Families();

} // namespace kq::effectwalk
