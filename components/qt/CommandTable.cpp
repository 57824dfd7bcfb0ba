#include "components/qt/CommandTable.h"

#include "components/qt/CommandAttach.h"

#include "components/LocalizationTable.h"
#include "components/qt/HintText.h"
#include "components/qt/TFColorComboBox.h"
#include "components/qt/TFFontComboBox.h"
#include "components/qt/TOzLanguager.h"
#include "components/qt/TOzSpinEdit.h"
#include "components/qt/TOzToolBar97.h"
#include "platform/Cp1252.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QShortcut>
#include <QMenuBar>
#include <QPointer>
#include <QShortcutEvent>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kq {

namespace {

// Room for the frame around a drop arrow.
constexpr int kArrowPaddingPx = 8;

QString nameOf(const char* name) { return QString::fromLatin1(name); }

// The menu bar grabs every title's Alt letter, hidden menus' too, and Qt
// gives a letter held twice to one of its holders, maybe a hidden one: such
// a letter opens the shown menu that has it, and nothing for hidden ones.
class ShownMenuLetters final : public QObject {
public:
    static constexpr const char* kName = "ShownMenuLetters";
    explicit ShownMenuLetters(QMenuBar& bar) : QObject(&bar), m_bar(bar)
    {
        setObjectName(QString::fromLatin1(kName));
        bar.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_bar || event->type() != QEvent::Shortcut)
            return false;
        const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
        QAction* shown = nullptr;
        bool hiddenHolder = false;
        for (QAction* title : m_bar.actions()) {
            if (QKeySequence::mnemonic(title->text()) != key)
                continue;
            if (!title->isVisible())
                hiddenHolder = true;
            else if (!shown && title->isEnabled())
                shown = title;
        }
        if (!hiddenHolder)
            return false;
        if (shown) {
            m_bar.setActiveAction(shown);
            // As a menu opened from the keyboard: its first item is current.
            if (QMenu* menu = shown->menu())
                for (QAction* item : menu->actions())
                    if (item->isVisible() && !item->isSeparator() && item->isEnabled()) {
                        menu->setActiveAction(item);
                        break;
                    }
        }
        return true;
    }

private:
    QMenuBar& m_bar;
};

// A value line of the localisation table: a blank as separator, apostrophes
// and "§" written as the table's decoding reads them back.
std::string tableValue(std::string_view text)
{
    std::string out(" ");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'')
            out += "''";
        else if (text.compare(i, 2, "\xC2\xA7") == 0) {
            out += "\xC2\xA7\xC2\xA7";
            ++i;
        } else
            out += text[i];
    }
    return out;
}

void addEntry(std::string& out, std::string_view name, std::string_view property, std::string_view value)
{
    out += "*";
    out += kStringSection;
    out += "*";
    out += StringPropertyIdent(name, property);
    out += "\r\n";
    out += tableValue(value);
    out += "\r\n";
}

bool hasCaption(CommandKind kind)
{
    return kind != CommandKind::Separator && kind != CommandKind::ComboBox && kind != CommandKind::SpinBox &&
           kind != CommandKind::FontBox && kind != CommandKind::ColorBox;
}

// A caption or hint as the localisation table carries it: in Windows-1252
// and without blanks at either end.
QString tableText(const char* utf8)
{
    const std::u16string utf16 = cp1252ToUtf16(TrimLocalized(utf8ToCp1252(utf8)));
    return QString::fromUtf16(utf16.data(), qsizetype(utf16.size()));
}

// "short|long": the short part pops up, the long one goes to the status bar.
template <class T> void setHint(T& target, const char* utf8)
{
    QString value;
    if (*utf8) {
        value = tableText(utf8);
    } else {
        // Without one, a hint with blanks at its ends loses them.
        const QString tip = target.toolTip();
        const QString status = target.statusTip();
        const QString current = status.isEmpty() || status == tip ? tip : tip + QLatin1Char('|') + status;
        value = TrimmedAsTable(current);
        if (value == current)
            return;
    }
    ApplyHint(target, value);
}

constexpr const char* kIndexProperty = "kqCommandIndex";

class CommandIndex;

class Builder {
public:
    Builder(QMainWindow& window, CommandHandlers handlers, CommandIndex& index, CommandAttach attach)
        : m_window(window), m_handlers(std::move(handlers)), m_index(index), m_lazy(attach == CommandAttach::WhenShown)
    {
    }

