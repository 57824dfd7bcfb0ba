// The main window's menus, pop-up menus and toolbars: built from the
// writer's command table, with the commands that are built bound to their
// items, and the items each start-up switch and mode shows or hides.
#include "writer/MainForm.h"

#include "components/qt/CommandIcons.h"
#include "components/qt/CommandAttach.h"
#include "components/qt/CommandTable.h"
#include "components/qt/TOzToolBar97.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/u3UtilsOptions.h"
#include "platform/qt/DataFolders.h"
#include "writer/HelpFiles.h"
#include "writer/MainMenus.h"
#include "writer/TFabout.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <utility>

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

// Marks the entries UpdateRecentMenu adds. The next rebuild deletes just the actions carrying this
// property and leaves the menu's other items alone, so an entry added without it would stay and be
// doubled.
constexpr const char* kRecentProperty = "recentFile";
// The same name serves the aboutToShow connection in createActions and the rebuild in
// UpdateRecentMenu; both have to mean the same menu.
constexpr const char* kFileMenu = "FileMenu";
constexpr const char* kRecentSeparator = "Nrecent";
constexpr const char* kEditToolbar = "ToolbarEdit";

// The toolbar boxes' widths in characters. Sized to their longest entry,
// the font list and the history of long paths left no room on the row for
// the paragraph styles.
constexpr std::pair<const char*, int> kBoxCharacters[] = {
    {"FontName", 16}, {"FontColor", 8}, {"ParStyle", 18}, {"FontSize", 4},
};

// Finds each box by name and sizes it by its type, so it has to run after BuildCommands has made
// the toolbars. A missing box, or one that is neither a combo box nor a line edit, fails both
// casts and is skipped.
void sizeToolbarBoxes(const QWidget& window)
{
    for (const auto& [name, characters] : kBoxCharacters) {
        QWidget* box = CommandBox(window, name);
        if (auto* combo = qobject_cast<QComboBox*>(box)) {
            // With this policy the width follows the minimum length set next plus room for an
            // icon. The combo's contents no longer count: FontName stays at 16 characters even
            // when the list holds a longer font name.
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(characters);
        } else if (auto* edit = qobject_cast<QLineEdit*>(box)) {
            // A number box: its digits and its arrows.
            edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) +
                                  edit->sizeHint().height() + 12);
        }
    }
}

} // namespace

// Turns a member function into a table handler. The pointer is captured by value and called inside
// m_commands.run, and the item that fired is dropped, so a command that must know its item needs a
// lambda of its own. The handler keeps this, so it must not be called after the window is gone.
CommandHandler TMainForm::runCommand(void (TMainForm::*method)())
{
    return [this, method](QAction&) { m_commands.run([this, method] { (this->*method)(); }); };
}

// The same wrapping as runCommand, but through RunDialogCommand, for methods that open a dialog.
CommandHandler TMainForm::runDialog(void (TMainForm::*method)())
{
    return [this, method](QAction&) { RunDialogCommand([this, method] { (this->*method)(); }); };
}

