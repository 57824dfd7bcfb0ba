#pragma once
// The writer's main window: it owns the document, the editor showing it, the
// library of custom components and the timers, and applies the stored
// options to them. Created once by the program's start-up and shown once.

#include "components/qt/CommandTable.h"
#include "components/qt/OnlineProbe.h"
#include "writer/CommandRunner.h"
#include "writer/DeferredActions.h"
#include "writer/EffectPlugins.h"
#include "writer/FileChooser.h"
#include "writer/PageDialogs.h"
#include "writer/RecentFileList.h"
#include "writer/StartSwitches.h"
#include "writer/WriterOptions.h"
#include "writer/ZipBinding.h"
#include "writer/dialogs/base/DialogCache.h"
#include "writer/InsertDialogs.h"
#include "writer/dialogs/base/FormPlacement.h"
#include "writer/dialogs/tables/TableHtmlPanel.h"
#include "writer/dialogs/tables/TableImagePick.h"
#include "writer/dialogs/exchange/ExchangeContext.h"
#include "writer/dialogs/links/WrapperHosts.h"
#include "editor/qt/FormControlMetrics.h"
#include "editor/qt/ScreenCursors.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

namespace kq {
struct DocumentServices;
class FrameSetPagePrinter;
class Launcher;
class PrinterDialog;
class PrintDevice;
struct PrintDialogHost;
class SecondaryWindows;
class TFseparato;
class TFdemo;
class TMyyFloating;
class TMyyImage;
struct CommentiHost;
struct MultimediaHost;
class TOzSpellChecker;
class SpellEngine;
class TXBKoggetto;
class TInsiemeCornici;
class TOzRuler;
class TPageSetupDialog;
class WindowPrinting;
class WordDetection;
class TXBKtoTxt;
class TXBKset;
class TXBKtesto;
class TXBKpage;
class TXBKbox;
class DialogServices;
class TFcerca;
class TFKeywords;
class TFCollega;
class TFimmagini;
class TFPropImm;
class TFInsSym;
class TFricerca;
class TFstileRif;
class TMyyTable;
class TXBKbox;
struct HypertextOptionsHost;
struct PagePropertiesHost;
class TFnewTab;
class TFtabelle;
class TXBKtoHtml;
class TXBKtortf;
} // namespace kq

