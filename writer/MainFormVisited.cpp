// The pages visited, newest first, in the two page menus (a click shows the
// page) and the five quick special-link menus (a click links to the page).
#include "writer/MainForm.h"

#include "components/qt/CommandTable.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/Cp1252.h"

#include <QAction>
#include <QMenu>

#include <array>

namespace kq::writer {

namespace {

// Marks the entries made here. Fixed items lack the property, and an unset property also converts
// to 0, so a reader must test isValid() before using the number, or a fixed item would pass for
// page 0.
constexpr const char* kPageProperty = "visitedPage";
// A menu holds at most this many items, its fixed ones included.
constexpr int kMenuLimit = 17;

// Ties a menu to the separator that ends its fixed items: whatever stands below that separator
// counts as a visited page and may be deleted.
struct VisitedMenu {
    const char* menu;
    const char* separator;
    bool showsPage; // else a quick special link
};

constexpr std::array<VisitedMenu, 7> kVisitedMenus = {{
    {"Vaiapagina1", "N37", true},
    {"PopupMenuChPag", "N39", true},
    {"Collegamentospecialevelocea1", "N38", false},
    {"Collegamentospecialevelocea2", "N40", false},
    {"Collegamentospecialevelocea3", "N41", false},
    {"Collegamentospecialevelocea4", "N43", false},
    {"Collegamentospecialevelocea5", "N50", false},
}};

// The separator's place in the menu, its name compared in lower case; -1 when missing.
int separatorIndex(const QMenu& menu, const char* name)
{
    const QList<QAction*> items = menu.actions();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->objectName().toLower() == QString::fromLatin1(name).toLower())
            return i;
    return -1;
}

// Null for an index outside 0 to count - 1, for an index without an object and for a freed object,
// so callers can pass a stale index from an old menu entry and just test the result.
const TXBKoggetto* livePage(const TXBKset& document, std::int32_t page)
{
    if (page < 0 || page >= document.ObjectCount(testoHtml))
        return nullptr;
    const TXBKoggetto* object = document.GetObject(testoHtml, page);
    return object && !object->IsFree() ? object : nullptr;
}

QString pageName(const TXBKoggetto& page) { return QString::fromStdString(cp1252ToUtf8(page.GetName())); }

// An entry names the page and its index, as the page-number box counts.
QString entryCaption(const TXBKoggetto& page, std::int32_t index)
{
    return pageName(page) + QStringLiteral(" (@%1)").arg(index);
}

} // namespace

void TMainForm::ClearVisitedPages()
{
    for (const VisitedMenu& visited : kVisitedMenus) {
        QMenu* menu = CommandMenu(*this, visited.menu);
        if (!menu)
            continue;
        const int s = separatorIndex(*menu, visited.separator);
        const QList<QAction*> items = menu->actions();
        // Without a separator s is -1 and the loop would start at 0 and delete the fixed items,
        // hence the s >= 0 test. The list is a copy, and a deleted QAction takes itself out of the
        // menu, so the indexes stay valid while deleting.
        for (int i = s + 1; s >= 0 && i < items.size(); ++i)
            delete items[i];
    }
    setCommandVisible("N37", false);
    setCommandVisible("N39", false);
}

void TMainForm::AddVisitedPage(std::int32_t page)
{
    const TXBKoggetto* object = livePage(*m_document, page);
    if (!object)
        return;
    const QString caption = entryCaption(*object, page);
    for (const VisitedMenu& visited : kVisitedMenus) {
        QMenu* menu = CommandMenu(*this, visited.menu);
        if (!menu)
            continue;
        const int s = separatorIndex(*menu, visited.separator);
        if (s < 0)
            continue;
        QList<QAction*> items = menu->actions();
        QAction* existing = nullptr;
        for (int i = s + 1; i < items.size() && !existing; ++i)
            if (items[i]->property(kPageProperty).toInt() == page && items[i]->property(kPageProperty).isValid())
                existing = items[i];
        // A page already listed keeps its place and gets a fresh caption, so visiting it again
        // doesn't move it to the top.
        if (existing) {
            existing->setText(caption);
            continue;
        }
        // At 17 items the last one, index 16, is the visit added longest ago and goes to make
        // room. The list must then be read again, as the old copy still holds the deleted pointer.
        if (items.size() >= kMenuLimit) {
            delete items[kMenuLimit - 1];
            items = menu->actions();
        }
        auto* entry = new QAction(caption, menu);
        entry->setProperty(kPageProperty, page);
        if (visited.showsPage)
            connect(entry, &QAction::triggered, this, [this, page] { VisitedPageClick(page); });
        else
            connect(entry, &QAction::triggered, this, [this, page] { QuickSpecialLink(page); });
        // The new entry goes directly under the separator. When nothing follows it, the null makes
        // insertAction append.
        menu->insertAction(s + 1 < items.size() ? items[s + 1] : nullptr, entry);
    }
    setCommandVisible("N37", true);
    setCommandVisible("N39", true);
}

void TMainForm::AddFirstPages()
{
    // Pages are added from 0 upwards and each lands on top, so three pages read 2, 1, 0 in a menu
    // that had none.
    const std::int32_t count = std::min<std::int32_t>(m_document->ObjectCount(testoHtml), 15);
    for (std::int32_t page = 0; page < count; ++page)
        AddVisitedPage(page);
}

void TMainForm::Ipertesto1Click()
{
    // Renamed pages show their new names; both lists keep the index.
    for (const char* name : {"Vaiapagina1", "PopupMenuChPag"}) {
        QMenu* menu = CommandMenu(*this, name);
        if (!menu)
            continue;
        for (QAction* a : menu->actions())
            if (a->property(kPageProperty).isValid()) {
                const std::int32_t index = a->property(kPageProperty).toInt();
                // An entry whose page has been freed keeps its old caption.
                if (const TXBKoggetto* page = livePage(*m_document, index))
                    a->setText(entryCaption(*page, index));
            }
    }
}

void TMainForm::VisitedPageClick(std::int32_t page)
{
    // Dropped before the number box changes, so the box doesn't show a page the editor was never
    // asked for.
    if (m_editor->Switching())
        return;
    if (auto* number = qobject_cast<TOzSpinEdit*>(CommandBox(*this, "PageNumber")))
        number->SetValue(page);
    m_commands.run([this, page] { m_editor->SetMainPageNumber(page); });
}

} // namespace kq::writer