    void add(const CommandEntry& e)
    {
        switch (e.kind) {
        case CommandKind::Menu:
        case CommandKind::Popup:
            addMenu(e);
            break;
        case CommandKind::Item:
        case CommandKind::Button:
            addAction(e);
            break;
        case CommandKind::Separator:
            if (waitsForMenu(e)) {
                m_waiting[e.parent].push_back(&e);
                m_unmade.emplace(e.name, &e);
            }
            else
                attach(e, *makeSeparator(e));
            break;
        case CommandKind::Toolbar:
            addToolbar(e);
            break;
        case CommandKind::ComboBox:
        case CommandKind::SpinBox:
        case CommandKind::FontBox:
        case CommandKind::ColorBox:
            addBox(e);
            break;
        }
    }

    // Makes the menu's waiting items and puts them in it, in the table's order.
    void attachMenu(std::string_view name)
    {
        const auto found = m_waiting.find(name);
        if (found == m_waiting.end())
            return;
        const std::vector<const CommandEntry*> entries = std::move(found->second);
        m_waiting.erase(found);
        QMenu* menu = menuNamed(name);
        if (!menu)
            return;
        for (const CommandEntry* e : entries) {
            if (e->kind == CommandKind::Menu) {
                if (QMenu* sub = menuNamed(e->name))
                    menu->addMenu(sub);
                continue;
            }
            makeItem(e->name, false);
            // Made by now: at once for its keys, when looked up, or just above.
            if (QAction* a = madeAction(*e))
                menu->addAction(a);
        }
    }

    // Makes a waiting item without putting it in its menu yet. Looked up,
    // it joins the window at once: keys the program gives it then work
    // before its menu shows.
    void makeItem(std::string_view name, bool lookedUp = true)
    {
        const auto found = m_unmade.find(name);
        if (found == m_unmade.end())
            return;
        const CommandEntry& e = *found->second;
        m_unmade.erase(found);
        if (e.kind == CommandKind::Separator) {
            makeSeparator(e);
            return;
        }
        QAction* a = makeAction(e);
        if (lookedUp && !*e.shortcuts)
            m_window.addAction(a);
    }

    void makeRunning(std::string_view handler)
    {
        std::vector<std::string_view> names;
        for (const auto& [name, e] : m_unmade)
            if (handler == e->handler)
                names.push_back(name);
        for (std::string_view name : names)
            makeItem(name);
    }

    void attachAll()
    {
        while (!m_waiting.empty())
            attachMenu(m_waiting.begin()->first);
    }

    // The selection shows and hides toolbars that share a row with others:
    // all as tall as the tallest, a row keeps its height whichever of them
    // show, and the page below does not move under the pointer.
    void evenToolbarHeights()
    {
        int tallest = 0;
        for (const auto& [name, bar] : m_toolbars)
            tallest = std::max(tallest, bar->sizeHint().height());
        for (const auto& [name, bar] : m_toolbars)
            bar->setMinimumHeight(tallest);
    }

private:
    // Whether the entry waits for its menu to be shown before it is made or attached.
    bool waitsForMenu(const CommandEntry& e) const { return m_lazy && menuNamed(e.parent); }

    void addMenu(const CommandEntry& e);
    void addAction(const CommandEntry& e);
    QAction* makeAction(const CommandEntry& e);
    QAction* madeAction(const CommandEntry& e) const;
    QAction* makeSeparator(const CommandEntry& e);

    void attach(const CommandEntry& e, QAction& a)
    {
        if (QMenu* menu = menuNamed(e.parent))
            menu->addAction(&a);
        else if (QToolBar* bar = toolbarNamed(e.parent))
            addToolbarAction(*bar, a, e.flags);
    }