// Maps handler names to code. The keys are the names of handlers, not of menu items: several items
// may share one key, and a handler that must tell them apart reads the objectName of the QAction
// it receives. Entries calling a method directly, without a runner, rely on that method to start
// its own. The empty lambdas are there on purpose, to keep boxes bound whose work is done
// elsewhere.
CommandHandlers TMainForm::commandHandlers()
{
    // Each command runs through the window's runner: idle false meanwhile,
    // errors shown once, the editor refocused.
    return {
        {"FileNew", runCommand(&TMainForm::FileNew)},
        {"FileOpen", runCommand(&TMainForm::FileOpen)},
        {"FileSave", runCommand(&TMainForm::FileSave)},
        {"FileSaveAs", runCommand(&TMainForm::FileSaveAs)},
        {"Salvacomemodello1Click", runCommand(&TMainForm::Salvacomemodello1Click)},
        {"SaveSFXebook1Click", runCommand(&TMainForm::SaveSFXebook1Click)},
        {"FileExit", runCommand(&TMainForm::FileExit)},
        {"UndoButtonClick", runCommand(&TMainForm::UndoButtonClick)},
        {"UndoDropClick", runCommand(&TMainForm::UndoDropClick)},
        {"EditCut", runCommand(&TMainForm::EditCut)},
        {"EditCopy", runCommand(&TMainForm::EditCopy)},
        {"EditPaste", runCommand(&TMainForm::EditPaste)},
        {"EditButtonClick", runCommand(&TMainForm::EditButtonClick)},
        {"Sololettura1Click", runCommand(&TMainForm::Sololettura1Click)},
        {"CoverButtonClick", runCommand(&TMainForm::CoverButtonClick)},
        {"SummaryButtonClick", runCommand(&TMainForm::SummaryButtonClick)},
        {"HelpAbout", runCommand(&TMainForm::HelpAbout)},
        {"CercaKeyButtonClick",
         [this](QAction& a) {
             // Read before the runner starts, so the inner lambda carries a plain bool and not a
             // reference to the item. It is true only for the item named CercaKeyButton; any other
             // item sharing this command passes false.
             const bool toolbar = a.objectName() == QLatin1String("CercaKeyButton");
             RunViewerDialogCommand([this, toolbar] { CercaKeyButtonClick(toolbar); });
         }},
        {"Cercaconoperatori1Click",
         [this](QAction&) { RunViewerDialogCommand([this] { Cercaconoperatori1Click(); }); }},
        {"Cercasostituisci1Click", [this](QAction&) { RunViewerDialogCommand([this] { Cercasostituisci1Click(); }); }},
        {"CercaSostituisci2Click", [this](QAction&) { RunDialogCommand([this] { CercaSostituisci2Click(); }); }},
        {"Ricercheipertestualiecancellazioni1Click",
         [this](QAction&) { RunDialogCommand([this] { Ricercheipertestualiecancellazioni1Click(); }); }},
        {"Diagrammadeicollegamenti1Click",
         [this](QAction&) { RunDialogCommand([this] { Diagrammadeicollegamenti1Click(); }); }},
        {"Trovafile1Click", [this](QAction&) { RunViewerDialogCommand([this] { Trovafile1Click(); }); }},
        {"KeyPageButtonClick", [this](QAction&) { RunDialogCommand([this] { KeyPageButtonClick(); }); }},
        {"Ripetiultimaricerca1Click",
         [this](QAction&) { RunViewerDialogCommand([this] { Ripetiultimaricerca1Click(); }); }},
        {"Ripetinellipertesto1Click",
         [this](QAction&) { RunViewerDialogCommand([this] { Ripetinellipertesto1Click(); }); }},
        // A dialog command: its own runner, guard and refocus.
        {"Opzionidelprogramma1Click", [this](QAction&) { Opzionidelprogramma1Click(); }},
        // The print commands: their own runner and low-resources guard.
        {"FilePrint", [this](QAction&) { FilePrint(); }},
        {"Stampatutte1Click", [this](QAction&) { Stampatutte1Click(); }},
        {"Ordinepredefinitopagine1Click", [this](QAction&) { Ordinepredefinitopagine1Click(); }},
        {"Stampapaginacorrente1Click", [this](QAction&) { Stampapaginacorrente1Click(); }},
        {"Impostastampante1Click", [this](QAction&) { Impostastampante1Click(); }},
        {"Impostamargini1Click", [this](QAction&) { Impostamargini1Click(); }},
        {"BPrecedenteClick", [this](QAction&) { BPrecedenteClick(); }},
        {"BseguenteClick", [this](QAction&) { BseguenteClick(); }},
        // The history box follows its own choice (MainFormLinks.cpp); bound, it is enabled.
        {"HistoryComboClick", [](QAction&) {}},
        // Formatting: each handler runs its own command.
        {"RiduciRientroButtonClick", [this](QAction&) { RiduciRientroButtonClick(); }},
        {"AumentaRientroButtonClick", [this](QAction&) { AumentaRientroButtonClick(); }},
        {"AlignButtonClick",
         [this](QAction& a) {
             // One handler serves all the alignment items: RightAlign gives 1, CenterAlign gives 2
             // and any other name gives 0. A new item bound to this command without a case here
             // would therefore act as 0.
             const QString name = a.objectName();
             AlignButtonClick(name == QLatin1String("RightAlign") ? 1 : name == QLatin1String("CenterAlign") ? 2 : 0);
         }},
        {"BulletsButtonClick", [this](QAction&) { BulletsButtonClick(); }},
        {"Riformatta1Click", [this](QAction&) { formatCommand([this] { Riformatta1Click(); }); }},
        {"ParStyleClick", [](QAction&) {}},
        {"Nuovostile1Click", [this](QAction&) { Nuovostile1Click(); }},
        {"StyleParButtonClick", [this](QAction&) { StyleParButtonClick(); }},
        {"Stileparagrafo1Click", [this](QAction&) { Stileparagrafo1Click(); }},
        {"SelectFont", [this](QAction&) { SelectFont(); }},
        {"FontNameClick", [](QAction&) {}},
        {"FontColorClick", [](QAction&) {}},
        {"ApplyFontSize", [](QAction&) {}},
        {"Normale1Click", [this](QAction&) { Normale1Click(); }},
        {"Apice1Click", [this](QAction&) { Apice1Click(); }},
        {"Pedice1Click", [this](QAction&) { Pedice1Click(); }},
        {"BoldButtonClick", [this](QAction&) { BoldButtonClick(); }},
        {"ItalicButtonClick", [this](QAction&) { ItalicButtonClick(); }},
        // Links: each handler runs its own command.
        {"LinkButtonClick", [this](QAction& a) { LinkButtonClick(&a); }},
        {"LinkImmagineClick", [this](QAction& a) { LinkImmagineClick(&a); }},
        {"LinkZoneClick", [this](QAction&) { LinkZoneClick(); }},
        {"Definiscicollancora1Click", [this](QAction&) { Definiscicollancora1Click(); }},
        {"Collegamentoautoreferente1Click", [this](QAction&) { Collegamentoautoreferente1Click(); }},
        {"Seguicollegamentodoppioclic1Click", [this](QAction&) { Seguicollegamentodoppioclic1Click(); }},
        {"Seguicollegamento1Click", [this](QAction&) { Seguicollegamento1Click(); }},
        {"SeguiGenLinkClick", [this](QAction&) { SeguiGenLinkClick(); }},
        {"SeguiCollZoneClick", [this](QAction&) { SeguiCollZoneClick(); }},
        // Special links.
        {"Collegamentospeciale1Click", [this](QAction&) { Collegamentospeciale1Click(); }},
        {"DefCollSpecZoneClick", [this](QAction&) { DefCollSpecZoneClick(); }},
        {"DefCollSpecImageClick", [this](QAction&) { DefCollSpecImageClick(); }},
        {"Proprietcollegamento1Click", [this](QAction&) { Proprietcollegamento1Click(); }},
        {"Proprietcollegamento2Click", [this](QAction&) { Proprietcollegamento2Click(); }},
        // Tables: dialog commands.
        {"TableButtonClick", [this](QAction&) { RunDialogCommand([this] { TableButtonClick(); }); }},
        {"ProprietaTabellaClick", [this](QAction&) { RunDialogCommand([this] { ProprietaTabellaClick(); }); }},
        {"Aggiungi1Click", [this](QAction&) { RunDialogCommand([this] { Aggiungi1Click(); }); }},
        // Frame layouts: dialog commands.
        {"SalvaDispCorniciClick", [this](QAction&) { RunDialogCommand([this] { SalvaDispCorniciClick(); }); }},
        {"Caricadisposizionecornici1Click",
         [this](QAction&) { RunDialogCommand([this] { Caricadisposizionecornici1Click(); }); }},
        {"Caricadisposizionecornici2Click",
         [this](QAction&) { RunDialogCommand([this] { Caricadisposizionecornici2Click(); }); }},
        // Export and import: dialog commands.
        {"BFileExportClick", [this](QAction&) { RunDialogCommand([this] { BFileExportClick(); }); }},
        {"EsportaHtml1Click", [this](QAction&) { RunDialogCommand([this] { EsportaHtml1Click(); }); }},
        {"EsportaWinHelp1Click", [this](QAction&) { RunDialogCommand([this] { EsportaWinHelp1Click(); }); }},
        {"EsportaHtmlHelp1Click", [this](QAction&) { RunDialogCommand([this] { EsportaHtmlHelp1Click(); }); }},
        {"Importa1Click", [this](QAction&) { RunDialogCommand([this] { Importa1Click(); }); }},
        {"BFileImportClick", [this](QAction&) { RunDialogCommand([this] { BFileImportClick(); }); }},
        // Inserts: each handler runs the one insert path (MainFormInsert.cpp).
        {"ImageButtonClick", [this](QAction&) { ImageButtonClick(); }},
        {"Ancora1Click", [this](QAction&) { Ancora1Click(); }},
        {"Copertina2Click", [this](QAction&) { Copertina2Click(); }},
        {"Simbolo1Click", [this](QAction&) { Simbolo1Click(); }},
        {"Indice1Click", [this](QAction&) { Indice1Click(); }},
        // The file link's pop-up: its file in the album.
        {"Editafile1Click", [this](QAction&) { RunDialogCommand([this] { Editafile1Click(); }); }},
        {"Mostrademo1Click", [this](QAction&) { RunDialogCommand([this] { Mostrademo1Click(); }); }},
    };
}

