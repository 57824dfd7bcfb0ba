/*
 * Walks a form's named objects, works out from their classes which texts a localisation table may
 * set, and writes the table's entries into them. propertyList builds the complete work list before
 * anything is changed. apply then takes its entries one at a time, looks each up by component and
 * property name and hands the value to the setter for its kind. Table text is Windows-1252 and
 * turns into UTF-16 on its way into Qt, while object names go the other way to form the keys. An
 * exception is held back at the property that raised it, so the rest of the form is still
 * localised.
 */
#include "components/qt/TOzLanguager.h"

#include "components/qt/HintText.h"

#include "components/LocalizationTable.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kq {

namespace {

// Decides how apply reads the table: String is one value in the shared string section, List is a
// whole section of lines, and Columns is a section with separate caption, width and alignment
// entries for each column.
enum class Kind { String, List, Columns };

// One unit of work for apply. The object pointer is borrowed, so a list of these is good only
// while the form's objects live; the name points at a string literal and needs no owner.
struct Property {
    QObject* object;
    std::string component; // Windows-1252, as the keys spell it
    const char* name;      // lower case, as the keys spell it
    Kind kind;
    // True for the form itself, which gets only a caption (its window title) and a hint, whatever
    // its class would otherwise offer.
    bool owner;
};

// The names the tables may use, by the kind of value they hold.
constexpr std::array<const char*, 5> kStringNames = {"caption", "text", "hint", "filter", "title"};
// "strings" and "imageindexes" are given to no Qt class by propertiesOf; they are reached only
// through a property that a class of ours declares.
constexpr std::array<const char*, 5> kListNames = {"strings", "items", "lines", "tabs", "imageindexes"};

QString fromTable(std::string_view text)
{
    const std::u16string utf16 = cp1252ToUtf16(text);
    return QString::fromUtf16(utf16.data(), qsizetype(utf16.size()));
}

// The cast views the string's own UTF-16 buffer without a copy, which is enough because the view
// is used only during this call.
std::string toTable(const QString& text)
{
    return utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

// A tab page: its caption is the tab's text in the tab widget holding it.
std::optional<std::pair<QTabWidget*, int>> tabOf(QObject* object)
{
    auto* page = qobject_cast<QWidget*>(object);
    if (!page || !qobject_cast<QStackedWidget*>(page->parentWidget()))
        return std::nullopt;
    // Qt keeps the pages of a tab widget in a stacked widget inside it, so the tab widget is two
    // parents up. The index test then turns away a child of that stack which is not a page.
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    if (!tabs || tabs->indexOf(page) < 0)
        return std::nullopt;
    return std::make_pair(tabs, tabs->indexOf(page));
}

// A property that a class of ours declares under one of the table's names.
bool hasOwnProperty(const QObject* object, const char* name, QMetaType::Type type)
{
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(name);
    if (index < 0 || meta->property(index).metaType().id() != type)
        return false;
    // Climbs from the most derived class to the first whose own properties start at or before the
    // index: that class declares the property. If its name starts with Q the property is Qt's and
    // is refused, so a plain push button's "text" does not count, while one declared by a kq class
    // does.
    for (const QMetaObject* m = meta; m; m = m->superClass())
        if (index >= m->propertyOffset())
            return !QByteArray(m->className()).startsWith('Q');
    return false;
}

// The form and any other window have a title, and the listed classes have a text of their own. The
// file dialog is turned away before the window test, which it would pass, and a separator action
// has no text worth translating.
bool hasCaptionTOzLanguager(QObject* o, bool owner)
{
    if (owner)
        return true;
    if (qobject_cast<QFileDialog*>(o))
        return false; // a file dialog has a title instead
    if (auto* a = qobject_cast<QAction*>(o))
        return !a->isSeparator();
    if (qobject_cast<QMenu*>(o) || qobject_cast<QLabel*>(o) || qobject_cast<QAbstractButton*>(o) ||
        qobject_cast<QGroupBox*>(o) || tabOf(o))
        return true;
    auto* w = qobject_cast<QWidget*>(o);
    return w && w->isWindow();
}

// Lists the names under which the table may address an object, built-in Qt classes first and our
// own declared properties after them. The setters rely on this choice: a hint, for instance, is
// listed only for a widget or an action, so one of their two pointers is set.
std::vector<std::pair<const char*, Kind>> propertiesOf(QObject* o, bool owner)
{
    std::vector<std::pair<const char*, Kind>> list;
    auto add = [&](const char* name, Kind kind) {
        // Compares the text of the names, not the pointers. The first entry wins, so an editable
        // combo box whose class also declares "text" is listed, and later localised, once.
        for (const auto& [n, k] : list)
            if (std::string_view(n) == name)
                return;
        list.emplace_back(name, kind);
    };
    const bool widget = o->isWidgetType();
    if (hasCaptionTOzLanguager(o, owner))
        add("caption", Kind::String);
    if (auto* a = qobject_cast<QAction*>(o); widget || (a && !a->isSeparator()))
        add("hint", Kind::String);
    if (!owner) {
        auto* combo = qobject_cast<QComboBox*>(o);
        if (qobject_cast<QLineEdit*>(o) || (combo && combo->isEditable()))
            add("text", Kind::String);
        if (combo || qobject_cast<QListWidget*>(o))
            add("items", Kind::List);
        if (qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o))
            add("lines", Kind::List);
        if (qobject_cast<QTabBar*>(o) || qobject_cast<QTabWidget*>(o))
            add("tabs", Kind::List);
        if (qobject_cast<QTreeWidget*>(o) || qobject_cast<QTableWidget*>(o))
            add("columns", Kind::Columns);
        if (qobject_cast<QFileDialog*>(o)) {
            add("filter", Kind::String);
            add("title", Kind::String);
        }
        for (const char* name : kStringNames)
            if (hasOwnProperty(o, name, QMetaType::QString))
                add(name, Kind::String);
        for (const char* name : kListNames)
            if (hasOwnProperty(o, name, QMetaType::QStringList))
                add(name, Kind::List);
    }
    return list;
}

// The value a string property has now; nothing where the table's form of it
// cannot be read back (a file dialog's filter).
std::optional<QString> stringValue(QObject* o, std::string_view name, bool owner)
{
    auto* w = qobject_cast<QWidget*>(o);
    auto* a = qobject_cast<QAction*>(o);
    if (name == "hint") {
        const QString tip = w ? w->toolTip() : a->toolTip();
        const QString status = w ? w->statusTip() : a->statusTip();
        // Rebuilds the single string the table would hold: tool tip "Open" with status tip "Opens
        // a book" reads as "Open|Opens a book", while an empty or equal status tip leaves just
        // "Open".
        return status.isEmpty() || status == tip ? tip : tip + QLatin1Char('|') + status;
    }
    if (name == "caption") {
        if (owner)
            return w->windowTitle();
        if (a)
            return a->text();
        if (auto* m = qobject_cast<QMenu*>(o))
            return m->title();
        if (auto* l = qobject_cast<QLabel*>(o))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(o))
            return g->title();
        if (const auto tab = tabOf(o))
            return tab->first->tabText(tab->second);
        if (w && w->isWindow())
            return w->windowTitle();
    }
    if (name == "text") {
        if (auto* e = qobject_cast<QLineEdit*>(o))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(o))
            return c->currentText();
    }
    if (auto* d = qobject_cast<QFileDialog*>(o)) {
        if (name == "title")
            return d->windowTitle();
        if (name == "filter")
            return std::nullopt;
    }
    // What is left is a property declared by one of our classes. The name is copied into a string
    // because a string_view does not promise the closing zero that property() needs.
    return o->property(std::string(name).c_str()).toString();
}