    // A drop arrow shows its arrow, not its caption: its caption is the one
    // of the button it belongs to and stays as its hint.
    static void addToolbarAction(QToolBar& bar, QAction& a, unsigned flags)
    {
        bar.addAction(&a);
        if (!(flags & kDropArrow))
            return;
        if (auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(&a))) {
            button->setArrowType(Qt::DownArrow);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            // Half as wide as the picture buttons it stands beside.
            button->setIconSize(QSize(bar.iconSize().width() / 2, bar.iconSize().height()));
            // Styles give an arrow button the width of a picture button.
            button->setFixedWidth(bar.iconSize().width() / 2 + kArrowPaddingPx);
        }
    }

    void addToolbar(const CommandEntry& e)
    {
        auto* bar = new TOzToolBar97(&m_window);
        bar->setObjectName(nameOf(e.name));
        if (*e.caption)
            bar->setCaption(tableText(e.caption));
        setHint(*bar, e.hint);
        const Qt::ToolBarArea area = (e.flags & kBottom) ? Qt::BottomToolBarArea : Qt::TopToolBarArea;
        if (e.flags & kNewRow)
            m_window.addToolBarBreak(area);
        m_window.addToolBar(area, bar);
        m_toolbars[e.name] = bar;
        if (e.flags & kHidden)
            bar->SetVisibleMode(TOzToolBar97::vmEverInvisible);
    }

    void addBox(const CommandEntry& e)
    {
        QToolBar* bar = toolbarNamed(e.parent);
        if (!bar)
            return;
        QWidget* box = nullptr;
        switch (e.kind) {
        case CommandKind::SpinBox: box = new TOzSpinEdit(bar); break; // without bounds
        case CommandKind::FontBox: box = new TFFontComboBox(bar); break;
        case CommandKind::ColorBox: box = new TFColorComboBox(bar); break;
        default: {
            auto* combo = new QComboBox(bar);
            combo->setEditable(e.flags & kEditable);
            box = combo;
            break;
        }
        }
        setHint(*box, e.hint);
        box->setObjectName(nameOf(e.name));
        const auto handler = m_handlers.find(std::string_view(e.handler));
        box->setEnabled(handler != m_handlers.end() && handler->second);
        bar->addWidget(box)->setVisible(!(e.flags & kHidden));
    }

    QMenu* menuNamed(std::string_view name) const
    {
        const auto found = m_menus.find(name);
        return found == m_menus.end() ? nullptr : found->second.data();
    }

    QToolBar* toolbarNamed(std::string_view name) const
    {
        const auto found = m_toolbars.find(name);
        return found == m_toolbars.end() ? nullptr : found->second;
    }

    QActionGroup* groupNamed(const char* name, bool allowAllUp)
    {
        QActionGroup*& group = m_groups[name];
        if (!group) {
            group = new QActionGroup(&m_window);
            group->setObjectName(nameOf(name));
            group->setExclusionPolicy(allowAllUp ? QActionGroup::ExclusionPolicy::ExclusiveOptional
                                                 : QActionGroup::ExclusionPolicy::Exclusive);
        }
        return group;
    }

    QMainWindow& m_window;
    const CommandHandlers m_handlers;
    CommandIndex& m_index;
    const bool m_lazy;
    // The table's names live as long as the table.
    // Guarded: the program may delete a menu before a later attach names it.
    std::unordered_map<std::string_view, QPointer<QMenu>> m_menus;
    std::unordered_map<std::string_view, QToolBar*> m_toolbars;
    std::unordered_map<std::string_view, QActionGroup*> m_groups;
    // Per menu, the entries not yet put in it; the items and separators not yet made.
    std::unordered_map<std::string_view, std::vector<const CommandEntry*>> m_waiting;
    std::unordered_map<std::string_view, const CommandEntry*> m_unmade;
};

// What BuildCommands made, by name: the look-ups need not walk the window's
// hundreds of children one name at a time. Anything made later, renamed or
// gone is found by the walk as before. It keeps the builder for the items
// that wait for their menu.
class CommandIndex : public QObject {
public:
    explicit CommandIndex(QObject* window) : QObject(window) {}
    QHash<QString, QPointer<QAction>> actions;
    QHash<QString, QPointer<QMenu>> menus;
    std::unique_ptr<Builder> builder;
};