// Collects every handler table first, builds the commands once from the result, and only then does
// the work that looks things up by name: icons, box widths, the edit button and the menus. Steps
// that search for a command or a box can't be moved above BuildCommands.
void TMainForm::createActions()
{
    CommandHandlers handlers = commandHandlers();
    // The handlers of the other groups join the one table here, because BuildCommands is called
    // once and takes the table by move. A group merged after that call would never be bound.
    handlers.merge(pageCommandHandlers());
    handlers.merge(objectCommandHandlers());
    handlers.merge(helpCommandHandlers());
    handlers.merge(windowCommandHandlers());
    // Menu items are made when their menu first shows; keys work at once.
    BuildCommands(*this, WriterCommands(), std::move(handlers), CommandAttach::WhenShown);
    SetToolbarIcons(*this);
    sizeToolbarBoxes(*this);
    // Kept so that the button need not be searched for again. The lookup can give null, so code
    // using the member has to allow for that.
    m_editButton = action("EditButton");
    for (const PopupBinding& binding : EditorPopupBindings()) {
        // The spelling pop-up gets its suggestions put before its items before it shows.
        const bool spell = FramePopup(binding.popup) == FramePopup::Spell;
        // The spelling pop-up asks for the menu with its items in place, since suggestions are put
        // in front of them. The others are given only the shell and get their items when they
        // first show, which keeps start-up short.
        m_editor->SetPopup(FramePopup(binding.popup),
                           spell ? CommandMenu(*this, binding.menu) : CommandMenuShell(*this, binding.menu));
    }
    // The recent list is rebuilt each time the File menu is about to show, so changes to the list
    // need no update of the menu at the moment they happen. Connecting to the shell is enough, as
    // the signal comes from the menu itself.
    if (QMenu* file = CommandMenuShell(*this, kFileMenu))
        connect(file, &QMenu::aboutToShow, this, [this] { UpdateRecentMenu(); });
    // Runs before each showing of the menu, so the state of its items is refreshed in time to be
    // seen.
    if (QMenu* hypertext = CommandMenuShell(*this, "Ipertesto1"))
        connect(hypertext, &QMenu::aboutToShow, this, [this] { Ipertesto1Click(); });
    setupFormatBoxes();
    setupCharacterBoxes();
    SetStyleDialogs(ProgramStyleDialogs());
    setupPageCommands();
    SetInsertDialogs(ProgramInsertDialogs());
    // The clipboard also changes through other programs, so paste is updated from its signal and
    // not only after this window's own cut and copy. With this as the context object, Qt drops the
    // connection when the window is destroyed.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { EnablePaste(); });
    setupObjectCommands();
    plugDialogs();
    plugNewFromDialog();
}