// Tests the classes in the same order as stringValue, so a value read there and trimmed by apply
// goes back to the place it came from. Keep the two in step when adding a class.
void setStringValue(QObject* o, std::string_view name, bool owner, const QString& value)
{
    auto* w = qobject_cast<QWidget*>(o);
    auto* a = qobject_cast<QAction*>(o);
    if (name == "hint") {
        if (w)
            ApplyHint(*w, value);
        else
            ApplyHint(*a, value);
        return;
    }
    if (name == "caption") {
        if (owner)
            return w->setWindowTitle(value);
        if (a)
            return a->setText(value);
        if (auto* m = qobject_cast<QMenu*>(o))
            return m->setTitle(value);
        if (auto* l = qobject_cast<QLabel*>(o))
            return l->setText(value);
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            return b->setText(value);
        if (auto* g = qobject_cast<QGroupBox*>(o))
            return g->setTitle(value);
        if (const auto tab = tabOf(o))
            return tab->first->setTabText(tab->second, value);
        if (w && w->isWindow())
            return w->setWindowTitle(value);
    }
    if (name == "text") {
        if (auto* e = qobject_cast<QLineEdit*>(o))
            return e->setText(value);
        if (auto* c = qobject_cast<QComboBox*>(o))
            return c->setEditText(value);
    }
    if (auto* d = qobject_cast<QFileDialog*>(o)) {
        if (name == "title")
            return d->setWindowTitle(value);
        if (name == "filter")
            return d->setNameFilters(NameFiltersFromFilter(value));
    }
    o->setProperty(std::string(name).c_str(), value);
}