void Builder::addMenu(const CommandEntry& e)
{
    auto* menu = new QMenu(&m_window);
    menu->setObjectName(nameOf(e.name));
    m_menus[e.name] = menu;
    m_index.menus.insert(menu->objectName(), menu);
    if (*e.caption)
        menu->setTitle(tableText(e.caption));
    setHint(*menu, e.hint);
    if (e.kind == CommandKind::Menu) {
        if (QMenu* parent = menuNamed(e.parent)) {
            if (m_lazy)
                m_waiting[e.parent].push_back(&e);
            else
                parent->addMenu(menu);
        } else {
            QMenuBar* bar = m_window.menuBar();
            if (!bar->findChild<QObject*>(QString::fromLatin1(ShownMenuLetters::kName), Qt::FindDirectChildrenOnly))
                new ShownMenuLetters(*bar);
            bar->addMenu(menu);
        }
    }
    menu->menuAction()->setVisible(!(e.flags & kHidden));
    if (m_lazy) {
        // Connected first, so the items are there for the program's own handlers.
        const std::string_view name = e.name;
        QObject::connect(menu, &QMenu::aboutToShow, &m_index, [this, name] { attachMenu(name); });
    }
}

void Builder::addAction(const CommandEntry& e)
{
    if (!waitsForMenu(e)) {
        attach(e, *makeAction(e));
        return;
    }
    m_waiting[e.parent].push_back(&e);
    if (*e.shortcuts)
        makeAction(e); // its keys work before its menu is shown
    else
        m_unmade.emplace(e.name, &e);
}

QAction* Builder::madeAction(const CommandEntry& e) const
{
    return m_index.actions.value(nameOf(e.name)).data();
}

QAction* Builder::makeAction(const CommandEntry& e)
{
    auto* a = new QAction(&m_window);
    a->setObjectName(nameOf(e.name));
    m_index.actions.insert(a->objectName(), a);
    // Before the item goes into its menus and toolbars, which then need no update.
    if (*e.caption)
        a->setText(tableText(e.caption));
    setHint(*a, e.hint);
    a->setProperty("handler", nameOf(e.handler));
    const QList<QKeySequence> keys =
        *e.shortcuts ? QKeySequence::listFromString(QString::fromLatin1(e.shortcuts), QKeySequence::PortableText)
                     : QList<QKeySequence>();
    if (!keys.isEmpty()) {
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        // Window-wide: the key works wherever the item sits.
        m_window.addAction(a);
    }
    a->setCheckable(e.flags & (kCheckable | kChecked));
    a->setChecked(e.flags & kChecked);
    a->setVisible(!(e.flags & kHidden));
    if (!keys.isEmpty() && (e.flags & kHidden)) {
        // Qt ignores the keys of a hidden action; the window's own
        // shortcut keeps them working (a disabled action stays inert).
        auto* shortcut = new QShortcut(&m_window);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, a, &QAction::trigger);
        // Shown later, the action holds the keys itself: two holders would
        // make them ambiguous and neither would fire.
        QObject::connect(a, &QAction::changed, shortcut, [a, shortcut] { shortcut->setEnabled(!a->isVisible()); });
    }
    const auto handler = m_handlers.find(std::string_view(e.handler));
    const bool bound = handler != m_handlers.end() && handler->second;
    a->setProperty("bound", bound);
    a->setEnabled(bound && !(e.flags & kStartDisabled));
    if (bound) {
        const CommandHandler run = handler->second;
        // Chosen in a toolbar's overflow menu, it runs once the menu is done.
        QObject::connect(a, &QAction::triggered, a, [run, a] { TOzToolBar97::RunOnceOverflowMenuIsDone(*a, run); });
    }
    if (*e.group) {
        if (QMenu* dropDown = menuNamed(e.group))
            a->setMenu(dropDown);
        else
            groupNamed(e.group, e.flags & kAllowAllUp)->addAction(a);
    }
    return a;
}

QAction* Builder::makeSeparator(const CommandEntry& e)
{
    auto* a = new QAction(&m_window);
    a->setObjectName(nameOf(e.name));
    m_index.actions.insert(a->objectName(), a);
    a->setSeparator(true);
    a->setVisible(!(e.flags & kHidden));
    return a;
}

CommandIndex* indexOf(const QWidget& window)
{
    return dynamic_cast<CommandIndex*>(window.property(kIndexProperty).value<QObject*>());
}

Builder* builderOf(const QWidget& window)
{
    CommandIndex* index = indexOf(window);
    return index ? index->builder.get() : nullptr;
}

