// A hook the program leaves unset does nothing when the user needs it, and a
// test that sets it with a stand-in still passes. Every std::function member
// and every empty virtual default in the product headers is listed here with
// the product file that sets or overrides it and a piece of that setting, or
// marked optional with why; a hook without a row, a stale row, or a setter
// file without its piece fails.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct HookRow {
    const char* header; // where the hook is declared
    const char* name;
    const char* setter; // the product file that sets or overrides it; nullptr: optional
    // Text of that setting found in the setter; unset: "optional: " and why,
    // or "reported: " the fault left open.
    const char* piece;
};

// clang-format off
const HookRow kHooks[] = {
    {"components/qt/OnlineProbe.h", "hostAddresses", "components/qt/OnlineProbe.cpp", "OnlineProbe SystemOnlineProbe()"},
    {"components/qt/OnlineProbe.h", "networkOnline", "components/qt/OnlineProbe.cpp", "OnlineProbe SystemOnlineProbe()"},
    {"components/qt/TOzPropList.h", "LinkedColorDialog", "writer/dialogs/objects/TFmultimedia.cpp", "OzPropList1->LinkedColorDialog = [this](const QColor& c) { return Serv"},
    {"components/qt/TOzPropList.h", "OnEdit", "writer/dialogs/objects/TFmultimedia.cpp", "OzPropList1->OnEdit = [this](TProp& prop) { EditProperty(pr"},
    {"components/qt/TOzPropList.h", "OnShowObj", "writer/dialogs/objects/TFmultimedia.cpp", "OzPropList1->OnShowObj = [this](TProp& prop) { PropertyPreview"},
    {"components/qt/TOzPropList.h", "OnGetName", "writer/dialogs/objects/TFmultimedia.cpp", "OzPropList1->OnGetName = [this](const std::string& value, std:"},
    {"convert/MarkupWalker.h", "Text", "convert/PlainText.cpp", "void Text(std::string_view bytes) override { writ"},
    {"convert/MarkupWalker.h", "Char", "convert/PlainText.cpp", "void Char(char c) override { write(std::string_vi"},
    {"convert/MarkupWalker.h", "Paragraph", "convert/PlainText.cpp", "void Paragraph(const MarkupParagraphTag&) override"},
    {"convert/MarkupWalker.h", "Run", "convert/RtfBodyWriter.h", "void Run(const MarkupRunTag& tag) override;"},
    {"convert/MarkupWalker.h", "ObjectTag", "convert/PlainText.cpp", "void ObjectTag(std::int32_t, TXBKoggetto* object) over"},
    {"convert/MarkupWalker.h", "LinkEnd", "convert/RtfBodyWriter.h", "void LinkEnd() override;"},
    {"convert/MarkupWalker.h", "CellEnd", "convert/PlainText.cpp", "void CellEnd() override"},
    {"convert/MarkupWalker.h", "KeptTable", nullptr, "optional: a visitor that skips kept tables needs nothing"},
    {"convert/MarkupWalker.h", "OtherTag", nullptr, "optional: a visitor that skips unknown tags needs nothing"},
    {"convert/RtfImportTarget.h", "SegmentStarting", "convert/RtfPages.h", "void SegmentStarting(TRtfPage& page) override;"},
    {"convert/RtfImportTarget.h", "ParagraphStarting", "convert/RtfPages.h", "void ParagraphStarting(TRtfPage& page) override;"},
    {"convert/RtfImportTarget.h", "FormatTagWritten", "convert/RtfPages.h", "void FormatTagWritten(TRtfPage& page) override;"},
    {"convert/RtfImportTarget.h", "ReadTopicFootnote", "convert/RtfPages.h", "bool ReadTopicFootnote(TRtfPage& page, RtfStream& s) override;"},
    {"convert/RtfImportTarget.h", "ReportProgress", "convert/RtfPages.h", "void ReportProgress() override;"},
    {"convert/TXBKtortf.h", "pitchAndFamily", "convert/qt/RtfQtServices.cpp", "RtfServices {encodePng, pitchAndFamily, DecodeRtfPng"},
    {"convert/TXBKtortf.h", "decodePng", "writer/MainFormExchange.cpp", "m_htmlConverter->decodePng = DecodeRtfPng;"},
    {"convert/TXBKtortf.h", "now", "convert/TXBKtortf.cpp", "now([] { return std::time(nullptr); })"},
    {"editor/ForeignSelection.h", "pageAddress", "writer/dialogs/links/TFCollegaNewPages.cpp", "origin.pageAddress = [open, other](std::int32_t page) { re"},
    {"editor/Paragraph.h", "RefreshCells", "editor/qt/TMyyTable.h", "void RefreshCells() override { RebuildCells(); }"},
    {"editor/Paragraph.h", "TableView", "editor/qt/TMyyTable.h", "MarkupTable* TableView() const override { return const_cast<TM"},
    {"editor/Paragraph.h", "Object", "editor/qt/TMyyTable.h", "TXBKoggetto* Object() const override { return m_table; }"},
    {"editor/Paragraph.h", "GetVAlign", "printing/TMyyPrintual.h", "std::uint8_t GetVAlign() const override;"},
    {"editor/Paragraph.h", "PrepareLayout", "editor/qt/TMyyTable.h", "void PrepareLayout(ParagraphHost& box, std::int32_t availa"},
    {"editor/Paragraph.h", "ParkView", "editor/qt/TMyyTable.h", "void ParkView(std::int32_t x) override;"},
    {"editor/Paragraph.h", "HasView", "editor/qt/TMyyTable.h", "bool HasView() const override { return true; }"},
    {"editor/Paragraph.h", "NeedsPlacing", "editor/qt/TMyyTable.h", "bool NeedsPlacing() const override;"},
    {"editor/Paragraph.h", "PlaceView", "editor/qt/TMyyTable.h", "void PlaceView(ParagraphHost& box, std::int32_t x, std"},
    {"editor/Paragraph.h", "SetInSelection", "editor/qt/TMyyTable.h", "void SetInSelection(bool value) override;"},
    {"editor/Paragraph.h", "ViewObject", "editor/qt/TMyyTable.h", "QObject* ViewObject() const override { return const_cast<TM"},
    {"editor/Paragraph.h", "IsReadOnly", "editor/qt/TXBKbox.h", "bool IsReadOnly() const override { return ReadOnly(); }"},
    {"editor/Paragraph.h", "IsTableCell", "editor/qt/TXBKbox.h", "bool IsTableCell() const override { return m_ownerTable"},
    {"editor/Paragraph.h", "CellMargin", "editor/qt/TXBKbox.h", "std::int32_t CellMargin() const override { return m_cellMargin;"},
    {"editor/Paragraph.h", "BeginUpdate", "editor/qt/TXBKbox.h", "void BeginUpdate() override;"},
    {"editor/Paragraph.h", "EndUpdate", "editor/qt/TXBKbox.h", "void EndUpdate() override;"},
    {"editor/Paragraph.h", "LayoutWidth", "editor/qt/TXBKbox.h", "std::int32_t LayoutWidth() const override { return m_layoutWidth"},
    {"editor/Paragraph.h", "NoteWidth", "editor/qt/TXBKbox.h", "void NoteWidth(std::int32_t extent) override;"},
    {"editor/Paragraph.h", "InvalidateRows", "editor/qt/TXBKbox.h", "void InvalidateRows(std::int32_t top, std::int32_t bottom)"},
    {"editor/Paragraph.h", "ResolveLocalLink", "editor/qt/TXBKbox.h", "TXBKoggetto* ResolveLocalLink(std::int32_t link) override;"},
    {"editor/Paragraph.h", "DeviceX", "printing/TXBKboxP.h", "std::int32_t DeviceX(std::int32_t pixels) const override;"},
    {"editor/Paragraph.h", "DeviceY", "printing/TXBKboxP.h", "std::int32_t DeviceY(std::int32_t pixels) const override;"},
    {"editor/Paragraph.h", "TakesLinkKind", "printing/TXBKboxP.h", "bool TakesLinkKind(std::uint32_t kind) const override;"},
    {"editor/SelectionPaste.h", "BeginInsert", "editor/qt/TXBKboxClipboard.cpp", "TXBKPos BeginInsert(const TXBKPos&) override"},
    {"editor/StyleBase.h", "FindStyleByName", "editor/DocumentStyles.h", "const StyleBase* FindStyleByName(const std::string& name) const overri"},
    {"editor/qt/BoxPage.h", "WorkingPage", "editor/qt/TXBKpage.h", "TXBKtesto* WorkingPage() const override { return m_workingPage"},
    {"editor/qt/BoxPage.h", "PageObject", "editor/qt/TXBKpage.h", "TXBKoggetto* PageObject() const override;"},
    {"editor/qt/BoxPage.h", "StoredPage", "editor/qt/TXBKpage.h", "const TXBKoggetto* StoredPage() const override;"},
    {"editor/qt/BoxPage.h", "TablePopupMenu", "editor/qt/TXBKpage.h", "QMenu* TablePopupMenu() const override { return m_tablePopup;"},
    {"editor/qt/FrameSetEvents.h", "ShowBoundaries", "editor/qt/TXBKCustomFrameSet.h", "bool ShowBoundaries() const { return m_showBoundaries; }"},
    {"editor/qt/FrameSetEvents.h", "FrameSetReadOnly", "editor/qt/TXBKCustomFrameSet.h", "bool FrameSetReadOnly() const override { return m_readOnly; }"},
    {"editor/qt/FrameSetEvents.h", "TypographicQuotes", "editor/qt/TXBKCustomFrameSet.h", "bool TypographicQuotes() const override { return AutoEngQuote;"},
    {"editor/qt/FrameSetEvents.h", "Cursors", "editor/qt/TXBKCustomFrameSet.h", "const ScreenCursors* Cursors() const override;"},
    {"editor/qt/FrameSetEvents.h", "WrapperMode", "editor/qt/TXBKCustomFrameSet.h", "bool WrapperMode() const override { return Wrapper; }"},
    {"editor/qt/FrameSetEvents.h", "DoAddStyle", "editor/qt/TXBKCustomFrameSet.h", "void DoAddStyle() override;"},
    {"editor/qt/FrameSetEvents.h", "LinksEnabled", "editor/qt/TXBKCustomFrameSet.h", "bool LinksEnabled() const override { return isEnabled();"},
    {"editor/qt/FrameSetEvents.h", "PostLink", "editor/qt/TXBKCustomFrameSet.h", "void PostLink(QObject* source, TXBKoggetto* obj) over"},
    {"editor/qt/FrameSetEvents.h", "DoDropFile", "editor/qt/TXBKCustomFrameSet.h", "void DoDropFile(const QStringList& files, QWidget* box)"},
    {"editor/qt/FrameSetEvents.h", "BoxPopup", "editor/qt/TXBKCustomFrameSet.h", "QMenu* BoxPopup(BoxPopupKind kind) const override;"},
    {"editor/qt/FrameSetEvents.h", "SetCurrentLinkObject", "editor/qt/TXBKCustomFrameSet.h", "void SetCurrentLinkObject(TXBKoggetto* obj) override { m_currentL"},
    {"editor/qt/FrameSetEvents.h", "LinkedSpellChecker", "editor/qt/TXBKCustomFrameSet.h", "TOzSpellChecker* LinkedSpellChecker() const override { return m_spellC"},
    {"editor/qt/FrameSetEvents.h", "SpellCheckPage", "editor/qt/TXBKCustomFrameSet.h", "void SpellCheckPage(TXBKbox* box, int startParagraph, int s"},
    {"editor/qt/FrameSetEvents.h", "FocusActive", "editor/qt/TXBKCustomFrameSet.h", "void FocusActive() override;"},
    {"editor/qt/FrameSetEvents.h", "TakeFocus", "editor/qt/TXBKCustomFrameSet.h", "void TakeFocus() override;"},
    {"editor/qt/MediaServices.h", "makePlayback", "writer/MainFormObjects.cpp", "host.makePlayback = QtMediaServices().makePlayback;"},
    {"editor/qt/ParagraphPaint.h", "HatchWidth", "editor/qt/ParagraphPaint.cpp", "std::int32_t HatchWidth(const TXBKparag& p) const override"},
    {"editor/qt/ParagraphPaint.h", "Palette", "editor/qt/ParagraphPaint.cpp", "const QPalette* Palette() const override { return &m_b"},
    {"editor/qt/ParagraphPaint.h", "SelectionRange", "editor/qt/ParagraphPaint.cpp", "bool SelectionRange(TXBKPos& start, TXBKPos& end) const ove"},
    {"editor/qt/ParagraphPaint.h", "PaintsSpellMarks", "editor/qt/ParagraphPaint.cpp", "bool PaintsSpellMarks() const override { return true; }"},
    {"editor/qt/ParagraphPaint.h", "PaintsLine", "printing/TXBKparagP.cpp", "bool PaintsLine(const TXBKparag& p, const TXBKline& l,"},
    {"editor/qt/TDragBorderGroup.h", "OnBeginResize", "editor/qt/TDragCustomControl.cpp", "m_group->OnBeginResize = [this](TDragBorderGroup&) { BeginResi"},
    {"editor/qt/TDragBorderGroup.h", "OnEndResize", "editor/qt/TDragCustomControl.cpp", "m_group->OnEndResize = [this](TDragBorderGroup&) { EndResize"},
    {"editor/qt/TDragCustomControl.h", "BeginResize", "editor/qt/TMyyZona.h", "void BeginResize() override;"},
    {"editor/qt/TDragCustomControl.h", "EndResize", "editor/qt/TMyyZona.h", "void EndResize() override;"},
    {"editor/qt/TDragCustomControl.h", "OwnFrameSet", "editor/qt/TMyyVisual.h", "FrameSetEvents* OwnFrameSet() const override;"},
    {"editor/qt/TDragCustomControl.h", "ReportsEditEvents", "editor/qt/TMyyZona.h", "bool ReportsEditEvents() const override { return false; }"},
    {"editor/qt/TDragCustomControl.h", "FocusOnClick", "editor/qt/TMyyVisual.h", "bool FocusOnClick() const override { return false; }"},
    {"editor/qt/TMyMediaPlayer.h", "OnNotify", "editor/qt/TMyyMultimedia.cpp", "m_player->OnNotify = [this] { PlayerNotify(); };"},
    {"editor/qt/TMyyVisual.h", "SetValue", "editor/qt/TMyyCheckedControl.h", "void SetValue(const std::string& value) override;"},
    {"editor/qt/TMyyVisual.h", "ReadOnlyClick", "editor/qt/TMyyImage.h", "void ReadOnlyClick() override { FollowLink(); }"},
    {"editor/qt/TMyyVisual.h", "CanPaste", "editor/qt/TMyyImage.h", "bool CanPaste(const QString& format) override;"},
    {"editor/qt/TMyyVisual.h", "PasteFromClipboard", "editor/qt/TMyyImage.h", "void PasteFromClipboard() override;"},
    {"editor/qt/TMyyVisual.h", "HiddenWhenReadOnly", "editor/qt/ObjectViewFactories.h", "bool HiddenWhenReadOnly(QObject* view, bool readOnly) const ove"},
    {"editor/qt/TMyyVisual.h", "DoubleClickSwallows", "editor/qt/TMyyListBox.h", "bool DoubleClickSwallows() const override { return false; }"},
    {"editor/qt/TMyyVisual.h", "Click", "editor/qt/TMyyButton.h", "void Click() override { ButtonAction(); }"},
    {"editor/qt/TOzTransCustomControl.h", "IsOpaque", "editor/qt/TDragBorderGroup.h", "bool IsOpaque() const override { return !m_suppressed"},
    {"editor/qt/TOzTransCustomControl.h", "WantsTabAndArrows", "editor/qt/TOzTransCustomControl.h", "bool WantsTabAndArrows() const override { return false; }"},
    {"editor/qt/TUndoBox.h", "onClosed", "editor/qt/TUndoBox.cpp", "box->onClosed = [weakList, box, done = std::move(done"},
    {"editor/qt/TXBKFramePanel.h", "SettingsChanged", nullptr, "optional: a refresh point for subclasses; the panel places its bars itself"},
    {"editor/qt/TXBKbox.h", "IsTableView", "editor/qt/TMyyTable.h", "bool IsTableView() const override { return true; }"},
    {"editor/qt/UndoTargets.h", "IsImageView", "editor/qt/TMyyImage.h", "bool IsImageView() const override { return true; }"},
    {"editor/qt/UndoTargets.h", "FocusedZoneId", "editor/qt/TMyyImage.h", "std::int32_t FocusedZoneId() const override { return SelectedZoneI"},
    {"editor/qt/UndoTargets.h", "FindZone", "editor/qt/TMyyImage.h", "QWidget* FindZone(std::int32_t id) const override;"},
    {"editor/spell/SpellTarget.h", "PageLive", "editor/qt/FrameSetSpellTarget.h", "bool PageLive(int index) override;"},
    {"editor/spell/TOzSpellChecker.h", "OnMisspelling", "editor/spell/SpellDocumentWalk.cpp", "m_checker.OnMisspelling = [this](int, int bufPos, int len) {"},
    {"editor/spell/TOzSpellChecker.h", "OnChangeText", "editor/spell/SpellDocumentWalk.cpp", "m_checker.OnChangeText = [this](int bufPos, int len, const std"},
    {"editor/spell/TOzSpellChecker.h", "OnGetPar", "editor/spell/SpellDocumentWalk.cpp", "m_checker.OnGetPar = [this](std::string& text, int& startp"},
    {"model/DocumentServices.h", "processPendingMessages", "model/qt/ProgramServices.cpp", "services->processPendingMessages = [] { QCoreApplication::processEvent"},
    {"model/DocumentServices.h", "showBusyCursor", "model/qt/ProgramServices.cpp", "services->showBusyCursor = [](bool busy) {"},
    {"model/DocumentServices.h", "openAddress", "writer/MainFormLinks.cpp", "services->openAddress = [this](std::string_view address) {"},
    {"platform/qt/Launcher.h", "startWatchedProgram", "platform/qt/RecordingLauncher.h", "qint64 startWatchedProgram(const QString& program, const QStringLi"},
    {"printing/FrameSetPagePrinter.h", "Setup", "printing/FrameSetPagePrinter.h", "bool Setup(QPrinter& printer) override;"},
    {"printing/FrameSetPagePrinter.h", "make", "writer/WindowPrinting.cpp", "devices.make = [this] { return MakePrintDevice(); };"},
    {"printing/FrameSetPagePrinter.h", "finished", "writer/WindowPrinting.cpp", "devices.finished = [this](PrintDevice& device) { Finish(device); };"},
    {"printing/PrintDevice.h", "Finish", "printing/PrinterJobsDevice.h", "void Finish() override;"},
    {"printing/TMyyPrintual.h", "ObjectChanged", "printing/TMyyPrintual.h", "void ObjectChanged() override;"},
    {"printing/TMyyPrintual.h", "UpdateSize", "printing/TMyyPrintual.h", "void UpdateSize(std::int32_t availableWidth) override;"},
    {"printing/TMyyPrintual.h", "Prepare", "printing/TMyyPrintual.h", "void Prepare() override { UpdateSize(0); }"},
    {"printing/TPrintual.h", "Print", "printing/TMyyPrintual.h", "void Print() override;"},
    {"reader/MacroServer.h", "execute", "reader/MainFormMacro.cpp", "hooks.execute = [this](const std::string& text) { Nee"},
    {"reader/MacroServer.h", "busy", "reader/MainFormMacro.cpp", "hooks.busy = [this] { return m_printDepth > 0 || Q"},
    {"reader/MainForm.h", "askUserData", nullptr, "optional: a test seam; unset, the user-data form opens"},
    {"reader/MainForm.h", "sendNewsletter", nullptr, "optional: a test seam; unset, the web thread sends the request"},
    {"reader/StartReader.h", "doInit", "reader/main.cpp", "env.doInit = [context] { kq::reader::DoInit(contex"},
    {"reader/StartReader.h", "doDeinst", "reader/main.cpp", "env.doDeinst = [context] { return kq::reader::DoDein"},
    {"reader/StartReader.h", "askUserData", nullptr, "optional: a test seam; unset, the user-data form opens"},
    {"writer/CommandRunner.h", "showError", "writer/StartWriter.cpp", "steps.showError = [&](std::string_view text) { services"},
    {"writer/CommandRunner.h", "refocus", "writer/MainForm.cpp", "m_editor->FocusActive();"},
    {"writer/DeferredActions.h", "detectWord", "writer/MainForm.cpp", "m_hooks.actions.detectWord = [this] { DetectWordInBackground(); };"},
    {"writer/DeferredActions.h", "print", "writer/MainForm.cpp", "m_hooks.actions.print = [this] { FilePrint(); };"},
    {"writer/DeferredActions.h", "viewerMode", "writer/MainForm.cpp", "[this] { return m_viewerMode; },"},
    {"writer/DeferredActions.h", "searchRunning", "writer/MainForm.cpp", "[this] { return linkSearchRunning(); },"},
    {"writer/DeferredActions.h", "isModified", "writer/MainForm.cpp", "[this] { return m_document->Modified(); },"},
    {"writer/DeferredActions.h", "askYesNo", "writer/MainForm.cpp", "return m_services->messages->AskYesNo(question) == kIdYes; },"},
    {"writer/DeferredActions.h", "fileSave", "writer/MainForm.cpp", "[this] { FileSave(); },"},
    {"writer/InsertDialogs.h", "chooseImages", "writer/MainFormImageDialogs.cpp", "dialogs.chooseImages = [this](int mode, const QString& fileT"},
    {"writer/InsertDialogs.h", "imageProperties", "writer/MainFormImageDialogs.cpp", "dialogs.imageProperties = [this](TXBKoggetto* placed, ChosenIma"},
    {"writer/InsertDialogs.h", "imageFromClip", "writer/MainFormImageDialogs.cpp", "dialogs.imageFromClip = [this]() -> std::optional<ChosenImage"},
    {"writer/InsertDialogs.h", "symbol", "writer/MainFormImageDialogs.cpp", "dialogs.symbol = [this](const std::string& font) -> st"},
    {"writer/MainForm.h", "setupMenus", nullptr, "optional: a test seam run at creation; the menus are built without it"},
    {"writer/MainForm.h", "showMenus", nullptr, "optional: a test seam run at show; the menus are shown without it"},
    {"writer/MainForm.h", "askSaveChanges", nullptr, "optional: a test seam; unset, AskSaveChanges asks through the message boxes"},
    {"writer/MainForm.h", "modeSwitched", nullptr, "optional: a test seam told of the mode switch; the switch works without it"},
    {"writer/MainForm.h", "editCut", nullptr, "optional: a test seam; unset, the editor cuts"},
    {"writer/MainForm.h", "editCopy", nullptr, "optional: a test seam; unset, the editor copies"},
    {"writer/MainForm.h", "editPaste", nullptr, "optional: a test seam; unset, the editor pastes"},
    {"writer/MainForm.h", "updateFromSelection", nullptr, "optional: a test seam; unset, the window updates itself from the selection"},
    {"writer/MainForm.h", "image", "writer/MainFormImageDialogs.cpp", "m_pickers.image = [this](std::int32_t preselected) { re"},
    {"writer/MainForm.h", "page", nullptr, "optional: a test seam; unset, the link dialog in mode 4 picks the page"},
    {"writer/MainForm.h", "styles", "writer/MainFormStyles.cpp", "dialogs.styles = [this](int mode, TXBKoggetto* style,"},
    {"writer/MainForm.h", "choice", "writer/MainFormStyles.cpp", "dialogs.choice = [this](const std::string& label) {"},
    {"writer/MainForm.h", "openCopyOfDocument", "writer/MainFormNewFrom.cpp", "openCopyOfDocument = [this](const fs::path& source) { retu"},
    {"writer/MainForm.h", "copyPageFromDocument", "writer/MainFormNewFrom.cpp", "copyPageFromDocument = [this](const fs::path& source, std::i"},
    {"writer/MainForm.h", "showExamples", "writer/MainFormPlugs.cpp", "showExamples = [this](const std::filesystem::path& d"},
    {"writer/MainFormLinks.h", "pickFolder", "writer/MainFormLinks.cpp", "pickFolder = [&form](std::string_view prompt) -> s"},
    {"writer/PageDialogs.h", "album", "writer/MainFormPlugs.cpp", "dialogs.album = [this](int tab) { OpenAlbum(tab < 0 ?"},
    {"writer/PageDialogs.h", "editImage", "writer/MainFormPlugs.cpp", "dialogs.editImage = [this](TXBKoggetto* placed, TXBKogget"},
    {"writer/PageDialogs.h", "imageProperties", "writer/MainFormPlugs.cpp", "dialogs.imageProperties = [this](TMyyImage& image) {"},
    {"writer/PageDialogs.h", "slides", "writer/MainFormPlugs.cpp", "dialogs.slides = [this](TXBKoggetto* page) { OpenSlide"},
    {"writer/PageDialogs.h", "frameSetProperties", "writer/MainFormPlugs.cpp", "dialogs.frameSetProperties = [this] { OpenFrameSetProperties(TFpro"},
    {"writer/PageDialogs.h", "backgroundPicture", "writer/MainFormPlugs.cpp", "dialogs.backgroundPicture = [this](TXBKoggetto* preselected) {"},
    {"writer/PageDialogs.h", "scriptPanel", "writer/MainFormPlugs.cpp", "dialogs.scriptPanel = [this](QWidget* parent) { return wrap"},
    {"writer/StartSwitches.h", "showError", "writer/StartWriter.cpp", "steps.showError = [&](std::string_view text) { services"},
    {"writer/StartSwitches.h", "doInit", "writer/StartWriter.cpp", "steps.doInit = env.doInit;"},
    {"writer/StartSwitches.h", "doDeinst", "writer/StartWriter.cpp", "steps.doDeinst = [&] {"},
    {"writer/StartWriter.h", "doInit", "writer/StartWriter.cpp", "steps.doInit = env.doInit;"},
    {"writer/StartWriter.h", "doDeinst", "writer/StartWriter.cpp", "steps.doDeinst = [&] {"},
    {"writer/StartWriter.h", "askUserData", nullptr, "optional: a test seam; unset, the user-data form opens"},
    {"writer/TFErr.h", "chooseOpenText", "writer/TFErr.cpp", "chooseOpenText = [parentWidget]() -> std::optional<fs:"},
    {"writer/TFErr.h", "chooseSaveText", "writer/TFErr.cpp", "chooseSaveText = [parentWidget]() -> std::optional<fs:"},
    {"writer/ZipBinding.h", "callback", "writer/ZipBinding.cpp", "params.callback = [abort = params.abort](const ZipCallb"},
    {"writer/dialogs/LinkAddress.h", "tempFile", "writer/MainFormLinks.cpp", "[&doc](std::string_view name) { return doc.TempFileName(utf8ToCp1252(name)); },"},
    {"writer/dialogs/LinkFollower.h", "EditLinkInAlbum", "writer/MainFormLinks.h", "void EditLinkInAlbum() override;"},
    {"writer/dialogs/LinkFollower.h", "OpenFileLink", "writer/MainFormLinks.h", "void OpenFileLink(TXBKoggetto* link) override;"},
    {"writer/dialogs/LinkFollower.h", "OpenPackedFileLink", "writer/dialogs/windows/ViewerLinks.h", "void OpenPackedFileLink(TXBKoggetto* link) override { OpenFileL"},
    {"writer/dialogs/LinkFollower.h", "MayShowTarget", "writer/MainFormLinks.h", "bool MayShowTarget() override;"},
    {"writer/dialogs/LinkFollower.h", "KeywordSearch", "writer/MainFormLinks.h", "void KeywordSearch() override;"},
    {"writer/dialogs/LinkFollower.h", "ImportLinkedFile", "writer/MainFormLinks.h", "void ImportLinkedFile(TXBKoggetto* link) override;"},
    {"writer/dialogs/SecondaryWindows.h", "OpenFileLink", "writer/MainFormLinks.h", "void OpenFileLink(TXBKoggetto* link) override;"},
    {"writer/dialogs/SecondaryWindows.h", "KeywordSearch", "writer/MainFormLinks.h", "void KeywordSearch() override;"},
    {"writer/dialogs/SecondaryWindows.h", "ShowAbout", "writer/MainFormLinks.h", "void ShowAbout(QWidget* over) override;"},
    {"writer/dialogs/SecondaryWindows.h", "PrinterSetup", "writer/MainFormLinks.h", "void PrinterSetup() override;"},
    {"writer/dialogs/SecondaryWindows.h", "MarginsSetup", "writer/MainFormLinks.h", "void MarginsSetup() override;"},
    {"writer/dialogs/base/DialogBase.h", "search", "writer/dialogs/base/DialogBase.cpp", "m_searchEdits.push_back({edit, std::move(search)});"},
    {"writer/dialogs/base/DialogBase.h", "editing", "writer/dialogs/base/DialogBase.cpp", "m_captionEdits.push_back({std::move(editing), std::move(cancel)});"},
    {"writer/dialogs/base/DialogBase.h", "cancel", "writer/dialogs/base/DialogBase.cpp", "m_captionEdits.push_back({std::move(editing), std::move(cancel)});"},
    {"writer/dialogs/base/DialogBase.h", "OkChecks", "writer/dialogs/options/TFopzProg.h", "bool OkChecks() override;"},
    {"writer/dialogs/base/DialogBase.h", "FormShow", "writer/dialogs/options/TFopzProg.h", "void FormShow() override;"},
    {"writer/dialogs/base/DialogBase.h", "FormClose", "writer/dialogs/tables/TFnewTab.h", "void FormClose() override;"},
    {"writer/dialogs/base/DialogServices.h", "ProductOf", "writer/dialogs/base/DialogServices.h", "Product ProductOf() const override { return m_product; }"},
    {"writer/dialogs/exchange/ExchangeContext.h", "choosePages", "writer/MainFormExchange.cpp", "context.choosePages = [this]() -> std::optional<std::vector"},
    {"writer/dialogs/exchange/ExchangeContext.h", "showPage", "writer/MainFormExchange.cpp", "context.showPage = [this](int page) { m_editor->SetMainP"},
    {"writer/dialogs/exchange/ExchangeContext.h", "mainPage", "writer/MainFormExchange.cpp", "context.mainPage = [this] { return m_editor->MainPageNum"},
    {"writer/dialogs/exchange/ExchangeContext.h", "findFile", "writer/MainFormExchange.cpp", "context.findFile = [this](const QString& name) -> std::o"},
    {"writer/dialogs/exchange/ExchangeContext.h", "chooseBackground", "writer/MainFormExchange.cpp", "context.chooseBackground = [this](TXBKoggetto* preselected) -> T"},
    {"writer/dialogs/exchange/ExchangeContext.h", "showReport", "writer/MainFormExchange.cpp", "context.showReport = [this](const QString& text) {"},
    {"writer/dialogs/exchange/TFScegliApriHtml.h", "findFile", "writer/MainFormExchange.cpp", "choice->findFile = exchangeContext().findFile;"},
    {"writer/dialogs/images/TFPropImm.h", "chooseImage", "writer/MainFormImageDialogs.cpp", "hooks.chooseImage = [this](int mode) {"},
    {"writer/dialogs/images/TFPropImm.h", "beforeEdit", "writer/MainFormImageDialogs.cpp", "hooks.beforeEdit = [](TXBKoggetto& placed) {"},
    {"writer/dialogs/images/TFPropImm.h", "afterEdit", "writer/MainFormImageDialogs.cpp", "hooks.afterEdit = [](TXBKoggetto& placed) {"},
    {"writer/dialogs/images/TFPropImm.h", "relayout", "writer/MainFormImageDialogs.cpp", "hooks.relayout = [this] { m_editor->RelayoutFrameBoxes"},
    {"writer/dialogs/images/TFalbum.h", "flushCurrentPage", "writer/MainFormAlbum.cpp", "host.flushCurrentPage = [this] { FlushCurrentPage(); };"},
    {"writer/dialogs/images/TFalbum.h", "newPage", "writer/MainFormAlbum.cpp", "host.newPage = [this] { return PickLinkTarget(9, nul"},
    {"writer/dialogs/images/TFalbum.h", "chooseImage", "writer/MainFormAlbum.cpp", "host.chooseImage = [this] { return choosePicture(m_album"},
    {"writer/dialogs/images/TFalbum.h", "deleteObjects", "writer/MainFormAlbum.cpp", "host.deleteObjects = [this](const std::vector<TXBKoggetto*"},
    {"writer/dialogs/images/TFalbum.h", "setModified", "writer/MainFormAlbum.cpp", "host.setModified = [this] { SetModified(true); };"},
    {"writer/dialogs/images/TFalbum.h", "shownPage", "writer/MainFormAlbum.cpp", "editor.shownPage = [this] { return m_editor ? m_editor->"},
    {"writer/dialogs/images/TFalbum.h", "showPage", "writer/MainFormAlbum.cpp", "editor.showPage = [this](int page) {"},
    {"writer/dialogs/images/TFalbum.h", "relayout", "writer/MainFormAlbum.cpp", "host.relayout = [this] {"},
    {"writer/dialogs/images/TFalbum.h", "hideCaret", nullptr, "optional: after a new page the album selects it; the editor has no caret-hiding call to give"},
    {"writer/dialogs/images/TFalbum.h", "closeExploration", "writer/MainFormAlbum.cpp", "host.closeExploration = [this] {"},
    {"writer/dialogs/images/TFalbum.h", "replaceContent", "writer/dialogs/images/TFalbum.cpp", "m_host.replaceContent = [](TXBKoggetto& target, NewPictureObj"},
    {"writer/dialogs/images/TFcancella.h", "shownPage", "writer/MainFormAlbum.cpp", "editor.shownPage = [this] { return m_editor ? m_editor->"},
    {"writer/dialogs/images/TFcancella.h", "showPage", "writer/MainFormAlbum.cpp", "editor.showPage = [this](int page) {"},
    {"writer/dialogs/images/TFeditImg.h", "openOptions", "writer/MainFormAlbum.cpp", "host.openOptions = [this] { ShowExtensionOptions(true);"},
    {"writer/dialogs/images/TFeditImg.h", "relayout", "writer/MainFormAlbum.cpp", "host.relayout = [this] {"},
    {"writer/dialogs/images/TFeditImg.h", "replaceSelection", "writer/MainFormAlbum.cpp", "host.replaceSelection = [this](TXBKoggetto& picture) {"},
    {"writer/dialogs/images/TFeditImg.h", "replaceContent", "writer/dialogs/images/TFeditImg.cpp", "m_host.replaceContent = [](TXBKoggetto& target, NewPictureObj"},
    {"writer/dialogs/images/TFeditImg.h", "setModified", "writer/MainFormAlbum.cpp", "host.setModified = [this] { SetModified(true); };"},
    {"writer/dialogs/links/TFCollega.h", "saveAs", "writer/MainFormLinkCommands.cpp", "host.saveAs = [this] { FileSaveAs(); };"},
    {"writer/dialogs/links/TFCollega.h", "deleteObjects", "writer/MainFormLinkCommands.cpp", "host.deleteObjects = [this](const std::vector<TXBKoggetto*"},
    {"writer/dialogs/links/TFCollega.h", "findFile", "writer/MainFormLinkCommands.cpp", "host.findFile = [this](QWidget*, int mode, const QStr"},
    {"writer/dialogs/links/TFCollega.h", "templateFolders", "writer/MainFormLinkCommands.cpp", "host.templateFolders = [] { return DataFolderCandidates(\"quo"},
    {"writer/dialogs/links/TFFiles.h", "OnAdvanced", "writer/MainFormLinks.cpp", "files->OnAdvanced = [this](QWidget*) { m_form.ShowExtensi"},
    {"writer/dialogs/links/TFFiles.h", "SaveContent", "writer/dialogs/links/TFFiles.cpp", "SaveContent = [](const TXBKoggetto& object, const s"},
    {"writer/dialogs/links/TFLinkAction.h", "pickTarget", "writer/MainFormActionLinks.cpp", "host.pickTarget = [this](std::uint8_t pickMode, TXBKogg"},
    {"writer/dialogs/links/TFLinkAction.h", "addVisitedPage", "writer/MainFormActionLinks.cpp", "host.addVisitedPage = [this](std::int32_t page) { AddVisite"},
    {"writer/dialogs/links/TFLinkAction.h", "pickReference", "writer/MainFormActionLinks.cpp", "host.pickReference = [this](QObject* sender, std::uint8_t"},
    {"writer/dialogs/links/TFLinkAction.h", "linkCancelled", "writer/MainFormActionLinks.cpp", "host.linkCancelled = [this] {"},
    {"writer/dialogs/links/TWrapperPanel.h", "OnGetRif", "writer/dialogs/links/WrapperHosts.cpp", "panel.OnGetRif = std::move(pick);"},
    {"writer/dialogs/links/TWrapperPanel.h", "OnChangeFile", nullptr, "optional: no host vetoes a template; unset, the panel asks its Confirm question"},
    {"writer/dialogs/objects/TFFloat.h", "choosePage", "writer/MainFormObjects.cpp", "return {document, [&window, document](QWidget*, std::int32_t preselected)"},
    {"writer/dialogs/objects/TFcommenti.h", "currentText", "writer/MainFormObjects.cpp", "host.currentText = [this]() -> TXBKoggetto* {"},
    {"writer/dialogs/objects/TFcommenti.h", "chooseWindowPage", "writer/MainFormObjects.cpp", "host.chooseWindowPage = [this](QWidget*, TXBKoggetto* presele"},
    {"writer/dialogs/objects/TFmultimedia.h", "makePlayback", "writer/MainFormObjects.cpp", "host.makePlayback = QtMediaServices().makePlayback;"},
    {"writer/dialogs/objects/TFmultimedia.h", "chooseFile", "writer/MainFormObjects.cpp", "host.chooseFile = [this](QWidget*) { return PickLinkTar"},
    {"writer/dialogs/objects/TFmultimedia.h", "choosePageOrFile", "writer/MainFormObjects.cpp", "host.choosePageOrFile = [this](QWidget*, TXBKoggetto* presele"},
    {"writer/dialogs/objects/TFmultimedia.h", "chooseImage", "writer/MainFormImageDialogs.cpp", "hooks.chooseImage = [this](int mode) {"},
    {"writer/dialogs/objects/TFmultimedia.h", "editFile", "writer/MainFormObjects.cpp", "host.editFile = m_albumEditFile;"},
    {"writer/dialogs/objects/TFmultimedia.h", "loadLibrary", "writer/MainFormObjects.cpp", "host.loadLibrary = [this](const std::filesystem::path& f"},
    {"writer/dialogs/objects/TFmultimedia.h", "readOption", "writer/MainFormObjects.cpp", "host.readOption = [](const char* name) { return ReadOpt"},
    {"writer/dialogs/objects/TFmultimedia.h", "writeOption", "writer/MainFormObjects.cpp", "host.writeOption = [](const char* name, const std::strin"},
    {"writer/dialogs/options/TFopzProg.h", "formLim", "writer/MainFormDialogs.cpp", "host.formLim = [&formLim] { return formLim; };"},
    {"writer/dialogs/options/TFopzProg.h", "setFormLim", "writer/MainFormDialogs.cpp", "host.setFormLim = [&formLim](int value) { formLim = val"},
    {"writer/dialogs/options/TFopzProg.h", "loadOptions", "writer/MainFormDialogs.cpp", "host.loadOptions = [&window] { window.LoadOptions(); };"},
    {"writer/dialogs/options/TFopzProg.h", "stopPlacements", "writer/MainFormDialogs.cpp", "host.stopPlacements = [&window] { window.formPlacements().S"},
    {"writer/dialogs/pages/TFopzHyp.h", "pickPage", "writer/MainFormPageDialogs.cpp", "host.pickPage = [this](TXBKoggetto* preselected) { re"},
    {"writer/dialogs/pages/TFopzHyp.h", "choosePicture", "writer/MainFormPageDialogs.cpp", "host.choosePicture = m_pageDialogs.backgroundPicture;"},
    {"writer/dialogs/pages/TFopzHyp.h", "languages", nullptr, "optional: a test seam; unset, the dictionaries found on the system"},
    {"writer/dialogs/pages/TFopzHyp.h", "setModified", "writer/MainFormPageDialogs.cpp", "host.setModified = [this] { SetModified(true); };"},
    {"writer/dialogs/pages/TFpropTesto.h", "pickPage", "writer/MainFormPageDialogs.cpp", "host.pickPage = [this](TXBKoggetto* preselected) { re"},
    {"writer/dialogs/pages/TFpropTesto.h", "choosePicture", "writer/MainFormPageDialogs.cpp", "host.choosePicture = m_pageDialogs.backgroundPicture;"},
    {"writer/dialogs/pages/TFpropTesto.h", "makeScriptPanel", "writer/MainFormPageDialogs.cpp", "host.makeScriptPanel = m_pageDialogs.scriptPanel;"},
    {"writer/dialogs/pages/TFpropTesto.h", "setModified", "writer/MainFormPageDialogs.cpp", "host.setModified = [this] { SetModified(true); };"},
    {"writer/dialogs/pages/TFslides.h", "OnModified", "writer/MainFormSlidesIndex.cpp", "dialog->OnModified = [this] { SetModified(true); };"},
    {"writer/dialogs/printing/TFprint.h", "markModified", "writer/MainFormPrinting.cpp", "host.markModified = [this] {"},
    {"writer/dialogs/search/TFKeywords.h", "currentPage", "writer/MainFormSearch.cpp", "host.currentPage = [this] { return documentPage(*m_docum"},
    {"writer/dialogs/search/TFcerca.h", "status", "writer/MainFormSearch.cpp", "host.status = [this](const QString& text) {"},
    {"writer/dialogs/search/TFcerca.h", "busy", "writer/MainFormSearch.cpp", "host.busy = [this, scopes](bool busy) {"},
    {"writer/dialogs/search/TFcerca.h", "nestedOff", "writer/MainFormSearch.cpp", "host.nestedOff = [this] {"},
    {"writer/dialogs/search/TFcerca.h", "editMenuEnabled", "writer/MainFormSearch.cpp", "host.editMenuEnabled = [this](bool enabled) {"},
    {"writer/dialogs/search/TFricerca.h", "openQuilLink", "writer/MainFormSearch.cpp", "host.openQuilLink = [this](const std::string& address) {"},
    {"writer/dialogs/search/TFricerca.h", "openFileLink", "writer/MainFormSearch.cpp", "host.openFileLink = [this](TXBKoggetto* link) { OpenFileL"},
    {"writer/dialogs/search/TFricerca.h", "openAddress", "writer/MainFormSearch.cpp", "host.openAddress = [this](const std::string& address) {"},
    {"writer/dialogs/search/TFricerca.h", "deleteObjects", "writer/MainFormSearch.cpp", "host.deleteObjects = [this](const std::vector<TXBKoggetto*"},
    {"writer/dialogs/search/TFricerca.h", "closed", "writer/MainFormSearch.cpp", "host.closed = [this](QWidget* window) {"},
    {"writer/dialogs/styles/TFstili.h", "setModified", "writer/MainFormStyles.cpp", "host.setModified = [this] { SetModified(true); };"},
};
// clang-format on