// Replaces the whole content for the item and text widgets, except that a tab widget keeps its
// pages. Classes not named here take the lines through their own property.
void setListValue(QObject* o, std::string_view name, const QStringList& lines)
{
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        // Read before clear(), which resets the index. The selection is kept by position: index 3
        // stays 3 when five lines arrive, but becomes -1, no selection, when only two do.
        const int current = c->currentIndex();
        c->clear();
        c->addItems(lines);
        c->setCurrentIndex(current < c->count() ? current : -1);
    } else if (auto* l = qobject_cast<QListWidget*>(o)) {
        l->clear();
        l->addItems(lines);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(o)) {
        p->setPlainText(lines.join(QLatin1Char('\n')));
    } else if (auto* t = qobject_cast<QTextEdit*>(o)) {
        t->setPlainText(lines.join(QLatin1Char('\n')));
    } else if (auto* bar = qobject_cast<QTabBar*>(o)) {
        while (bar->count() > 0)
            bar->removeTab(bar->count() - 1);
        for (const QString& line : lines)
            bar->addTab(line);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
        // The pages are the form's own: only their texts change.
        for (int i = 0; i < tabs->count() && i < lines.size(); ++i)
            tabs->setTabText(i, lines[i]);
    } else {
        o->setProperty(std::string(name).c_str(), lines);
    }
}

