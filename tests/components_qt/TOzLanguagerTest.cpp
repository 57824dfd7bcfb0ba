/*
 * Builds a dialog holding many kinds of Qt object, applies a localization table to it with
 * LocalizeForm and reads the resulting properties back. Table entries find their objects by object
 * name, so Form and the table must be kept in step: renaming an object in one silently detaches it
 * from the other. Further tests apply tables repeatedly or damaged, look at the names that
 * PropertiesList reports, and convert filter strings to Qt's name filters.
 */
#include "components/qt/TOzLanguager.h"

#include "components/LocalizationTable.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// GoogleTest finds this printer by argument-dependent lookup, and QString lives in the global
// namespace, so the function has to stand outside kq. It makes failed comparisons show readable
// text.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kq {
namespace {

// A form with one object for each thing a table can change, named as the
// table below names them.
struct Form {
    // The dialog is the one object held by value. The widgets below are its direct or indirect
    // children and are deleted with it, so the raw pointers own nothing.
    QDialog dialog;
    QLabel* label;
    QLabel* twoLines;
    QLabel* trimmedEnds;
    QLabel* lastLine;
    QLabel* emptyValue;
    QLabel* untouched;
    QLabel* unnamed;
    QLabel* foreign;
    QPushButton* ok;
    QGroupBox* group;
    QLineEdit* edit;
    QComboBox* combo;
    QListWidget* list;
    QPlainTextEdit* memo;
    QTreeWidget* pages;
    QTabWidget* tabs;
    QTabBar* bar;
    QMenu* menu;
    QAction* action;
    QFileDialog* open;

