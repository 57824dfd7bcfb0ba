// The editor's edit-start event: the toolbars and menus fit the kind of
// control being edited.
#include "writer/MainForm.h"

#include "components/qt/CommandTable.h"
#include "components/qt/TOzRuler.h"
#include "components/qt/TOzToolBar97.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKbox.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"

#include <QAction>
#include <QToolBar>

#include <array>
#include <optional>

namespace kq::writer {

namespace {

// When a control starts being edited, this code sorts it into one of six kinds and sets the
// toolbars, menu items and ruler to match. EditorEditStart drives it: editedKind finds the kind by
// casting the control, statesOf turns the kind into a ToolbarStates row, and the loops apply that
// row. The interface update for the kind comes last, once bars and menus have their new state.
// Viewer mode changes nothing, and an unrecognised control gets no further than enabling
// ToolbarEdit.
enum class EditedKind { Image, Table, Floating, OtherObject, TextBox, TableCell };

// The six text-editing items follow Inserisci1's visibility.
constexpr std::array<const char*, 6> kTextItems = {"Incollapaginada1", "Carattere1", "Stileparagrafo1",
                                                   "ApiciPedici1",     "Nuovostile1", "Riformatta1"};
constexpr std::array<const char*, 4> kObjectMenus = {"Immagine2", "Tabella2", "Cornicelibera1", "Bottone2"};

// One row of settings for a kind. The positions in enabled match those in kToolbars, so a bar
// added or moved in one must be added or moved in the other.
struct ToolbarStates {
    // Formato, Inserimenti, Paragrafi, Tabelle, Immagini, Cornici libere; nullopt: unchanged.
    std::array<std::optional<bool>, 6> enabled;
    bool textMenus = false;
    const char* objectMenu = nullptr;
};

constexpr std::array<const char*, 6> kToolbars = {"ToolbarFormato", "ToolbarInserimenti", "ToolbarParag",
                                                  "ToolbarTable",   "ToolBarImage",       "ToolbarFloating"};

// The first matching cast decides. A text box counts as a table cell when it has an owner table.
// An unknown or null control gives nullopt.
std::optional<EditedKind> editedKind(QObject* control)
{
    if (auto* box = qobject_cast<TXBKbox*>(control))
        return box->OwnerTable() ? EditedKind::TableCell : EditedKind::TextBox;
    if (qobject_cast<TMyyFloating*>(control))
        return EditedKind::Floating;
    if (auto* view = qobject_cast<TMyyVisual*>(control)) {
        const TXBKoggetto* obj = view->Object();
        // A view may have no object; -1 then stands in for its kind, so no null pointer is read.
        const int kind = obj ? obj->Kind() : -1;
        if (kind == immagine || kind == immagineNew)
            return EditedKind::Image;
        if (kind == tabellaHtml)
            return EditedKind::Table;
        return EditedKind::OtherObject;
    }
    return std::nullopt;
}

ToolbarStates statesOf(EditedKind kind, QObject* control)
{
    constexpr std::nullopt_t same = std::nullopt;
    switch (kind) {
    case EditedKind::Image: return {{false, false, false, false, true, false}, false, "Immagine2"};
    // A table leaves the first three bars as they were: still enabled after a text box, still
    // disabled after an image.
    case EditedKind::Table: return {{same, same, same, true, false, false}, true, "Tabella2"};
    case EditedKind::Floating: return {{false, false, false, false, false, true}, false, "Cornicelibera1"};
    case EditedKind::OtherObject: {
        // The cast needs no check because editedKind gives OtherObject only for a TMyyVisual. The
        // object itself may still be null.
        const TXBKoggetto* obj = static_cast<TMyyVisual*>(control)->Object();
        return {{false, false, false, false, false, false}, false,
                obj && obj->Kind() == bottoneCGI ? "Bottone2" : nullptr};
    }
    case EditedKind::TextBox: return {{true, true, true, false, false, false}, true, nullptr};
    case EditedKind::TableCell: return {{true, true, true, true, false, false}, true, "Tabella2"};
    }
    return {};
}

QAction* menuAction(const QWidget& form, const char* name) { return CommandAction(form, name); }

} // namespace

void TMainForm::EditorEditStart(QObject* control)
{
    if (m_viewerMode)
        return;
    if (QToolBar* edit = toolbar("ToolbarEdit"))
        edit->setEnabled(true);
    const std::optional<EditedKind> kind = editedKind(control);
    if (!kind)
        return;
    if (*kind == EditedKind::TextBox || *kind == EditedKind::TableCell)
        KeywordsFollowPage();
    const ToolbarStates states = statesOf(*kind, control);
    // A nullopt entry skips the bar altogether, while false disables it.
    for (std::size_t i = 0; i < kToolbars.size(); ++i)
        if (QToolBar* bar = toolbar(kToolbars[i]); bar && states.enabled[i]) {
            // Shown as well: a toolbar left to show itself hides while disabled.
            if (auto* auto97 = qobject_cast<TOzToolBar97*>(bar))
                auto97->SetDisabled(!*states.enabled[i]);
            bar->setEnabled(*states.enabled[i]);
        }
    if (QAction* insert = menuAction(*this, "Inserisci1"))
        insert->setVisible(states.textMenus);
    for (const char* name : kTextItems)
        if (QAction* a = menuAction(*this, name))
            a->setEnabled(states.textMenus);
    // At most one of these menus is shown. A null objectMenu hides all four, and it must be tested
    // first because a string_view cannot be built from null.
    for (const char* name : kObjectMenus)
        if (QAction* a = menuAction(*this, name))
            a->setVisible(states.objectMenu && std::string_view(states.objectMenu) == name);
    m_ruler->show();
    m_ruler->SetShowControls(states.textMenus);
    switch (*kind) {
    case EditedKind::Image: UpdateImageInterface(); break;
    case EditedKind::Floating: UpdateFloatingInterface(); break;
    case EditedKind::OtherObject: UpdateObjectInterface(); break;
    case EditedKind::Table:
    case EditedKind::TextBox:
    case EditedKind::TableCell: UpdateTextInterface(); break;
    }
}

} // namespace kq::writer