// Names are matched without regard to case. An unknown name gives nothing, and applyColumns then
// leaves the column's alignment as it was.
std::optional<Qt::Alignment> alignmentNamed(std::string_view name)
{
    if (equalsNoCase1252(name, "taLeftJustify"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (equalsNoCase1252(name, "taCenter"))
        return Qt::AlignCenter;
    if (equalsNoCase1252(name, "taRightJustify"))
        return Qt::AlignRight | Qt::AlignVCenter;
    return std::nullopt;
}

// A list view's columns: the items it has keep their number; each takes its
// caption, width and alignment from the table.
void applyColumns(const LocalizationTable& table, const Property& p)
{
    auto* tree = qobject_cast<QTreeWidget*>(p.object);
    auto* grid = qobject_cast<QTableWidget*>(p.object);
    QTreeWidgetItem* treeHeader = tree ? tree->headerItem() : nullptr;
    const int count = tree ? tree->columnCount() : grid->columnCount();
    const std::string section = ListSection(p.component, p.name);
    for (int i = 0; i < count; ++i) {
        QTableWidgetItem* gridHeader = nullptr;
        if (grid) {
            gridHeader = grid->horizontalHeaderItem(i);
            if (!gridHeader) {
                // A table widget without a header item shows the column's number, so the new item
                // starts with that same text (column 0 gets "1") and looks unchanged if the table
                // has no caption. The table widget takes ownership of it.
                gridHeader = new QTableWidgetItem(QString::number(i + 1));
                grid->setHorizontalHeaderItem(i, gridHeader);
            }
        }
        const QString caption = treeHeader ? treeHeader->text(i) : gridHeader->text();
        const std::optional<std::string> newCaption = table.findTrimmed(section, CollectionItemIdent(i, "caption"));
        // A column without a caption in the table keeps its present one, trimmed in the way table
        // values are.
        const QString text = newCaption ? fromTable(*newCaption) : TrimmedAsTable(caption);
        if (treeHeader)
            treeHeader->setText(i, text);
        else
            gridHeader->setText(text);
        if (const auto width = table.find(section, CollectionItemIdent(i, "width"))) {
            const int w = LocalizedInt(*width, 0);
            tree ? tree->setColumnWidth(i, w) : grid->setColumnWidth(i, w);
        }
        if (const auto name = table.find(section, CollectionItemIdent(i, "alignment"))) {
            if (const auto align = alignmentNamed(TrimLocalized(*name))) {
                if (treeHeader)
                    treeHeader->setTextAlignment(i, *align);
                else
                    gridHeader->setTextAlignment(*align);
            }
        }
    }
}

void apply(const LocalizationTable& table, const Property& p)
{
    switch (p.kind) {
    case Kind::String: {
        const std::optional<QString> current = stringValue(p.object, p.name, p.owner);
        const std::optional<std::string> value = table.findTrimmed(kStringSection, StringPropertyIdent(p.component, p.name));
        // Tests whether an entry was found, not whether it has text. Without one, the present text
        // is only trimmed, so " Ok " becomes "Ok"; a file dialog's filter, which cannot be read
        // back, is left alone.
        if (value)
            setStringValue(p.object, p.name, p.owner, fromTable(*value));
        else if (current && TrimmedAsTable(*current) != *current)
            setStringValue(p.object, p.name, p.owner, TrimmedAsTable(*current));
        break;
    }
    case Kind::List:
        // A missing section leaves the present lines untouched and does not empty the list.
        if (const auto lines = table.list(ListSection(p.component, p.name))) {
            QStringList list;
            for (const std::string& line : *lines)
                list << fromTable(line);
            setListValue(p.object, p.name, list);
        }
        break;
    case Kind::Columns:
        applyColumns(table, p);
        break;
    }
}

// Collects everything before apply makes its first change, so widgets that setters add or remove
// along the way do not disturb the walk over the form's children.
std::vector<Property> propertyList(QWidget& owner)
{
    std::vector<Property> list;
    auto addObject = [&](QObject* o, bool isOwner) {
        const QString name = o->objectName();
        // Unnamed objects, and the parts Qt makes inside its own widgets, are never touched.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            return;
        const std::string component = toTable(name);
        for (const auto& [property, kind] : propertiesOf(o, isOwner))
            list.push_back({o, component, property, kind, isOwner});
    };
    addObject(&owner, true);
    for (QObject* o : owner.findChildren<QObject*>())
        addObject(o, false);
    return list;
}

} // namespace

void TOzLanguager::SetLocalizationString(std::string_view table) noexcept
{
    try {
        const LocalizationTable parsed(table);
        for (const Property& p : propertyList(m_owner)) {
            // The inner try covers one property and lets the loop go on with the next; the outer
            // one covers reading the table and building the list, after which nothing would be
            // left to apply.
            try {
                apply(parsed, p);
            } catch (...) {
                // One property that cannot take its text keeps the old one.
            }
        }
    } catch (...) {
        // Localising is cosmetic: a form never fails to open because of it.
    }
}

QStringList TOzLanguager::PropertiesList() const
{
    QStringList list;
    for (const Property& p : propertyList(m_owner))
        list << fromTable(p.component) + QLatin1Char('.') + QLatin1String(p.name);
    return list;
}

void LocalizeForm(QWidget& form, std::string_view utf8Table) noexcept
{
    try {
        // The converted table is a temporary that lives until the call returns, which is long
        // enough because the table is applied at once. The conversion runs outside
        // SetLocalizationString, so an exception from it has to be caught here.
        TOzLanguager(form).SetLocalizationString(utf8ToCp1252(utf8Table));
    } catch (...) {
    }
}

QStringList NameFiltersFromFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts two by two; a last part without a partner is dropped. "Ebook
    // (*.xbk)|*.xbk|All|*" gives "Ebook (*.xbk)" and "All (*)", and a text without "|" gives no
    // filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        // SkipEmptyParts drops only parts that are empty before trimming; "*.a; ;*.b" still leaves
        // a blank one, which is removed here.
        patterns.removeAll(QString());
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        const QString list = patterns.join(QLatin1Char(' '));
        // "Ebook (*.xbk)|*.xbk" already names its patterns where Qt reads them;
        // a description naming other patterns ("Tutti i files (*.*)|*") shows
        // those Qt uses, once.
        QString shown = description;
        // Cuts a closing bracket only when a "*" stands inside it. "Tutti i files (*.*)" with
        // pattern "*" becomes "Tutti i files (*)", but "Book (v2)" with "*.xbk" keeps its bracket
        // as "Book (v2) (*.xbk)".
        const qsizetype open = shown.lastIndexOf(QLatin1Char('('));
        if (shown.endsWith(QLatin1Char(')')) && open >= 0 && shown.indexOf(QLatin1Char('*'), open) >= 0)
            shown = shown.left(open).trimmed();
        filters << (shown.isEmpty() ? QString() : shown + QLatin1Char(' ')) + QLatin1Char('(') + list + QLatin1Char(')');
    }
    return filters;
}

// Strips every character up to and including the space, control characters among them, but keeps a
// non-breaking space, which QString::trimmed would remove. For " \tOk\n" the bounds end at 2 and
// 4, leaving "Ok"; a text of blanks only comes back empty.
QString TrimmedAsTable(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= ' ')
        ++from;
    while (to > from && text.at(to - 1).unicode() <= ' ')
        --to;
    return text.mid(from, to - from);
}

} // namespace kq