    Form()
    {
        dialog.setObjectName("fscegliPag");
        dialog.setWindowTitle("design");
        // Sets the object name and returns the pointer with its own type, so creation, naming and
        // assignment fit in one expression.
        auto make = [this](auto* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            return w;
        };
        label = make(new QLabel("x", &dialog), "Label1");
        twoLines = make(new QLabel("x", &dialog), "Label2");
        trimmedEnds = make(new QLabel("x", &dialog), "Label3");
        // Starts with the same text it must end with, since its key is on the table's last line
        // and has no value after it.
        lastLine = make(new QLabel("design", &dialog), "Label4");
        emptyValue = make(new QLabel("x", &dialog), "Label5");
        untouched = make(new QLabel("  spazi  ", &dialog), "Label6");
        // Skips make, so its object name stays empty. The table holds a key with an empty name as
        // well, and the two must not be matched.
        unnamed = new QLabel("  anonimo ", &dialog);
        // The character ≠ does not exist in Windows-1252, so a round trip through that code page
        // would lose it. With no key for this label, only the blanks at the ends may go.
        foreign = make(new QLabel(QString::fromUtf8(" € ≠ "), &dialog), "Label7");
        ok = make(new QPushButton("x", &dialog), "bOK");
        group = make(new QGroupBox("x", &dialog), "GroupBox1");
        edit = make(new QLineEdit("x", &dialog), "Edit1");
        combo = make(new QComboBox(&dialog), "ComboBox1");
        combo->addItems({"a", "b"});
        // Row 1 is chosen, not the default row 0, so that a refill of the items that forgets the
        // selection shows up.
        combo->setCurrentIndex(1);
        list = make(new QListWidget(&dialog), "ListBox1");
        list->addItems({"keep1", "keep2"});
        memo = make(new QPlainTextEdit(&dialog), "Memo1");
        pages = make(new QTreeWidget(&dialog), "lvPages");
        pages->setColumnCount(3);
        pages->setHeaderLabels({"c0", "c1", "c2"});
        // Centred in advance, so that an alignment word the table code does not know can be seen
        // to leave the column as it was.
        pages->headerItem()->setTextAlignment(2, Qt::AlignHCenter);
        tabs = make(new QTabWidget(&dialog), "PageControl1");
        // addTab takes the page over, so it needs no parent here. The page's name, not the tab's,
        // is what the table key refers to; the second page has none and keeps its caption.
        tabs->addTab(make(new QWidget, "TabSheet1"), "t0");
        tabs->addTab(new QWidget, "t1");
        bar = make(new QTabBar(&dialog), "TabControl1");
        bar->addTab("x");
        menu = make(new QMenu(&dialog), "File1");
        // The action is a child of the menu and not of the dialog, so the search for objects has
        // to go deeper than one level.
        action = make(new QAction("x", menu), "FileOpenItem");
        menu->addAction(action);
        open = make(new QFileDialog(&dialog), "OpenDialog1");
    }
};

// The table as forms hold it: UTF-8, converted to Windows-1252 when applied.
constexpr const char* kTOzLanguagerTable =
    "*_*FSCEGLIPAG_caption\r\n Scegli la pagina\r\n" // another case matches
    "*_*label1_caption\r\n L''HTML\r\n"
    "*_*label1_caption\r\n second\r\n"               // the first of two wins
    "*_*label2_caption\r\n Riga 1§!Riga 2\r\n"
    "*_*label3_caption\r\n §!  In mezzo §!\r\n"      // trimmed away at both ends
    "*_*label5_caption\r\n \r\n"                     // only the separator: empty
    "*_*bok_caption\r\n &Avanti\r\n"
    "*_*bok_hint\r\n Avanti|Va alla pagina successiva\r\n"
    "*_*groupbox1_caption\r\n Scelta\r\n"
    "*_*edit1_text\r\n  testo  \r\n"
    "*_*edit1_hint\r\n Senza barra\r\n"
    "*_.combobox1_items*count\r\n 3\r\n"
    "*_.combobox1_items*item0\r\n uno\r\n"
    "*_.combobox1_items*item2\r\n  tre \r\n"         // list lines stay untrimmed
    "*_.memo1_lines*count\r\n 2\r\n"
    "*_.memo1_lines*item0\r\n così\r\n"
    "*_.memo1_lines*item1\r\n più\r\n"
    "*_.listbox1_items*item0\r\n no count, no change\r\n"
    "*_.lvpages_columns*item0_caption\r\n Pagina\r\n"
    "*_.lvpages_columns*item0_width\r\n 120\r\n"
    "*_.lvpages_columns*item1_alignment\r\n taRightJustify\r\n"
    "*_.lvpages_columns*item2_alignment\r\n taNowhere\r\n"
    "*_.lvpages_columns*item5_caption\r\n Sesta\r\n" // no sixth column to take it
    "*_*tabsheet1_caption\r\n Generale\r\n"
    "*_.tabcontrol1_tabs*count\r\n 2\r\n"
    "*_.tabcontrol1_tabs*item0\r\n Uno\r\n"
    "*_.tabcontrol1_tabs*item1\r\n Due\r\n"
    "*_*file1_caption\r\n &File\r\n"
    "*_*fileopenitem_caption\r\n &Apri...\r\n"
    "*_*fileopenitem_hint\r\n Apri un ebook\r\n"
    "*_*opendialog1_title\r\n Apri\r\n"
    "*_*opendialog1_filter\r\n Ebook (*.xbk)|*.xbk|Altri|*.htm;*.txt;\r\n"
    "*_*_caption\r\n nessuno\r\n" // an unnamed object's key
    "*_*label4_caption";          // a key on the last line: nothing to apply

// Plain properties use keys such as *_*label1_caption, while lists and columns use *_. with the
// part after a second star, as in *_.combobox1_items*item0. The value stands on the line after its
// key.
TEST(TOzLanguager, AppliesTableToForm)
{
    Form f;
    // One blank before each value is a separator. The combo line "  tre " therefore becomes " tre
    // ", losing just that blank, whereas the edit's "  testo  " is trimmed to "testo". Within a
    // value, §! turns into a line break and two apostrophes into one.
    LocalizeForm(f.dialog, kTOzLanguagerTable);

    // The getters capture the form by reference and run only in the loop below, after the table
    // was applied, so the form must outlive the cases.
    struct Case {
        const char* what;
        std::function<QString()> actual;
        QString expected;
    };
    // Some cases fold several facts into one string. "uno// tre " is three combo items joined by
    // slashes, the middle one empty because the count is 3 but item1 is missing. "2UnoDue" is the
    // tab count followed by both captions, which also shows that a second tab was added.
    // Alignments are masked to their horizontal part, so vertical flags do not disturb the
    // comparison.
    const std::vector<Case> cases = {
        {"form caption, key in another case", [&] { return f.dialog.windowTitle(); }, "Scegli la pagina"},
        {"doubled apostrophe, first key wins", [&] { return f.label->text(); }, "L'HTML"},
        {"line break", [&] { return f.twoLines->text(); }, "Riga 1\r\nRiga 2"},
        {"line breaks at the ends trimmed", [&] { return f.trimmedEnds->text(); }, "In mezzo"},
        {"key on the last line", [&] { return f.lastLine->text(); }, "design"},
        {"empty value", [&] { return f.emptyValue->text(); }, ""},
        {"no key: blanks trimmed", [&] { return f.untouched->text(); }, "spazi"},
        {"unnamed object untouched", [&] { return f.unnamed->text(); }, "  anonimo "},
        {"no key: text outside the code page kept", [&] { return f.foreign->text(); }, QString::fromUtf8("€ ≠")},
        {"button caption", [&] { return f.ok->text(); }, "&Avanti"},
        {"short hint", [&] { return f.ok->toolTip(); }, "Avanti"},
        {"long hint", [&] { return f.ok->statusTip(); }, "Va alla pagina successiva"},
        {"group caption", [&] { return f.group->title(); }, "Scelta"},
        {"edit text trimmed", [&] { return f.edit->text(); }, "testo"},
        {"hint without bar: tool tip", [&] { return f.edit->toolTip(); }, "Senza barra"},
        {"hint without bar: status tip", [&] { return f.edit->statusTip(); }, "Senza barra"},
        {"combo items, missing line empty", [&] { return QStringList{f.combo->itemText(0), f.combo->itemText(1), f.combo->itemText(2)}.join('/'); }, "uno// tre "},
        {"combo keeps its choice", [&] { return QString::number(f.combo->currentIndex()); }, "1"},
        {"memo lines", [&] { return f.memo->toPlainText(); }, QString::fromUtf8("così\npiù")},
        {"list without count unchanged", [&] { return QString::number(f.list->count()) + f.list->item(0)->text(); }, "2keep1"},
        {"column caption", [&] { return f.pages->headerItem()->text(0); }, "Pagina"},
        {"column width", [&] { return QString::number(f.pages->columnWidth(0)); }, "120"},
        {"column alignment", [&] { return QString::number(f.pages->headerItem()->textAlignment(1) & Qt::AlignHorizontal_Mask); }, QString::number(Qt::AlignRight)},
        {"unknown alignment unchanged", [&] { return QString::number(f.pages->headerItem()->textAlignment(2) & Qt::AlignHorizontal_Mask); }, QString::number(Qt::AlignHCenter)},
        {"sixth column ignored", [&] { return QString::number(f.pages->columnCount()); }, "3"},
        {"tab page caption", [&] { return f.tabs->tabText(0); }, "Generale"},
        {"tab without name", [&] { return f.tabs->tabText(1); }, "t1"},
        {"tab bar tabs", [&] { return QString::number(f.bar->count()) + f.bar->tabText(0) + f.bar->tabText(1); }, "2UnoDue"},
        {"menu title", [&] { return f.menu->title(); }, "&File"},
        {"menu item caption", [&] { return f.action->text(); }, "&Apri..."},
        {"menu item hint", [&] { return f.action->statusTip(); }, "Apri un ebook"},
        {"dialog title", [&] { return f.open->windowTitle(); }, "Apri"},
        {"dialog filter", [&] { return f.open->nameFilters().join('/'); }, "Ebook (*.xbk)/Altri (*.htm *.txt)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual(), c.expected) << c.what;
}

// A second table must work on a form that was already changed: objects are found by name, so it
// does not matter that the label no longer shows its design text.
TEST(TOzLanguager, ReappliesAndNeverFails)
{
    Form f;
    LocalizeForm(f.dialog, "*_*label1_caption\r\n Uno\r\n");
    LocalizeForm(f.dialog, "*_*label1_caption\r\n Due\r\n");
    EXPECT_EQ(f.label->text(), "Due");
    // Damaged tables change what they can and nothing else.
    for (const char* table : {"", "\r\n\r\n", "*_*label1_caption", "*_.combobox1_items*count\r\n 99999999999\r\n"}) {
        LocalizeForm(f.dialog, table);
        EXPECT_EQ(f.label->text(), "Due") << table;
    }
    EXPECT_EQ(f.combo->count(), 2); // a count that is no number leaves the list alone
    // 100000 is a readable number, unlike the one above, so it is applied but cut to the limit.
    // The check for two items has to come first, because this call refills the combo.
    LocalizeForm(f.dialog, "*_.combobox1_items*count\r\n 100000\r\n");
    EXPECT_EQ(f.combo->count(), kMaxLocalizedListLines);
}

// Entries read object.property and keep the object's own spelling, here with capitals, although
// table keys match in any case.
TEST(TOzLanguager, ListsLocalisableProperties)
{
    Form f;
    const QStringList list = TOzLanguager(f.dialog).PropertiesList();
    EXPECT_EQ(list.first(), "fscegliPag.caption");
    // Label1.hint is expected although the form sets no tool tip on that label, so an empty
    // property is listed too.
    for (const char* entry : {"Label1.caption", "Label1.hint", "bOK.caption", "Edit1.text", "ComboBox1.items",
                              "Memo1.lines", "lvPages.columns", "TabControl1.tabs", "PageControl1.tabs",
                              "TabSheet1.caption", "FileOpenItem.caption", "OpenDialog1.filter"})
        EXPECT_TRUE(list.contains(entry)) << entry;
    // A label's text goes by the name caption; listing it as text as well would offer the same
    // property twice.
    EXPECT_FALSE(list.contains("Label1.text"));
    EXPECT_FALSE(list.contains("ComboBox1.text")); // a drop-down list has no text of its own
    // A leading dot would mean an object without a name, and qt_ is the prefix Qt gives to the
    // inner parts of its own widgets; neither is for a translator.
    for (const QString& entry : list)
        EXPECT_FALSE(entry.startsWith('.') || entry.startsWith("qt_")) << entry.toStdString();
}

TEST(TOzLanguager, NameFilters)
{
    // The input alternates description and patterns, separated by bars. The first description
    // already names its pattern and stays as it is; the second gets its patterns appended in
    // parentheses, with blanks for semicolons as Qt expects. The trailing semicolon and bar add
    // nothing.
    EXPECT_THAT(NameFiltersFromFilter("Carica ebook Quorin (*.xbk)|*.xbk|Importa altri formati|*.htm;*.rtf;*.txt;|"),
                ::testing::ElementsAre("Carica ebook Quorin (*.xbk)", "Importa altri formati (*.htm *.rtf *.txt)"));
    // A description that names other patterns shows the ones used, once.
    EXPECT_THAT(NameFiltersFromFilter("Tutti i files (*.*)|*|Immagini (bitmap)|*.bmp"),
                ::testing::ElementsAre("Tutti i files (*)", "Immagini (bitmap) (*.bmp)"));
    // Without a pattern there is no pair to convert, so a lone description gives an empty list and
    // not a filter that matches nothing.
    EXPECT_TRUE(NameFiltersFromFilter("").isEmpty());
    EXPECT_TRUE(NameFiltersFromFilter("solo descrizione").isEmpty());
}

} // namespace
} // namespace kq
