// Effect-walk rows for Inserisci and Formato, their sub-menus (Funzioni di
// pagina, Tabella, Immagine) and the toolbar buttons and boxes that format
// and insert, put together; the check that each of their items has a row
// or a reason; and the boxes and keys walked without an item.
#include "tests/writer/EffectWalkInsertFormat.h"

#include "components/qt/CommandTable.h"
#include "writer/MainMenus.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

namespace kq::effectwalk {

std::vector<EffectRow> InsertFormatRows()
{
    using namespace insertformat;
    std::vector<EffectRow> rows;
    for (auto family : {InsertRows, FormatRows, TableAndPictureRows}) {
        std::vector<EffectRow> more = family();
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

namespace {

// Items of these menus and toolbars that no row here walks, and why.
struct Unwalked {
    const char* item;
    const char* reason;
};
constexpr Unwalked kUnwalked[] = {
    {"Ancora1", "walked with the File and Modifica rows"},
    {"Copertina2", "walked with the File and Modifica rows"},
    {"Componentepersonalizzato1", "hidden: nothing in the writer shows it"},
    {"CustomButton", "hidden: nothing in the writer shows it"},
    {"Meta1", "hidden: its command opens the page's head script, the effect of Adiniziopagina1's row"},
    {"BPluginImg", "hidden unless plug-in programs are set up; pressed, it runs Edita2's command, walked"},
    {"BPluginText", "pops up the plug-in programs set up outside the writer (hidden when there is none); running "
                    "one is tested by MainFormPluginsTest"},
};

// The menus and toolbars whose items the rows here walk.
constexpr const char* kWalkedParents[] = {
    "Inserisci1", "DiPagina1", "Collegamentospecialevelocea1", "Formato1", "ApiciPedici1", "Tabella2",
    "Righe2", "Colonne2", "Immagine2", "Collegamentospecialevelocea3", "ToolbarFormato", "ToolbarParag",
    "ToolbarInserimenti", "ToolBarImage", "ToolbarTable",
};

bool isCommand(const CommandEntry& e) { return e.kind != CommandKind::Menu && e.kind != CommandKind::Separator; }

TEST(EffectWalk, EveryToolbarBoxAndHiddenItemsKeysDoWhatTheySay)
{
    std::vector<EffectRow> rows = insertformat::FormatBoxRows();
    for (EffectRow& row : insertformat::FormatKeyRows())
        rows.push_back(std::move(row));
    for (const EffectRow& row : rows) {
        SCOPED_TRACE(std::string(row.item) + ": " + row.effect);
        Walk walk;
        row.start(walk);
        row.check(walk);
        EXPECT_TRUE(walk.idleInFront());
    }
}

TEST(EffectWalk, EveryInsertAndFormatItemHasARowOrAReason)
{
    std::set<std::string_view> walked;
    for (const auto& rows : {InsertFormatRows(), insertformat::FormatBoxRows(), insertformat::FormatKeyRows()})
        for (const EffectRow& row : rows)
            walked.insert(row.item);
    std::set<std::string_view> unwalked;
    for (const Unwalked& u : kUnwalked) {
        EXPECT_FALSE(walked.contains(u.item)) << u.item << " has a row and a reason";
        EXPECT_NE(std::string_view(u.reason), "");
        unwalked.insert(u.item);
    }
    std::set<std::string_view> known;
    for (const CommandEntry& e : writer::WriterCommands()) {
        known.insert(e.name);
        const bool mine = std::find_if(std::begin(kWalkedParents), std::end(kWalkedParents),
                                       [&](const char* p) { return std::string_view(p) == e.parent; })
                          != std::end(kWalkedParents);
        if (mine && isCommand(e)) {
            EXPECT_TRUE(walked.contains(e.name) || unwalked.contains(e.name)) << e.name << " has no row";
        }
    }
    for (std::string_view name : walked)
        EXPECT_TRUE(known.contains(name)) << name << " is no item of the writer";
    for (std::string_view name : unwalked)
        EXPECT_TRUE(known.contains(name)) << name << " is no item of the writer";
}

} // namespace

} // namespace kq::effectwalk