fs::path sourceRoot() { return fs::path(KQ_FIXTURES).parent_path().parent_path().parent_path(); }

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::size_t skipSpace(std::string_view t, std::size_t i)
{
    while (i < t.size() && isSpace(t[i]))
        ++i;
    return i;
}

// The position of the bracket closing the one at `open`, npos when none.
std::size_t closing(std::string_view t, std::size_t open, char in, char out)
{
    int depth = 0;
    for (std::size_t i = open; i < t.size(); ++i) {
        if (t[i] == in)
            ++depth;
        else if (t[i] == out && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

bool wordAt(std::string_view t, std::size_t i, std::string_view word)
{
    return t.substr(i, word.size()) == word && (i == 0 || !isWord(t[i - 1]))
        && (i + word.size() >= t.size() || !isWord(t[i + word.size()]));
}

// Members `std::function<...> name;` (or with a default), private `m_` ones left out.
void functionMembers(std::string_view t, std::vector<std::string>& out)
{
    constexpr std::string_view kOpen = "std::function<";
    for (std::size_t at = t.find(kOpen); at != std::string_view::npos; at = t.find(kOpen, at + 1)) {
        const std::size_t end = closing(t, at + kOpen.size() - 1, '<', '>');
        if (end == std::string_view::npos)
            continue;
        const std::size_t name = skipSpace(t, end + 1);
        std::size_t after = name;
        while (after < t.size() && isWord(t[after]))
            ++after;
        if (after == name)
            continue;
        const std::size_t next = skipSpace(t, after);
        if (next >= t.size() || (t[next] != ';' && t[next] != '=' && t[next] != '{'))
            continue;
        const std::string id(t.substr(name, after - name));
        if (!id.starts_with("m_"))
            out.push_back(id);
    }
}

// `virtual R Name(...) [const] [noexcept] { [return x;] }`: a default that does nothing.
void emptyVirtuals(std::string_view t, std::vector<std::string>& out)
{
    for (std::size_t at = t.find("virtual"); at != std::string_view::npos; at = t.find("virtual", at + 1)) {
        if (!wordAt(t, at, "virtual"))
            continue;
        const std::size_t open = t.find('(', at);
        if (open == std::string_view::npos)
            continue;
        const std::string_view head = t.substr(at + 7, open - at - 7);
        if (head.find_first_of(";{}") != std::string_view::npos)
            continue;
        std::size_t nameEnd = head.size();
        while (nameEnd > 0 && isSpace(head[nameEnd - 1]))
            --nameEnd;
        std::size_t nameStart = nameEnd;
        while (nameStart > 0 && isWord(head[nameStart - 1]))
            --nameStart;
        if (nameStart == nameEnd || (nameStart > 0 && head[nameStart - 1] == '~'))
            continue;
        const std::size_t close = closing(t, open, '(', ')');
        if (close == std::string_view::npos)
            continue;
        std::size_t i = skipSpace(t, close + 1);
        for (std::string_view word : {"const", "noexcept"})
            if (wordAt(t, i, word))
                i = skipSpace(t, i + word.size());
        if (i >= t.size() || t[i] != '{')
            continue;
        i = skipSpace(t, i + 1);
        if (wordAt(t, i, "return")) {
            const std::size_t semi = t.find_first_of(";{}", i);
            if (semi == std::string_view::npos || t[semi] != ';')
                continue;
            i = skipSpace(t, semi + 1);
        }
        if (i < t.size() && t[i] == '}')
            out.emplace_back(head.substr(nameStart, nameEnd - nameStart));
    }
}

// header path -> hook names, over every product header.
std::set<std::pair<std::string, std::string>> scanHooks()
{
    std::set<std::pair<std::string, std::string>> hooks;
    const fs::path root = sourceRoot();
    for (const char* dir : {"model", "editor", "components", "convert", "writer", "reader", "platform", "printing"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".h")
                continue;
            const std::string text = readFile(entry.path());
            std::vector<std::string> names;
            functionMembers(text, names);
            emptyVirtuals(text, names);
            const std::string header = entry.path().lexically_relative(root).generic_string();
            for (std::string& name : names)
                hooks.emplace(header, std::move(name));
        }
    }
    return hooks;
}

TEST(HookCheck, EveryHookIsSetByTheProgramOrMarkedOptional)
{
    const auto found = scanHooks();
    ASSERT_GT(found.size(), 100u) << sourceRoot();

    std::map<std::pair<std::string, std::string>, const HookRow*> rows;
    for (const HookRow& row : kHooks)
        EXPECT_TRUE(rows.emplace(std::pair<std::string, std::string>(row.header, row.name), &row).second)
            << "two rows for " << row.header << " " << row.name;

    for (const auto& hook : found)
        EXPECT_TRUE(rows.contains(hook)) << "hook without a row: " << hook.first << " " << hook.second;

    std::map<std::string, std::string> texts;
    for (const auto& [key, row] : rows) {
        EXPECT_TRUE(found.contains(key)) << "stale row: " << row->header << " " << row->name;
        const std::string piece = row->piece ? row->piece : "";
        if (!row->setter) {
            EXPECT_TRUE(piece.starts_with("optional: ")
                        || piece.starts_with("reported: "))
                << row->header << " " << row->name << ": an unset hook needs its reason";
            continue;
        }
        const std::string setter = row->setter;
        EXPECT_FALSE(setter.starts_with("tests/")) << row->name << " is set only by a test";
        auto [it, fresh] = texts.try_emplace(setter);
        if (fresh)
            it->second = readFile(sourceRoot() / setter);
        EXPECT_FALSE(piece.empty()) << row->name;
        EXPECT_NE(it->second.find(piece), std::string::npos)
            << row->header << " " << row->name << ": \"" << piece << "\" is not in " << setter;
    }
}

} // namespace