// The indexed part of that name, while it still has it and belongs to the window.
template <class T>
T* indexed(const QWidget& window, const QHash<QString, QPointer<T>>& table, const QString& name)
{
    const auto found = table.constFind(name);
    if (found == table.cend() || !*found || (*found)->objectName() != name || (*found)->parent() != &window)
        return nullptr;
    return found->data();
}

QAction* boxAction(const QWidget& box)
{
    auto* bar = qobject_cast<QToolBar*>(box.parentWidget());
    if (!bar)
        return nullptr;
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == &box)
            return a;
    return nullptr;
}

} // namespace

void BuildCommands(QMainWindow& window, std::span<const CommandEntry> table, const CommandHandlers& handlers)
{
    BuildCommands(window, table, handlers, CommandAttach::AtOnce);
}

void BuildCommands(QMainWindow& window, std::span<const CommandEntry> table, CommandHandlers handlers,
                   CommandAttach attach)
{
    auto* index = new CommandIndex(&window);
    window.setProperty(kIndexProperty, QVariant::fromValue<QObject*>(index));
    // Captions and hints are set as each part is made, as the table's
    // localisation would set them.
    auto builder = std::make_unique<Builder>(window, std::move(handlers), *index, attach);
    for (const CommandEntry& e : table)
        builder->add(e);
    builder->evenToolbarHeights();
    if (attach == CommandAttach::WhenShown)
        index->builder = std::move(builder);
}

void AttachAllCommands(const QWidget& window)
{
    if (Builder* builder = builderOf(window))
        builder->attachAll();
}

void MakeCommandsRunning(const QWidget& window, std::string_view handler)
{
    if (Builder* builder = builderOf(window))
        builder->makeRunning(handler);
}

std::string CommandLocalizationTable(std::span<const CommandEntry> table)
{
    std::string out;
    for (const CommandEntry& e : table) {
        if (hasCaption(e.kind) && *e.caption)
            addEntry(out, e.name, "caption", e.caption);
        if (*e.hint)
            addEntry(out, e.name, "hint", e.hint);
    }
    return out;
}

const CommandEntry* FindCommand(std::span<const CommandEntry> table, std::string_view name)
{
    for (const CommandEntry& e : table)
        if (name == e.name)
            return &e;
    return nullptr;
}

QAction* CommandAction(const QWidget& window, std::string_view name)
{
    if (Builder* builder = builderOf(window))
        builder->makeItem(name);
    const QString wanted = QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (const CommandIndex* index = indexOf(window)) {
        if (QAction* a = indexed(window, index->actions, wanted))
            return a;
        if (QMenu* menu = indexed(window, index->menus, wanted))
            return menu->menuAction();
    }
    if (auto* a = window.findChild<QAction*>(wanted, Qt::FindDirectChildrenOnly))
        return a;
    if (QMenu* menu = CommandMenuShell(window, name))
        return menu->menuAction();
    return nullptr;
}

QMenu* CommandMenu(const QWidget& window, std::string_view name)
{
    if (Builder* builder = builderOf(window))
        builder->attachMenu(name);
    return CommandMenuShell(window, name);
}

QMenu* CommandMenuShell(const QWidget& window, std::string_view name)
{
    const QString wanted = QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (const CommandIndex* index = indexOf(window))
        if (QMenu* menu = indexed(window, index->menus, wanted))
            return menu;
    return window.findChild<QMenu*>(wanted, Qt::FindDirectChildrenOnly);
}

TOzToolBar97* CommandToolbar(const QWidget& window, std::string_view name)
{
    return window.findChild<TOzToolBar97*>(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                           Qt::FindDirectChildrenOnly);
}

QWidget* CommandBox(const QWidget& window, std::string_view name)
{
    const QString wanted = QString::fromUtf8(name.data(), qsizetype(name.size()));
    for (auto* bar : window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (auto* box = bar->findChild<QWidget*>(wanted, Qt::FindDirectChildrenOnly))
            return box;
    return nullptr;
}

void SetCommandVisible(const QWidget& window, std::string_view name, bool visible)
{
    if (QAction* a = CommandAction(window, name))
        a->setVisible(visible);
    else if (QWidget* box = CommandBox(window, name)) {
        if (QAction* a = boxAction(*box))
            a->setVisible(visible);
    } else if (TOzToolBar97* bar = CommandToolbar(window, name))
        bar->setVisible(visible);
}

} // namespace kq