// Looks for an item by its own name first and, failing that, by the name of the handler it runs.
// Items may not exist yet because their menu hasn't been shown, so those running the command are
// made before the search by handler. Returns null when neither way finds one, which is why callers
// test the result.
QAction* TMainForm::action(const char* name) const
{
    // An item's own name wins: if one item is called X and another runs a handler called X, the
    // first is returned.
    if (QAction* a = CommandAction(*this, name))
        return a;
    // A command's name finds the first item that runs it.
    MakeCommandsRunning(*this, name);
    const QString handler = QString::fromLatin1(name);
    // Goes through the window's own children only; an action whose parent is a menu, such as a
    // recent-file entry, is not considered. When several items run the same command, the first in
    // child order is returned.
    for (QAction* a : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        if (a->property("handler").toString() == handler)
            return a;
    return nullptr;
}

QToolBar* TMainForm::toolbar(const char* name) const { return CommandToolbar(*this, name); }

void TMainForm::setCommandVisible(const char* name, bool visible) { SetCommandVisible(*this, name, visible); }

// Sets the items that depend on start-up facts: which help item has the key, whether the examples
// are present, which addresses are set and whether this is a viewer.
void TMainForm::ShowMenus()
{
    // F1 goes with the help item that is shown; the examples item keeps no key.
    if (QAction* examples = action("Esempi1")) {
        // The key is taken away as well as the item hidden. Qt treats a shortcut held by two
        // active actions as ambiguous and triggers neither, so F1 must belong to one item only.
        examples->setShortcut(QKeySequence());
        examples->setVisible(false);
    }
    if (QAction* help = action("Help1")) {
        help->setShortcut(QKeySequence(Qt::Key_F1));
        help->setVisible(true);
    }
    // The examples open in the editor only when their index is there to open.
    setCommandVisible("Esempiineditor1", ExamplesDocument(examplesFolders()).found);
    // The maker's pages have an item only when their address is set.
    setCommandVisible("LealtreversionidiQuil1", !ReadOption(kOtherProgramsOption).empty());
    setCommandVisible("Contactus1", !ReadOption(kContactOption).empty());
    // Has to stay last: a viewer hides its listed commands even when a line above has just made
    // one of them visible.
    if (m_viewerMode)
        for (const char* name : ViewerHiddenCommands())
            setCommandVisible(name, false);
}

// Brings the menus in line with the mode; edit is true for editing and false for reading. It only
// adjusts items and the toolbar and doesn't change the mode itself.
void TMainForm::SwitchMenus(bool edit)
{
    // The check mark is the opposite of edit: edit true leaves it unchecked. QAction::setChecked
    // emits toggled but not triggered, so setting the mark is not the same as the user choosing
    // the item.
    if (QAction* readOnly = action("Sololettura1"))
        readOnly->setChecked(!edit);
    setCommandVisible("Ricaricapagina1", !edit);
    // Handles both directions: the same names are shown for edit true and hidden for edit false.
    for (const char* name : EditOnlyCommands())
        setCommandVisible(name, edit);
    // This list only hides, and it comes after the loop above so that it has the last word when
    // reading. Returning to edit mode shows again only the names that are also in
    // EditOnlyCommands; any other name added here needs something else to bring it back.
    if (!edit)
        for (const char* name : HiddenInPreviewCommands())
            setCommandVisible(name, false);
    // The cast gives null for a missing toolbar or one of another class, and the bar is then left
    // as it is.
    if (auto* pageBar = qobject_cast<TOzToolBar97*>(toolbar(kEditToolbar)))
        pageBar->SetDisabled(!edit);
}

// Throws away the entries of the previous showing and adds the current ones, instead of comparing
// the two lists.
void TMainForm::UpdateRecentMenu()
{
    // Needs the menu with its items made, not just the shell, so that the new entries are added
    // behind the items of the command table.
    QMenu* file = CommandMenu(*this, kFileMenu);
    if (!file)
        return;
    // QMenu::actions returns a list by value, so deleting while looping doesn't disturb the loop.
    // Deleting an action also takes it out of the menu, while removeAction alone would leave the
    // object alive under its parent.
    for (QAction* a : file->actions())
        if (a->property(kRecentProperty).isValid())
            delete a;
    // Tested after the old entries are gone, so an emptied list or viewer mode leaves none behind,
    // and the separator is hidden with them.
    const bool any = !m_viewerMode && !m_recentFiles.files().empty();
    setCommandVisible(kRecentSeparator, any);
    if (!any)
        return;
    for (const std::string& path : m_recentFiles.files()) {
        // The menu is the parent and owns the entry, so entries still there when the menu is
        // destroyed go with it.
        auto* entry = new QAction(QString::fromStdString(path), file);
        entry->setProperty(kRecentProperty, QString::fromStdString(path));
        // The path is captured by copy at both levels. Opening a file can change the recent list,
        // and a reference into that list could dangle while the command is still running.
        connect(entry, &QAction::triggered, this, [this, path] { m_commands.run([this, path] { RecentFileClick(path); }); });
        file->addAction(entry);
    }
}

// Goes through QWidget::close and so through the window's close event, which can still refuse.
// Quitting the application directly would skip that step.
void TMainForm::FileExit() { close(); }

void TMainForm::Sololettura1Click()
{
    // Its key still reaches it with its menu hidden; a viewer never edits.
    if (m_viewerMode)
        return;
    // Qt has toggled the check already: unchecked asks for edit mode.
    if (QAction* readOnly = action("Sololettura1"))
        SetEditButtonDown(!readOnly->isChecked());
    // The edit button is set first and its own command run afterwards, so the menu item and the
    // button change mode by the same path. Unchecking read-only puts the button down, which asks
    // for editing; checking it puts the button up.
    EditButtonClick();
}

// The scope object lasts until the method returns, so its destructor also runs when GoCoverPage
// throws. SummaryButtonClick and HelpAbout work the same way.
void TMainForm::CoverButtonClick()
{
    CommandRunner::BusyScope busy(m_commands);
    m_editor->GoCoverPage();
}

void TMainForm::SummaryButtonClick()
{
    CommandRunner::BusyScope busy(m_commands);
    m_editor->GoSummaryPage();
}

void TMainForm::HelpAbout()
{
    CommandRunner::BusyScope busy(m_commands);
    // The dialog can live on the stack because exec returns only once it is closed. The busy scope
    // above it therefore covers the whole time it is open.
    TFabout about(false, m_launcher, this);
    about.BOk()->show();
    about.exec();
}

} // namespace kq::writer