namespace kq::writer {

inline constexpr const char* kProgramName = "Quorin";
inline constexpr const char* kUntitled = "Senza titolo";
inline constexpr const char* kHintMoveToCreate = "Muovi per creare cornici";
// Where the window placement and the toolbar layout are kept, below the program key.
using kq::kFormsSection;
inline constexpr const char* kToolbarSection = "toolbar";
inline constexpr const char* kPlacementValue = "TMainForm";
inline constexpr const char* kWrongPassword = "Password errata!";
inline constexpr const char* kNotYetSupported = "Formato non ancora supportato: ";
inline constexpr const char* kExportNotYet = "Esportazione non ancora disponibile.";
inline constexpr const char* kUntitledTemplate = "Senza titolo1.xbk";

// Save types of SaveDocumentAs.
inline constexpr int kSaveNative = 1;
inline constexpr int kSaveExport = 2;
inline constexpr int kSavePlainText = 5;
inline constexpr int kSaveByExtension = -1;

class TMainForm;
class MainFormLinks;

// What other parts of the writer add to the window's life cycle.
struct MainFormHooks {
    std::function<void(TMainForm&)> setupMenus; // at creation
    // Where the package command finds its utilities; empty: the data folders.
    std::vector<std::filesystem::path> utilitiesFolders;
    std::function<void(TMainForm&)> showMenus;  // at show, once viewer mode is known
    // Asked before the window closes (outside viewer mode): false keeps it
    // open; a SilentAbort (Cancel) keeps it open too.
    std::function<bool(TMainForm&)> askSaveChanges;
    // The menus and toolbars that follow the mode (edit mode true).
    std::function<void(TMainForm&, bool editMode)> modeSwitched;
    // The clipboard commands of the editor's active control; unset, an active
    // text box copies, cuts and pastes itself.
    std::function<void(QWidget* active)> editCut;
    std::function<void(QWidget* active)> editCopy;
    std::function<void(QWidget* active)> editPaste;
    DeferredActionTable actions;
    // Asked before the newsletter sign-up (nothing: the machine's own answers).
    OnlineProbe onlineProbe;
    // The program's start looks for the office suite that converts DOC files.
    bool detectWordAtStart = false;
    // Where the help, the examples and the guided presentation are looked
    // for; empty: the data folders.
    std::vector<std::filesystem::path> examplesFolders;
    // Where the picture chooser's "Clipart" looks; empty: the data folders.
    std::vector<std::filesystem::path> clipartFolders;
    // Reads the spelling dictionary on the start-up worker; unset: the checker's own reader.
    std::function<std::unique_ptr<SpellEngine>(std::uint16_t language, const std::filesystem::path& userDictionary)>
        loadSpellEngine;
};

// An image the chooser gave: one of the document's, or a new one not yet registered.
using PickedImage = ChosenImage;

// The pickers PickReference opens, plugged in by the dialogs that pick; a
// picker answers nothing after Cancel.
struct ReferencePickers {
    // The image chooser in mode 1, with the image of the reference preselected.
    std::function<std::optional<PickedImage>(std::int32_t preselected)> image;
    // The page and address picker, the given object preselected (nullptr:
    // none); unset, the link dialog in mode 4.
    std::function<TXBKoggetto*(TXBKoggetto* preselected)> page;
};

// The style dialogs, plugged in by the style editor; unset, the commands
// that need them are disabled.
struct StyleDialogs {
    // The style editor in a mode (0 all styles, 1 one style, 2 a new one from
    // the template), the style it starts on (nullptr: none) and the example
    // or template object; the name of the style made or edited, nothing after
    // Cancel.
    std::function<std::optional<std::string>(int mode, TXBKoggetto* style, TXBKoggetto* example)> styles;
    // Asks what to do with a text that differs from its style: 1 change the
    // style after the text, 3 reformat the text, anything else nothing.
    std::function<int(const std::string& label)> choice;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // The document gets the services (nullptr: MakeProgramServices) with the
    // editor's page views added.
    explicit TMainForm(std::shared_ptr<const DocumentServices> services = nullptr, StartSwitches switches = {},
                       MainFormHooks hooks = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    TXBKset& mainXBKset() { return *m_document; }
    TXBKset& XBKsetLib() { return *m_library; }
    TInsiemeCornici& Editor() { return *m_editor; }
    CommandRunner& commands() { return m_commands; }
    DeferredActions& deferred() { return *m_deferred; }
    bool idle() const { return m_commands.idle(); }
    bool viewerMode() const { return m_viewerMode; }
    bool spellAvailable() const { return m_spellAvailable; }
    // Whether the work left for after the first paint has begun.
    bool startFinished() const { return m_startFinished; }
    int formLim() const { return m_formLim; }
    const WriterOptions& options() const { return m_options; }
    const HtmlExportOptions& htmlExportOptions() const { return m_htmlExport; }
    const std::filesystem::path& currentFile() const { return m_currentFile; }
    const std::filesystem::path& lastFile() const { return m_lastFile; }
    const RecentFileList& recentFiles() const { return m_recentFiles; }
    QToolBar* toolbar(const char* name) const;

    // The dialogs of the file commands (the program's: Qt's).
    void SetFileChooser(std::unique_ptr<FileChooser> chooser) { m_chooser = std::move(chooser); }
    // Opens the files the writer cannot (the program's: the desktop's); the
    // editor's links open through it too.
    void SetLauncher(std::shared_ptr<Launcher> launcher);
    // Hands a file or an address to the desktop's opener; when nothing can
    // open it the user sees "Errore nell'apertura file: " and the target.
    void OpenWithDesktop(const QString& target);
    QAction* action(const char* name) const;
    // No longer above other windows, so a file dialog can show over it.
    void NormalStyle();
    // The window's plain-text converter, linked to its document.
    TXBKtoTxt& mainXBKtoTxt() { return *m_txtConverter; }
    // Progress of the window's converters in the status bar.
    void ExpProgress(int page, int total, int phase);

    // --- opening and new documents (MainFormOpen.cpp)
    // Loads a native document; a failure has already been told to the user.
    bool OpenFile(const std::filesystem::path& file) { return LoadDocument(file, false); }
    // True when the caller may go on; Cancel, or a save that did not
    // succeed, throws SilentAbort.
    bool AskSaveChanges();
    void UpdateCaption(const std::filesystem::path& name);
    bool LoadDocument(const std::filesystem::path& file, bool asTemplate);
    void NewDocument();
    void OpenAnyFile(const std::filesystem::path& file, bool ask);
    void AddRecentFile(const std::filesystem::path& file);
    void RemoveRecentFile(const std::filesystem::path& file);
    // The spell checker switches to the loaded document's language when a
    // dictionary for it is installed; otherwise the status bar says so.
    void FollowDocumentLanguage();
    // A new document is checked in the checker's language.
    void GiveDocumentTheSpellLanguage();
    void FileNew();
    void FileOpen();
    void RecentFileClick(const std::string& file);
    void EditorDropFile(const QStringList& files);

    // --- saving (MainFormSave.cpp)
    void FileSave();
    void FileSaveAs();
    // The export's "save it first": a book named after a page of another
    // format is saved as a book under a new name.
    void SaveBeforeExport();
    void Salvacomemodello1Click();
    void SaveDocumentAs(const std::filesystem::path& file, int type, bool flush, bool asTemplate);
    void ShowSaveErrors();
    bool saveSucceeded() const { return m_saveSucceeded; }
    bool IsExampleFile(const std::filesystem::path& file) const;
    bool IsTemplateFile(const std::filesystem::path& file) const;

    // --- the self-installing e-book (MainFormPackage.cpp)
    void SaveSFXebook1Click();
    // The setup-text dialog; true when its OK built the archive.
    bool EditPackageText(const std::filesystem::path& utilities, const std::filesystem::path& zipFile,
                         const ZipParams& params, const std::vector<std::filesystem::path>& files);

    // --- modified state, undo, clipboard and the mode (MainFormEdit.cpp)
    void SetModified(bool value);
    bool IsModified() const;
    void UndoButtonClick();
    void UndoDropClick();
    void AfterUndo(QWidget* target, QWidget* previous, bool noFocus);
    // The undo controls follow the list: enabled while a step can be undone.
    void EnableUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    void EnablePaste();
    // The Edit/Preview button: down is edit mode.
    bool EditButtonDown() const;
    void SetEditButtonDown(bool down);
    void EditButtonClick();
    bool editModeOn() const { return m_editModeOn; }

    // --- links, page history and secondary windows (MainFormLinks.cpp)
    // The editor's OnDoLink: the control that raised the link and the link object.
    void EditorDoLink(QObject* source, TXBKoggetto* obj);
    // True when file is the open document; otherwise it is loaded now.
    bool OpenIfOtherDocument(const std::filesystem::path& file);
    void OpenQuilLink(const std::string& address);
    void RunProgramLink(const std::string& address, TXBKoggetto* link);
    void OpenFileLink(TXBKoggetto* link);
    void GoToHistoryItem(int index);
    void BPrecedenteClick();
    void BseguenteClick();
    bool CanGoBack() const;
    bool CanGoForward() const;
    void ShowInNamedWindow(const std::string& name, TXBKoggetto* target, std::int32_t anchor, int nested);
    void CloseNamedWindow(const std::string& name);
    TFseparato* FindOrCreateWindow(const std::string& name);
    SecondaryWindows& secondaryWindows();
    MainFormLinks& links() { return *m_links; }
    bool closed() const { return m_closed; }
    // The editor's OnEditStart: the toolbars and menus fit the edited control (MainFormEditStart.cpp).
    void EditorEditStart(QObject* control);

    // --- toolbars, menus and status bar follow the selection (MainFormSelection.cpp)
    void EditorSelectionChange(QObject* control);
    // The updater of the editor's active control, as a selection change runs it.
    void UpdateFromSelection();
    void UpdateTextInterface();
    void UpdateImageInterface();
    void UpdateFloatingInterface();
    void UpdateObjectInterface();
    void EnableCopyCut(bool enabled);
    void UpdateStatusPanels();
    void EditorRulerPosChanged(QObject* box);
    void EditorFrameSetChanged();
    void EditorClickFrame();
    // While set, the updaters do not run again and the toolbar handlers do
    // not apply back what the updaters show.
    bool updating() const { return m_updating; }
    // The four panels of the status bar, 0 to 3.
    QLabel* StatusPanel(int index) const;
    // A panel's text; nothing while the bar has no such panel.
    void SetStatusPanel(int index, const QString& text);

    // --- visited pages in the page and quick-link menus (MainFormVisited.cpp)
    void ClearVisitedPages();
    void AddVisitedPage(std::int32_t page);
    void AddFirstPages();
    // The "Iper&testo" menu opens: its page entries show plain page names.
    void Ipertesto1Click();
    // A page entry of the page menus was chosen.
    void VisitedPageClick(std::int32_t page);

    // --- paragraph formatting (MainFormParagraph.cpp)
    void RiduciRientroButtonClick();
    void AumentaRientroButtonClick();
    void AlignButtonClick(int alignment);
    void BulletsButtonClick();
    void RefillStyleBox();
    void EditorAddStyle() { RefillStyleBox(); }
    void ApplyStyleFromBox();
    void Riformatta1Click() { ApplyStyleFromBox(); }
    void StyleBoxConfirm();
    void ParStyleClick();
    void ParStyleReturn();
    // The name "Nuovo stile n" with the smallest n no style has.
    std::string NewStyleName() const;
    void NewStyle(const std::string& name, bool apply);
    void Nuovostile1Click();
    void StyleParButtonClick();
    void Stileparagrafo1Click();
    void SetStyleDialogs(StyleDialogs dialogs);
    // The style editor and the style question (MainFormStyles.cpp).
    StyleDialogs ProgramStyleDialogs();
    // The ruler's drag events.
    void RulerIndentChangedAfterMove();
    void RulerLeftChangedAfterMove();
    void RulerIAndLChangedAfterMove();
    void RulerRightChangedAfterMove();
    void RulerGetTarget(QWidget** target);
    void RulerMoveStart();
    void RulerMoveStop();
    TOzRuler* Ruler() const { return m_ruler; }

    // --- character formatting (MainFormCharacter.cpp)
    void SelectFont();
    void FontNameDropDown();
    void FontNameClick();
    void FontNameReturn();
    void FontColorClick();
    void Normale1Click();
    void Apice1Click();
    void Pedice1Click();
    void BoldButtonClick();
    void ItalicButtonClick();
    void ApplyFontSize();

    // --- menus, toolbars and the commands bound to them (MainFormMenus.cpp)
    void FileExit();
    void Sololettura1Click();
    void CoverButtonClick();
    void SummaryButtonClick();
    void HelpAbout();
    // The recent documents at the end of the File menu.
    void UpdateRecentMenu();

    void LoadOptions();
    // The window's spell checker; the editor checks its pages with it.
    TOzSpellChecker& OzSpellChecker1() { return *m_spellChecker; }
    // The pointer set of the options (LoadOptions loads it).
    const ScreenCursors& screenCursors() const { return *m_cursors; }
    // Strumenti > "Opzioni del programma...".
    void Opzionidelprogramma1Click();
    // The options dialog on its extensions tab (the file-link and image-edit
    // dialogs' openers); imageEdit changes its labels.
    void ShowExtensionOptions(bool imageEdit);
    void HideObjectToolbars();
    void LoadComponentLibrary();
    // Handles what is waiting, but no key or mouse input, so the user cannot
    // start a command in the middle of another.
    static void ProcessPendingMessages();

    // --- printing (MainFormPrinting.cpp)
    // The window's page setup with its printer profile; the editor prints with it.
    TPageSetupDialog& PageSetupDialog1();
    // The printer dialog of the editor's page printing and of the printer
    // setup (the program's: Qt's).
    void SetPrinterDialog(std::unique_ptr<PrinterDialog> dialog);
    // Where the print commands' jobs go (unset: the page setup's printer).
    void SetPrintDevices(std::function<std::unique_ptr<PrintDevice>()> make);
    void FilePrint();
    void Stampatutte1Click();
    void Ordinepredefinitopagine1Click();
    void Stampapaginacorrente1Click();
    void Impostastampante1Click();
    void Impostamargini1Click();

    // --- dialogs and the services they call back (MainFormDialogs.cpp)
    // What the dialogs ask of the user (the program's: Qt's dialogs).
    DialogServices& dialogServices() { return *m_dialogServices; }
    void SetDialogServices(std::unique_ptr<DialogServices> services);
    FormPlacementStore& formPlacements() { return m_placements; }
    DialogCache& dialogCache() { return *m_dialogCache; }
    // A cached dialog in its variable, made on first use; the window is
    // disabled and busy meanwhile. make() builds the form (a DialogBase
    // with dialogServices() and this window as parent).
    template <class T, class Make>
    T& GetCachedDialog(QPointer<T>& variable, Make make)
    {
        CommandRunner::BusyScope busy(m_commands);
        T& form = m_dialogCache->Fetch(variable, make);
        ApplySearchWindowStyle(form);
        return form;
    }
    // A command that opens a dialog: nothing in viewer mode, the low-resources
    // guard may cancel it, busy throughout, an error shown once, the focus
    // back to the editor and the interface updated from the selection at the
    // end. True when it ran to its end.
    bool RunDialogCommand(const std::function<void()>& command);
    // The same for the dialogs a viewer uses too: the search windows and the file finder.
    bool RunViewerDialogCommand(const std::function<void()>& command);
    void SetReferencePickers(ReferencePickers pickers) { m_pickers = std::move(pickers); }
    // Request codes 21 (an image) and 22 to 24 (a page or file) pick an
    // object and answer its reference; any other code or Cancel leaves it.
    void PickReference(QObject* sender, std::uint8_t code, std::int32_t& reference);
    // The deletion dialog for the objects (MainFormAlbum.cpp); its result,
    // the document marked modified after OK.
    int DeleteObjects(const std::vector<TXBKoggetto*>& objects);

    // --- album and external picture editing (MainFormAlbum.cpp)
    // The album on a tab (0 "Immagini" ... 5 "Alt"), the object preselected.
    void OpenAlbum(int tab, TXBKoggetto* select = nullptr);
    // The picture-editing dialog: mode 0 the placed picture in its file
    // type's program, 1 an effect plug-in on it, 2 a text plug-in (no picture).
    // Mode 2 passes arguments (each as it is) before the file.
    int OpenImageEditor(int mode, TXBKoggetto* placed, const QString& program = {}, const QString& params = {},
                        const QStringList& arguments = {});
    // The image chooser the album adds and replaces pictures with: the picture
    // chosen (registered or not), nullptr on Cancel. Unset, both do nothing.
    using AlbumImageChooser = std::function<TXBKoggetto*(std::unique_ptr<TXBKoggetto>& made)>;
    void SetAlbumImageChooser(AlbumImageChooser choose) { m_albumImageChooser = std::move(choose); }
    // The control a pop-up menu was last prepared for (nullptr: none).
    void SetPopupControl(QWidget* control) { m_popupControl = control; }
    // The page view of the pop-up menu's control, else of the editor's active
    // control; remembered, and answered again for a control of no page view.
    TXBKpage* GetCurrentPage();
    void ForgetCurrentPage() { m_currentPage = nullptr; }
    // The page GetCurrentPage's view shows; nullptr with none.
    TXBKtesto* GetCurrentText();

    // --- link commands (MainFormLinkCommands.cpp)
    // The link dialog from the cache, made on first use.
    TFCollega& FetchLinkDialog();
    // The link dialog's callback: the selected text or the selected zone
    // links to the object (nullptr unlinks); a new address the dialog made
    // is registered in the document first.
    void LinkChosen(TFCollega* dialog, TXBKoggetto* object);
    // True when a link was set or removed.
    bool LinkSelection();
    // The toolbar button or the menu item; a button's own toggle is undone first.
    void LinkButtonClick(QAction* sender);
    void LinkImmagineClick(QAction* sender);
    void LinkZoneClick();
    void Definiscicollancora1Click();
    void Collegamentoautoreferente1Click();
    void Seguicollegamentodoppioclic1Click();
    void Seguicollegamento1Click();
    void SeguiGenLinkClick();
    // The picture view a command acts on: the selected one, the one of a
    // selected zone, or, with nothing selected, the one the pop-up was raised on.
    TMyyImage* SelectedImageView() const;
    // The file link under the pop-up shown in the album's file tab.
    void Editafile1Click();
    void SeguiCollZoneClick();
    // The link dialog in mode, without a callback; true when it ended with OK
    // (a new page made in mode 9 is shown, not returned).
    bool RunLinkDialog(std::uint8_t mode, TXBKoggetto* preselected);
    // The link dialog in a picker mode, the object preselected; the object
    // chosen (a new address registered in the document), nullptr on Cancel.
    TXBKoggetto* PickLinkTarget(std::uint8_t mode, TXBKoggetto* preselected);
    // Stores an object the link dialog made; an address the book holds
    // already is named instead of being stored twice.
    TXBKoggetto* KeepMadeLinkObject(std::unique_ptr<TXBKoggetto> made);
    // The special-link dialog: 0 a new link on control (a text box's
    // selection or a zone), 2 editing link. True when a link was made or changed.
    bool RunSpecialLinkDialog(std::uint8_t mode, TXBKoggetto* link, QWidget* control);
    void Collegamentospeciale1Click();
    void DefCollSpecZoneClick();
    void DefCollSpecImageClick();
    void Proprietcollegamento1Click();
    void Proprietcollegamento2Click();
    std::int32_t LastAnchor() const { return m_lastAnchor; }
    void SetLastAnchor(std::int32_t anchor) { m_lastAnchor = anchor; }

    // --- object commands (MainFormObjects.cpp)
    // The seam to the one insert path: make runs once the active text box is
    // known, and the object it gives goes in at the caret. Unplugged, the
    // object insert commands do nothing.
    using ObjectInsertPath = std::function<void(const std::function<std::unique_ptr<TXBKoggetto>()>& make)>;
    void SetObjectInsertPath(ObjectInsertPath path) { m_objectInsertPath = std::move(path); }
    // The property dialog of an embedded object; nothing for other kinds.
    void ShowObjectProperties(TXBKoggetto* object);
    // The object of the control the pop-up menu was opened on, else of the
    // editor's current control; the remembered control is forgotten.
    TXBKoggetto* PopupTargetObject(QMenu* menu);
    TMyyFloating* PopupFloatingFrame();
    void EditorProperties(TXBKoggetto* object);
    void ProprietaOggettoInClick();
    void ProprietaBottoniClick();
    void ProprietaSempliceClick();
    void PrecedenteFloatClick();
    void ProprietaFloatingClick();
    void EditaFloatingClick();
    void FloatingButtonClick();
    void Controlloortografia1Click();
    void Controlloortografiaipertesto1Click();
    // Shown when a spelling check ends with nothing left to correct.
    static constexpr const char* kSpellCheckDone = "Controllo ortografico completato.";
    void InMezzoAlTestoClick(QAction* sender);
    void AniButtonClick();
    void Componentepersonalizzato1Click();
    MultimediaHost multimediaHost();
    // The multimedia dialog on an object (nullptr: a new one, returned).
    std::unique_ptr<TXBKoggetto> runMultimedia(TXBKoggetto* object, int page);
    // The album's "Edita file..." on a packed file; empty until the album is here.
    void SetAlbumEditFile(std::function<void(QWidget* parent, TXBKoggetto* file)> edit)
    {
        m_albumEditFile = std::move(edit);
    }
    // --- pop-up preparation (MainFormPopups.cpp)
    void setupPopupPreparation();
    void PopupDefocusFormPopup(QMenu* menu);
    void PopupMenuImmaginePopup(QMenu* menu);
    void PopupMenuZonaPopup(QMenu* menu);
    void PopupMenuChPagPopup(QMenu* menu);
    void SeguicollegamentoBtnClick();
    void Vaiapaginariferita1Click();
    void Segui1Click();
    void Vaiaprossimaslide1Click();
    void setupObjectCommands();
    // The dialogs of one part of the window offered to the others (MainFormPlugs.cpp).
    void plugDialogs();
    // The raw-HTML panel on a page's or table's stream, with its file mask and note.
    std::unique_ptr<TableHtmlPanel> wrapperPanel(QWidget* parent, WrapperHost host, const char* note);
    // One image from the chooser (mode 0: any source, 1: the album), the
    // image of that reference preselected; nothing after Cancel.
    std::optional<ChosenImage> ChooseOneImage(std::int32_t preselected, std::uint8_t mode = 0);
    CommandHandlers objectCommandHandlers();
    CommentiHost commentiHost();
    // The inserted-object dialog on an object (nullptr: a new one, left in
    // m_madeObject) with that page preset; true on OK.
    bool runCommenti(TXBKoggetto* object, int page);
    // --- insert commands (MainFormInsert.cpp)
    // The one insert path every insert command takes: nothing in viewer
    // mode, the low-resources guard (unless guard is false), an active text
    // box, busy meanwhile, an error shown once, per-use dialogs freed by
    // command, the editor focused at the end. True when it ran to its end.
    bool RunInsertCommand(const std::function<void(TXBKbox& box)>& command, bool guard = true);
    // The object at the box's caret, one undo step "Inserimento oggetti".
    bool InsertAtCaret(TXBKbox& box, TXBKoggetto& object);
    void SetInsertDialogs(InsertDialogs dialogs) { m_insertDialogs = std::move(dialogs); }
    InsertDialogs& insertDialogs() { return m_insertDialogs; }
    void ImageButtonClick();
    // The editor's paste-picture event: object is the placed image pasted
    // on (nullptr: a new one, answered through it after OK).
    void EditorImageFromClip(QObject* sender, TXBKoggetto** object);
    void Ancora1Click();
    void QuickSpecialLink(std::int32_t page);
    void Copertina2Click();
    void Simbolo1Click();
    // A picture file dropped on a page: the chooser on it, the properties, inserted.
    void InsertDroppedPicture(const QString& file);
    // The program's image, properties, clipboard and symbol dialogs as the
    // insert commands' dialogs, and the image picker of PickReference.
    InsertDialogs ProgramInsertDialogs();
    TFimmagini& FetchImageChooser();
    TFPropImm& FetchImageProperties();

    // --- search commands (MainFormSearch.cpp)
    void CercaKeyButtonClick(bool fromToolbar = false);
    void Cercaconoperatori1Click();
    void Cercasostituisci1Click();
    void CercaSostituisci2Click();
    void Ripetiultimaricerca1Click();
    void Ripetinellipertesto1Click();
    void KeyPageButtonClick();
    void Trovafile1Click();
    void Ricercheipertestualiecancellazioni1Click();
    void Diagrammadeicollegamenti1Click();
    // The link exploration window, while it exists.
    TFricerca* linkExploration() const;
    // The link exploration's object search is running.
    bool linkSearchRunning() const;
    // The keywords window, when shown, follows the page of the edited box.
    void KeywordsFollowPage();
    // The search window when it exists (nullptr: not made yet or freed).
    TFcerca* searchWindow() const;
    // After a page change or a load: what the search window shows is reset.
    void ResetSearchWindows(bool reloaded);

    // --- table commands (MainFormTables.cpp)
    void TableButtonClick();
    void ProprietaTabellaClick();
    void Aggiungi1Click();
    // The table view and cell box of the current control, else of the
    // control the table pop-up was raised for (then forgotten); cell is
    // nullptr for a table selected whole. False when there is no table.
    bool GetSelectedTable(TMyyTable*& table, TXBKbox*& cell);
    // The image chooser in mode 0 and the raw-HTML panel of the table
    // dialogs; set before their first use.
    void SetTableImageChooser(TableImageChooser chooser) { m_tableImages = std::move(chooser); }
    void SetTableHtmlPanel(TableHtmlPanelMaker maker) { m_tableHtmlPanel = std::move(maker); }
    // --- frame layouts, document change, custom colour, toolbar layout and
    // ruler (MainFormFrameLayouts.cpp)
    void SalvaDispCorniciClick();
    void Caricadisposizionecornici1Click();
    void Caricadisposizionecornici2Click();
    // The frame-set properties for one use, on a tab of TFpropCorn (0 the
    // layout editor, 1 the templates, 2 the copy from another page).
    void OpenFrameSetProperties(int tab);
    // Where frame layout files are saved and looked for first.
    std::filesystem::path FrameLayoutFolder() const;
    void mainXBKsetAfterNew();
    void FontColorCustomColor();
    void PanelSottoInsiemeCorniciResize();
    // Toolbars moved or restored keep their boxes: none applies its value.
    void RestoreToolbarLayout(const QByteArray& state);
    // --- export and import (MainFormExchange.cpp)
    TXBKtoHtml& mainXBKtoHtml() { return *m_htmlConverter; }
    TXBKtortf& mainXBKtortf() { return *m_rtfConverter; }
    // Whether DOC files can be converted; tests the office suite once.
    bool DetectWord();
    // The start-up detection: the office suite's test conversion takes
    // seconds, so it runs beside the event loop; only the stored mode changes.
    void DetectWordInBackground();
    void OpenExportDialog(const std::filesystem::path& target);
    void BFileExportClick();
    void EsportaHtml1Click();
    void EsportaWinHelp1Click();
    void EsportaHtmlHelp1Click();
    void Importa1Click();
    void BFileImportClick() { Importa1Click(); }
    void mainXBKtoHtmlExpProgress(int page, int total, int phase) { ExpProgress(page, total, phase); }
    // What the export and import dialogs work on.
    ExchangeContext exchangeContext();
    // The HTML page choice of an opened page, and what it asks for.
    void OpenHtmlFile(const std::filesystem::path& file, bool ask);
    // The import dialog with the files added, run at once (RTF, DOC).
    void ImportFilesAtOnce(const std::vector<std::filesystem::path>& files);
    // Files dropped on the editor: the import dialog with them, shown.
    void ImportDroppedFiles(const QStringList& files);
    // A page that an HTML import linked to but did not bring in: the import
    // dialog with that file and its notice, after asking for another name
    // when the file is gone (MainFormLinkedImport.cpp).
    void ImportLinkedFile(TXBKoggetto* link);
    // Seams for the new-hypertext dialog (code 4) and the link dialog's copy
    // of a page (codes 5 and 6); unset, those codes fall back to an import.
    // The first answers nothing after Cancel, an empty path for a blank
    // hypertext, else the file to open as an untitled copy.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& source)> openCopyOfDocument;
    std::function<void(const std::filesystem::path& source, std::int32_t page)> copyPageFromDocument;
    // The link dialog in its paste mode on a page of another e-book (or of
    // this one): what copyPageFromDocument does in the program.
    void CopyPageFromDocument(const std::filesystem::path& source, std::int32_t page);

    // --- new from a template or a copy (MainFormNewFrom.cpp)
    // The new-hypertext dialog, preset with a file (empty: none): nothing
    // after Cancel, an empty path for a blank hypertext, else the file to copy.
    std::optional<std::filesystem::path> ChooseNewHypertext(const std::filesystem::path& preset);
    void Nuovoda1Click();
    // --- help and examples (MainFormHelp.cpp)
    void HelpContents();
    void HelpSearch();
    void HelpHowToUse();
    void Help1Click();
    void Esempi1Click();
    void Esempiineditor1Click();
    void LealtreversionidiQuil1Click();
    void Contactus1Click();
    // The examples viewer on a document; unset, "Help - &Esempi..." shows nothing.
    std::function<void(const std::filesystem::path& document)> showExamples;

    // The splash the start-up shows; the splash timer closes it.
    void SetSplash(QWidget* splash);
    // The newsletter service confirmed the sign-up.
    void NewsletterDone();

    // --- page, view and object commands (MainFormPages.cpp)
    // Unsaved edits of the editor's page go into the document.
    void FlushCurrentPage();
    // The editor's page shown again from the document.
    void ReloadCurrentPage();
    void GoToPageNumber();
    void PageNumberBtnClick();
    void Pagina11Click(int step);
    void ScegliDaAnteprima1Click();
    void VaiATestata1Click();
    void VaiAPie1Click();
    void Nessunaintestazione1Click();
    void Nessunpidipagina1Click();
    void Ricaricapagina1Click();
    void Mostracornici1Click(QAction* sender);
    void NestedButtonClick();
    void Editacornicedasola1Click();
    void Selezionabrano1Click();
    void Selezionatutto3Click();
    void CopiaSfondoincartellaappuntiClick();
    void Stampacorrentecornice1Click();
    void Albumimmaginiefiles1Click();
    void Cancellapagine1Click();
    void Slides1Click();
    void PropCornClick();
    void NuovaPaginaClick();
    void Incollapaginada1Click();
    void Proprietaipertesto1Click();
    void ImgPercentClick(int percent);
    void AddClickZoneClick();
    void CancelClickZoneClick();
    void SecondoPianoClick();
    void PrimoPianoClick();
    void ProprietImmag1Click();
    void EditaImgClick();
    void Selezionatabella1Click();
    void Aggiungicolonna1Click();
    void Aggiungiriga1Click();
    void Eliminariga1Click();
    void Eliminacolonna1Click();
    // The dialogs other parts build; the commands that need an unset one stay disabled.
    void SetPageDialogs(PageDialogs dialogs);
    const PageDialogs& pageDialogs() const { return m_pageDialogs; }
    // What the hypertext options get from the window (MainFormPageDialogs.cpp).
    HypertextOptionsHost hypertextOptionsHost();
    PagePropertiesHost pagePropertiesHost();
    // The page-properties dialog on the tab its opener's name chooses.
    void DiPagina1Click(QAction* sender);
    // The same on a dialog page (TFpropTesto::Opening) for the active box's page.
    void ShowPageProperties(int kind);

    // --- the examples and presentation viewer (MainFormDemo.cpp)
    // The guided presentation, modal; afterwards it counts as shown.
    void ShowPresentation();
    void Mostrademo1Click();
    // The examples viewer, modeless and without its player, on the document's cover.
    void ShowExamples(const std::filesystem::path& document);
    // The examples viewer, made on first use and kept; closing hides it.
    TFdemo& demoViewer();
    // The viewer while it exists (nullptr: none).
    TFdemo* demo() const;
    // --- slide shows and the index (MainFormSlidesIndex.cpp)
    // The slide-show editor on the chain that starts at the page.
    void OpenSlides(TXBKoggetto* page);
    // The index dialog, then its entries after the caret paragraph.
    void Indice1Click();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    // What start-up leaves until the page is painted: the component library
    // and the spell checker's dictionary. Runs once.
    void FinishStart();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void FormActivate();
    void FormDeactivate();
    void AppActivate();
    void AppDeActivate();
    void OpenLastFile();
    void makeFrameLayoutFolder();
    // Form views take their sizes from this window's font and controls.
    void measureFormControls();
    // The page setup and the printer dialog, made once when first needed.
    void setupPrinting();
    WindowPrinting& printing();
    // A print command: the low-resources guard may cancel it; busy
    // throughout, an error shown once, the editor refocused.
    bool RunPrintCommand(const std::function<void()>& command);
    void GuardLowResources();
    // Unsaved edits of the editor's page go into the document first.
    void StorePage();
    std::unique_ptr<PrintDevice> MakePrintDevice();
    PrintDialogHost PrintHost(PrintDevice& device);
    void createActions();
    CommandHandlers commandHandlers();
    void setCommandVisible(const char* name, bool visible);
    void ShowMenus();
    void SwitchMenus(bool edit);
    void NewImportedDocument(const std::filesystem::path& file, bool ask);
    void ImportTextFiles(const std::vector<std::filesystem::path>& files);
    void FileSaveAsProposing(const std::string& proposed);
    bool saveNative(std::filesystem::path file, bool asTemplate);
    void savePlainText(const std::filesystem::path& file, bool flush);
    void setExportPrefix(const std::filesystem::path& chosen);
    void setupLinks();
    void reportSpellCheckEnd();
    void joinSpellChecker();
    void spellDictionaryLoaded(std::uint16_t language, std::unique_ptr<SpellEngine> engine, const std::string& error);
    // The spell commands and the marks as typed follow whether the checker is open.
    void spellCheckerChanged();
    void applySpellOptions();
    std::vector<std::filesystem::path> utilitiesFolders() const;
    void ApplySearchWindowStyle(QWidget& form);
    // The search and link exploration windows take the stored stay-on-top style.
    void ApplySearchWindowsStyle();
    bool runDialogCommand(const std::function<void()>& command);
    void createStatusPanels();
    void createRuler(QWidget* client);
    // While editing, the hidden ruler keeps its strip: showing it moves no page.
    void keepRulerPlace(bool keep);
    void setupSelectionEvents();
    void setupFormatBoxes();
    void setupCharacterBoxes();
    void setupFrameLayouts();
    void textStatus(QWidget* control);
    // The preview's simple text leaves the status bar to its panels.
    void ClearPreviewText();
    void updateInterfaceFor(QObject* control);
    // Runs a formatting command: nothing in viewer mode, busy meanwhile.
    void formatCommand(const std::function<void()>& command);
    void StartNewsletter();
    TFcerca& FetchSearchWindow();
    void ShowSearchWindow(TFcerca& form, QWidget* tab);
    TFricerca& FetchLinkExploration(bool applyStyle);
    void ShowLinkExploration(TFricerca& form, QWidget* tab);

    StartSwitches m_switches;
    MainFormHooks m_hooks;
    // Measured at creation; the view factories of m_services read them.
    std::shared_ptr<FormControlMetrics> m_formMetrics = std::make_shared<FormControlMetrics>();
    std::shared_ptr<const DocumentServices> m_services;
    std::unique_ptr<TXBKset> m_document;
    std::unique_ptr<TXBKset> m_library;
    // Before the editor, which checks the pages' spelling with it.
    std::unique_ptr<TOzSpellChecker> m_spellChecker;
    // Shared with the editor, whose boxes show them.
    std::shared_ptr<ScreenCursors> m_cursors = std::make_shared<ScreenCursors>();
    FormPlacementStore m_placements;
    std::unique_ptr<DialogServices> m_dialogServices;
    // After the document: its forms go first.
    std::unique_ptr<DialogCache> m_dialogCache;
    ReferencePickers m_pickers;
    QPointer<TFcerca> m_fcerca;
    QPointer<TFKeywords> m_fkeywords;
    QPointer<TFCollega> m_fcollega;
    QPointer<TFimmagini> m_fimmagini;
    // The picture chooser's disk folder, for a chooser made again.
    QString m_pictureFolder;
    QPointer<TFPropImm> m_fpropimm;
    QPointer<TFInsSym> m_finssym;
    // The number of the last anchor inserted; -1 until the anchor command sets one.
    InsertDialogs m_insertDialogs;
    // The placement last handed to the editor by EditorImageFromClip: the
    // editor inserts a copy of it and never frees it.
    std::unique_ptr<TXBKoggetto> m_pastedPlacement;
    std::int32_t m_lastAnchor = -1;
    ObjectInsertPath m_objectInsertPath;
    std::unique_ptr<TXBKoggetto> m_madeObject;
    std::function<void(QWidget* parent, TXBKoggetto* file)> m_albumEditFile;
    QPointer<TFricerca> m_fricerca; // made on first use, freed when it reports itself closed
    QPointer<TFstileRif> m_fstileRif;
    QPointer<TFnewTab> m_fnewTab;
    QPointer<TFtabelle> m_ftabelle;
    TableImageChooser m_tableImages;
    TableHtmlPanelMaker m_tableHtmlPanel;
    QPointer<QWidget> m_popupControl;
    QPointer<QWidget> m_currentPage; // a TXBKpage
    TInsiemeCornici* m_editor = nullptr;
    QWidget* m_panelBordo = nullptr;
    CommandRunner m_commands;
    DeferredActions* m_deferred = nullptr;
    QPointer<QWidget> m_splash;
    QPointer<QObject> m_newsletter;
    std::unique_ptr<FileChooser> m_chooser;
    std::unique_ptr<TXBKtoTxt> m_txtConverter;
    std::shared_ptr<Launcher> m_launcher;
    std::unique_ptr<WindowPrinting> m_printing;
    AlbumImageChooser m_albumImageChooser;
    QAction* m_editButton = nullptr;
    WriterOptions m_options;
    HtmlExportOptions m_htmlExport;
    RecentFileList m_recentFiles;
    std::filesystem::path m_currentFile;
    std::filesystem::path m_lastFile;
    int m_formLim = kMinFormLim;
    bool m_viewerMode = false;
    bool m_shown = false;
    bool m_closed = false;
    bool m_editModeOn = false;
    bool m_spellAvailable = false;
    bool m_startFinished = false;
    // Documents opened before the first paint, told to the desktop's recent list after it.
    QStringList m_pendingRecentDocs;
    void tellRecentDocs();
    // Reads the spelling dictionary after the first paint; joined on destruction.
    std::thread m_spellLoader;
    bool m_saveSucceeded = true;
    bool m_updating = false;
    TOzRuler* m_ruler = nullptr;
    StyleDialogs m_styleDialogs;
    bool m_caretShownBeforeDrag = false;
    // The box the ruler waits for until it is placed; gone with its page.
    QPointer<QWidget> m_rulerBox;
    QTimer* m_timerRuler = nullptr;
    // The font name a click applied, so the Enter that follows does not apply it again.
    bool m_fontNameApplied = false;
    // The page commands' handlers and the page box (MainFormPages.cpp).
    CommandHandlers pageCommandHandlers();
    void setupPageCommands();
    void enablePageDialogCommands();
    void showPageNumber(int page, bool beyond);
    PageDialogs m_pageDialogs;
    friend class MainFormLinks;
    std::unique_ptr<TXBKtoHtml> m_htmlConverter;
    std::unique_ptr<TXBKtortf> m_rtfConverter;
    void setupExchangeConverters();
    // The new-from and help commands (MainFormHelp.cpp, MainFormNewFrom.cpp).
    CommandHandlers helpCommandHandlers();
    void plugNewFromDialog();
    // The folders looked in for the help, the examples and the presentation, the user's first.
    std::vector<std::filesystem::path> examplesFolders() const;
    // Last: its windows go before the document they may show.
    std::unique_ptr<MainFormLinks> m_links;
    // The examples and presentation viewer while it exists.
    QPointer<TFdemo> m_demo;

public:
    // --- tips, window list and toolbar list (MainFormWindows.cpp)
    // The start-up's tips window; the show handler keeps or frees it.
    void SetTipWindow(QWidget* tip) { m_tipWindow = tip; }
    QWidget* tipWindow() const { return m_tipWindow.data(); }
    void Toolbars1Click();
    void Finestre1Click();

    // --- effect plug-ins (MainFormPlugins.cpp)
    // The plug-in menus from the settings; a kind without entries hides its button.
    void BuildPluginMenus();
    // The entry's program on the selected text (mode 2 of the picture editor).
    void RunTextPlugin(std::size_t entry);
    // The entry's program on the selected picture (mode 1).
    void RunImagePlugin(std::size_t entry);
    // The text plug-in button drops its menu down.
    void BPluginTextClick();
    QMenu* PopupMenuPluginT() const { return m_popupPluginT; }
    QMenu* PopupMenuPluginI() const { return m_popupPluginI; }

private:
    CommandHandlers windowCommandHandlers();
    // The tips window after the document opened: kept as "Suggerimenti" or freed.
    void KeepOrFreeTipWindow();
    QPointer<QWidget> m_tipWindow;
    std::vector<EffectPlugin> m_textPlugins;
    std::vector<EffectPlugin> m_imagePlugins;
    QMenu* m_popupPluginT = nullptr; // children of the window
    QMenu* m_popupPluginI = nullptr;
    // The office test shared by start-up and the exchange dialogs.
    WordDetection& wordDetection();
    std::unique_ptr<WordDetection> m_wordDetection;
    // Menu handlers calling a method through the command runner (one error
    // box), or for a dialog through RunDialogCommand.
    CommandHandler runCommand(void (TMainForm::*method)());
    CommandHandler runDialog(void (TMainForm::*method)());
};

} // namespace kq::writer
