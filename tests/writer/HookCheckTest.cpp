// A hook the program leaves unset does nothing when the user needs it, and a
// test that sets it with a stand-in still passes. Every std::function member
// (spelled out or through an alias, private ones too) and every empty
// virtual default in the product headers is listed here with the product
// file that sets or overrides it and a piece of that setting on an object of
// the hook's own class, or marked optional with why; so is every signal a
// product class declares for its hosts, with the product file that connects
// it. A hook without a row, a stale row, a setter file without
// its piece, or a piece that sets another class's hook fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One line of the hand-kept table that checkRows compares with what scanHooks finds in the
// headers. The header and name together are the key, so askUserData may have a row for
// reader/MainForm.h and another for reader/StartReader.h, while two rows with the same pair fail.
// SignalRow has the same four field names, because checkRows is a template that reads either type.
struct HookRow {
    // Written relative to the source root with forward slashes, exactly as productFiles returns
    // it. The two are compared as text, so another spelling of the same path makes the row stale
    // and leaves the hook without a row.
    const char* header; // where the hook is declared
    // The bare member or method name, without its class. The class comes from the scan, which
    // works out the owner from the braces around the declaration.
    const char* name;
    // Also relative to the source root. A path that cannot be opened reads as empty text, so a
    // wrong name here shows up as a piece that is not in the setter.
    const char* setter; // the product file that sets or overrides it; nullptr: optional
    // Text of that setting found in the setter; unset: "optional: " and why,
    // or "reported: " the fault left open.
    const char* piece;
};

// clang-format off
const HookRow kHooks[] = {
    {"components/qt/FileListModel.h", "m_rename", "components/qt/TOzFileListView.cpp", "m_model->SetRenameHandler([this](int row, const QString& name)"},
    {"components/qt/OnlineProbe.h", "hostAddresses", "components/qt/OnlineProbe.cpp", "OnlineProbe SystemOnlineProbe()"},
    {"components/qt/OnlineProbe.h", "networkOnline", "components/qt/OnlineProbe.cpp", "OnlineProbe SystemOnlineProbe()"},
    {"components/qt/TOzDirTree.h", "m_mounts", "components/qt/TOzDirTree.cpp", ", m_mounts(mounts ? std::move(mounts) : MountSource(&SystemMounts))"},
    {"components/qt/TOzDirTree.h", "m_onAddDir", nullptr, "optional: a folder filter no dialog sets; unset, every folder is listed"},
    {"components/qt/TOzFileListView.h", "m_mounts", "components/qt/TOzFileListView.cpp", ", m_mounts(mounts ? std::move(mounts) : MountSource(&SystemMounts))"},
    {"components/qt/TOzPropList.h", "LinkedColorDialog", "writer/dialogs/objects/TFmultimedia.cpp", "OzPropList1->LinkedColorDialog = [this](const QColor& c) { return Serv"},
    {"components/qt/TOzPropList.h", "OnEdit", "writer/dialogs/objects/TFmultimedia.cpp", "OzPropList1->OnEdit = [this](TProp& prop) { EditProperty(pr"},
    {"components/qt/TOzPropList.h", "OnGetName", "writer/dialogs/objects/TFmultimedia.cpp", "OzPropList1->OnGetName = [this](const std::string& value, std:"},
    {"components/qt/TOzPropList.h", "OnShowObj", "writer/dialogs/objects/TFmultimedia.cpp", "OzPropList1->OnShowObj = [this](TProp& prop) { PropertyPreview"},
    {"components/qt/TOzWebThread.h", "m_handler", "components/qt/TOzWebThread.cpp", "auto* request = new TOzWebThread(owner, std::move(handler));"},
    {"components/qt/TPathDialog.h", "m_chooser", "components/qt/TPathDialog.cpp", ", m_chooser(chooser ? std::move(chooser) : Chooser("},
    {"components/qt/TProcDoneThread.h", "m_handler", "components/qt/TProcDoneThread.cpp", "auto watcher = std::make_shared<TProcDoneThread>(pid, receiver, std::move(handler));"},
    {"convert/HtmlExportNames.h", "cdPath", "writer/MainFormExchange.cpp", "m_htmlConverter->cdPath = "},
    {"convert/HtmlReader.h", "decodePng", "convert/TXBKtoHtmlImport.cpp", "HtmlImportOptions {ImpPreview, ImpSkipTable, decodePng}"},
    {"convert/MarkupWalker.h", "CellEnd", "convert/PlainText.cpp", "void CellEnd() override"},
    {"convert/MarkupWalker.h", "Char", "convert/PlainText.cpp", "void Char(char c) override { write(std::string_vi"},
    {"convert/MarkupWalker.h", "KeptTable", nullptr, "optional: a visitor that skips kept tables needs nothing"},
    {"convert/MarkupWalker.h", "LinkEnd", "convert/RtfBodyWriter.h", "void LinkEnd() override;"},
    {"convert/MarkupWalker.h", "ObjectTag", "convert/PlainText.cpp", "void ObjectTag(std::int32_t, TXBKoggetto* object) over"},
    {"convert/MarkupWalker.h", "OtherTag", nullptr, "optional: a visitor that skips unknown tags needs nothing"},
    {"convert/MarkupWalker.h", "Paragraph", "convert/PlainText.cpp", "void Paragraph(const MarkupParagraphTag&) override"},
    {"convert/MarkupWalker.h", "Run", "convert/RtfBodyWriter.h", "void Run(const MarkupRunTag& tag) override;"},
    {"convert/MarkupWalker.h", "Text", "convert/PlainText.cpp", "void Text(std::string_view bytes) override { writ"},
    {"convert/MarkupWalker.h", "controls", "convert/TXBKconv.cpp", "return MarkupObjectResolver {currentPage, controlRegistry, m_linked};"},
    {"convert/RtfImportTarget.h", "FormatTagWritten", "convert/RtfPages.h", "void FormatTagWritten(TRtfPage& page) override;"},
    {"convert/RtfImportTarget.h", "ParagraphStarting", "convert/RtfPages.h", "void ParagraphStarting(TRtfPage& page) override;"},
    {"convert/RtfImportTarget.h", "ReadTopicFootnote", "convert/RtfPages.h", "bool ReadTopicFootnote(TRtfPage& page, RtfStream& s) override;"},
    {"convert/RtfImportTarget.h", "ReportProgress", "convert/RtfPages.h", "void ReportProgress() override;"},
    {"convert/RtfImportTarget.h", "SegmentStarting", "convert/RtfPages.h", "void SegmentStarting(TRtfPage& page) override;"},
    {"convert/TXBKconv.h", "controlRegistry", "editor/qt/TXBKTextAttributesFormat.cpp", "converter->controlRegistry = [page](std::int32_t index) -> TXBKoggetto* {"},
    {"convert/TXBKconv.h", "m_onExpProgress", "writer/MainForm.cpp", "m_txtConverter->SetOnExpProgress([this](const void*, int page, int total, int phase) {"},
    {"convert/TXBKtoHtml.h", "decodePng", "writer/MainFormExchange.cpp", "m_htmlConverter->decodePng = DecodeRtfPng;"},
    {"convert/TXBKtortf.h", "decodePng", "convert/qt/RtfQtServices.cpp", "RtfServices {encodePng, pitchAndFamily, DecodeRtfPng"},
    {"convert/TXBKtortf.h", "drawMetafile", "convert/qt/RtfQtServices.cpp", "RtfServices {encodePng, pitchAndFamily, DecodeRtfPng, drawMetafile}"},
    {"convert/TXBKtortf.h", "encodePng", "convert/qt/RtfQtServices.cpp", "RtfServices {encodePng, pitchAndFamily"},
    {"convert/TXBKtortf.h", "now", "convert/TXBKtortf.cpp", "now([] { return std::time(nullptr); })"},
    {"convert/TXBKtortf.h", "pitchAndFamily", "convert/qt/RtfQtServices.cpp", "RtfServices {encodePng, pitchAndFamily, DecodeRtfPng"},
    {"editor/DocumentUndo.h", "m_onListChanged", "writer/MainForm.cpp", "DocumentUndo::Of(*m_document).SetOnListChanged([this] { EnableUndo(); });"},
    {"editor/ForeignSelection.h", "pageAddress", "writer/dialogs/links/TFCollegaNewPages.cpp", "origin.pageAddress = [open, other](std::int32_t page) { re"},
    {"editor/Paragraph.h", "BeginUpdate", "editor/qt/TXBKbox.h", "void BeginUpdate() override;"},
    {"editor/Paragraph.h", "CellBlockSize", "editor/qt/TMyyTable.h", "std::size_t CellBlockSize() const override"},
    {"editor/Paragraph.h", "CellMargin", "editor/qt/TXBKbox.h", "std::int32_t CellMargin() const override { return m_cellMargin;"},
    {"editor/Paragraph.h", "DeviceX", "printing/TXBKboxP.h", "std::int32_t DeviceX(std::int32_t pixels) const override;"},
    {"editor/Paragraph.h", "DeviceY", "printing/TXBKboxP.h", "std::int32_t DeviceY(std::int32_t pixels) const override;"},
    {"editor/Paragraph.h", "EndUpdate", "editor/qt/TXBKbox.h", "void EndUpdate() override;"},
    {"editor/Paragraph.h", "FollowsVisibleHeight", "editor/qt/TMyyFloating.h", "bool FollowsVisibleHeight() const override;"},
    {"editor/Paragraph.h", "GetVAlign", "printing/TMyyPrintual.h", "std::uint8_t GetVAlign() const override;"},
    {"editor/Paragraph.h", "HasView", "editor/qt/TMyyTable.h", "bool HasView() const override { return true; }"},
    {"editor/Paragraph.h", "InvalidateRows", "editor/qt/TXBKbox.h", "void InvalidateRows(std::int32_t top, std::int32_t bottom)"},
    {"editor/Paragraph.h", "IsReadOnly", "editor/qt/TXBKbox.h", "bool IsReadOnly() const override { return ReadOnly(); }"},
    {"editor/Paragraph.h", "IsTableCell", "editor/qt/TXBKbox.h", "bool IsTableCell() const override { return m_ownerTable"},
    {"editor/Paragraph.h", "LayoutWidth", "editor/qt/TXBKbox.h", "std::int32_t LayoutWidth() const override { return m_layoutWidth"},
    {"editor/Paragraph.h", "NeedsPlacing", "editor/qt/TMyyTable.h", "bool NeedsPlacing() const override;"},
    {"editor/Paragraph.h", "NoteLayout", "editor/qt/TXBKbox.h", "void NoteLayout() override { ++m_textLayouts; }"},
    {"editor/Paragraph.h", "NoteWidth", "editor/qt/TXBKbox.h", "void NoteWidth(std::int32_t extent) override;"},
    {"editor/Paragraph.h", "Object", "editor/qt/TMyyTable.h", "TXBKoggetto* Object() const override { return m_table; }"},
    {"editor/Paragraph.h", "ParkView", "editor/qt/TMyyTable.h", "void ParkView(std::int32_t x) override;"},
    {"editor/Paragraph.h", "PlaceView", "editor/qt/TMyyTable.h", "void PlaceView(ParagraphHost& box, std::int32_t x, std"},
    {"editor/Paragraph.h", "PrepareLayout", "editor/qt/TMyyTable.h", "void PrepareLayout(ParagraphHost& box, std::int32_t availa"},
    {"editor/Paragraph.h", "RefreshCells", "editor/qt/TMyyTable.h", "void RefreshCells() override { RebuildCells(); }"},
    {"editor/Paragraph.h", "ResolveLocalLink", "editor/qt/TXBKbox.h", "TXBKoggetto* ResolveLocalLink(std::int32_t link) override;"},
    {"editor/Paragraph.h", "SetInSelection", "editor/qt/TMyyTable.h", "void SetInSelection(bool value) override;"},
    {"editor/Paragraph.h", "TableView", "editor/qt/TMyyTable.h", "MarkupTable* TableView() const override { return const_cast<TM"},
    {"editor/Paragraph.h", "TakesLinkKind", "printing/TXBKboxP.h", "bool TakesLinkKind(std::uint32_t kind) const override;"},
    {"editor/Paragraph.h", "UnmadeTableCells", "editor/qt/TXBKbox.h", "std::optional<std::size_t> UnmadeTableCells(std::int32_t controlIndex) override;"},
    {"editor/Paragraph.h", "ViewObject", "editor/qt/TMyyTable.h", "QObject* ViewObject() const override { return const_cast<TM"},
    {"editor/ParagraphStore.h", "m_finish", "editor/qt/TXBKbox.cpp", "m_paragraphs.SetFinisher([this] { FinishReading(); });"},
    {"editor/SelectionPaste.h", "BeginInsert", "editor/qt/TXBKboxClipboard.cpp", "TXBKPos BeginInsert(const TXBKPos&) override"},
    {"editor/StyleBase.h", "FindStyleByName", "editor/DocumentStyles.h", "const StyleBase* FindStyleByName(const std::string& name) const overri"},
    {"editor/TXBKundoList.h", "m_onChanged", "editor/DocumentUndo.cpp", "list->SetOnChanged(m_onListChanged);"},
    {"editor/qt/BoxPage.h", "PageObject", "editor/qt/TXBKpage.h", "TXBKoggetto* PageObject() const override;"},
    {"editor/qt/BoxPage.h", "StoredPage", "editor/qt/TXBKpage.h", "const TXBKoggetto* StoredPage() const override;"},
    {"editor/qt/BoxPage.h", "TablePopupMenu", "editor/qt/TXBKpage.h", "QMenu* TablePopupMenu() const override { return m_tablePopup;"},
    {"editor/qt/BoxPage.h", "UnmadeTableCells", "editor/qt/TXBKpage.h", "std::optional<std::size_t> UnmadeTableCells(std::int32_t index) const override;"},
    {"editor/qt/BoxPage.h", "WorkingPage", "editor/qt/TXBKpage.h", "TXBKtesto* WorkingPage() const override { return m_workingPage"},
    {"editor/qt/CellTable.h", "CellTextChanged", "editor/qt/TMyyTable.h", "void CellTextChanged() override { ForgetLayouts(); }"},
    {"editor/qt/FrameSetEvents.h", "BoxPopup", "editor/qt/TXBKCustomFrameSet.h", "QMenu* BoxPopup(BoxPopupKind kind) const override;"},
    {"editor/qt/FrameSetEvents.h", "Cursors", "editor/qt/TXBKCustomFrameSet.h", "const ScreenCursors* Cursors() const override;"},
    {"editor/qt/FrameSetEvents.h", "DoAddStyle", "editor/qt/TXBKCustomFrameSet.h", "void DoAddStyle() override;"},
    {"editor/qt/FrameSetEvents.h", "DoDropFile", "editor/qt/TXBKCustomFrameSet.h", "void DoDropFile(const QStringList& files, QWidget* box)"},
    {"editor/qt/FrameSetEvents.h", "FocusActive", "editor/qt/TXBKCustomFrameSet.h", "void FocusActive() override;"},
    {"editor/qt/FrameSetEvents.h", "FrameSetReadOnly", "editor/qt/TXBKCustomFrameSet.h", "bool FrameSetReadOnly() const override { return m_readOnly; }"},
    {"editor/qt/FrameSetEvents.h", "LinkedSpellChecker", "editor/qt/TXBKCustomFrameSet.h", "TOzSpellChecker* LinkedSpellChecker() const override { return m_spellC"},
    {"editor/qt/FrameSetEvents.h", "LinksEnabled", "editor/qt/TXBKCustomFrameSet.h", "bool LinksEnabled() const override { return isEnabled();"},
    {"editor/qt/FrameSetEvents.h", "PostLink", "editor/qt/TXBKCustomFrameSet.h", "void PostLink(QObject* source, TXBKoggetto* obj) over"},
    {"editor/qt/FrameSetEvents.h", "SetCurrentLinkObject", "editor/qt/TXBKCustomFrameSet.h", "void SetCurrentLinkObject(TXBKoggetto* obj, QWidget* holder) overr"},
    {"editor/qt/FrameSetEvents.h", "ShowBoundaries", "editor/qt/TXBKCustomFrameSet.h", "bool ShowBoundaries() const { return m_showBoundaries; }"},
    {"editor/qt/FrameSetEvents.h", "SpellCheckPage", "editor/qt/TXBKCustomFrameSet.h", "void SpellCheckPage(TXBKbox* box, int startParagraph, int s"},
    {"editor/qt/FrameSetEvents.h", "TakeFocus", "editor/qt/TXBKCustomFrameSet.h", "void TakeFocus() override;"},
    {"editor/qt/FrameSetEvents.h", "TypographicQuotes", "editor/qt/TXBKCustomFrameSet.h", "bool TypographicQuotes() const override { return AutoEngQuote;"},
    {"editor/qt/FrameSetEvents.h", "WrapperMode", "editor/qt/TXBKCustomFrameSet.h", "bool WrapperMode() const override { return Wrapper; }"},
    {"editor/qt/MediaPlayback.h", "m_endOfMedia", "editor/qt/TMyMediaPlayer.cpp", "m_playback->SetNotices([this] { endOfMedia(); },"},
    {"editor/qt/MediaPlayback.h", "m_failed", "editor/qt/TMyMediaPlayer.cpp", "m_playback->SetNotices([this] { endOfMedia(); },"},
    {"editor/qt/MediaServices.h", "makePlayback", "editor/qt/QtMediaPlayback.cpp", "services.makePlayback = [] { return std::make_unique<QtMediaPlayback>(); };"},
    {"editor/qt/ParagraphPaint.h", "HatchWidth", "editor/qt/ParagraphPaint.cpp", "std::int32_t HatchWidth(const TXBKparag& p) const override"},
    {"editor/qt/ParagraphPaint.h", "PaintsLine", "printing/TXBKparagP.cpp", "bool PaintsLine(const TXBKparag& p, const TXBKline& l,"},
    {"editor/qt/ParagraphPaint.h", "PaintsSpellMarks", "editor/qt/ParagraphPaint.cpp", "bool PaintsSpellMarks() const override { return true; }"},
    {"editor/qt/ParagraphPaint.h", "Palette", "editor/qt/ParagraphPaint.cpp", "const QPalette* Palette() const override { return &m_b"},
    {"editor/qt/ParagraphPaint.h", "SelectionRange", "editor/qt/ParagraphPaint.cpp", "bool SelectionRange(TXBKPos& start, TXBKPos& end) const ove"},
    {"editor/qt/TDragBorderGroup.h", "OnBeginResize", "editor/qt/TDragCustomControl.cpp", "m_group->OnBeginResize = [this](TDragBorderGroup&) { BeginResi"},
    {"editor/qt/TDragBorderGroup.h", "OnEndResize", "editor/qt/TDragCustomControl.cpp", "m_group->OnEndResize = [this](TDragBorderGroup&) { EndResize"},
    {"editor/qt/TDragCustomControl.h", "BeginResize", "editor/qt/TMyyZona.h", "void BeginResize() override;"},
    {"editor/qt/TDragCustomControl.h", "EndResize", "editor/qt/TMyyZona.h", "void EndResize() override;"},
    {"editor/qt/TDragCustomControl.h", "FocusOnClick", "editor/qt/TMyyVisual.h", "bool FocusOnClick() const override { return false; }"},
    {"editor/qt/TDragCustomControl.h", "OwnFrameSet", "editor/qt/TMyyVisual.h", "FrameSetEvents* OwnFrameSet() const override;"},
    {"editor/qt/TDragCustomControl.h", "ReportsEditEvents", "editor/qt/TMyyZona.h", "bool ReportsEditEvents() const override { return false; }"},
    {"editor/qt/TMyMediaPlayer.h", "OnNotify", "editor/qt/TMyyMultimedia.cpp", "m_player->OnNotify = [this] { PlayerNotify(); };"},
    {"editor/qt/TMyyVisual.h", "CanPaste", "editor/qt/TMyyImage.h", "bool CanPaste(const QString& format) override;"},
    {"editor/qt/TMyyVisual.h", "Click", "editor/qt/TMyyButton.h", "void Click() override { ButtonAction(); }"},
    {"editor/qt/TMyyVisual.h", "DoubleClickSwallows", "editor/qt/TMyyListBox.h", "bool DoubleClickSwallows() const override { return false; }"},
    {"editor/qt/TMyyVisual.h", "HiddenWhenReadOnly", "editor/qt/TMyyMultimedia.h", "bool HiddenWhenReadOnly(bool readOnly) override;"},
    {"editor/qt/TMyyVisual.h", "PasteFromClipboard", "editor/qt/TMyyImage.h", "bool PasteFromClipboard() override;"},
    {"editor/qt/TMyyVisual.h", "ReadOnlyClick", "editor/qt/TMyyImage.h", "void ReadOnlyClick() override { FollowLink(); }"},
    {"editor/qt/TMyyVisual.h", "SetValue", "editor/qt/TMyyCheckedControl.h", "void SetValue(const std::string& value) override;"},
    {"editor/qt/TOzTransCustomControl.h", "IsOpaque", "editor/qt/TDragBorderGroup.h", "bool IsOpaque() const override { return !m_suppressed"},
    {"editor/qt/TOzTransCustomControl.h", "WantsTabAndArrows", "editor/qt/TOzTransCustomControl.h", "bool WantsTabAndArrows() const override { return false; }"},
    {"editor/qt/TUndoBox.h", "onClosed", "editor/qt/TUndoBox.cpp", "box->onClosed = [weakList, box, done = std::move(done"},
    {"editor/qt/TXBKFramePanel.h", "SettingsChanged", nullptr, "optional: a refresh point for subclasses; the panel places its bars itself"},
    {"editor/qt/TXBKbox.h", "IsTableView", "editor/qt/TMyyTable.h", "bool IsTableView() const override { return true; }"},
    {"editor/qt/UndoTargets.h", "FindZone", "editor/qt/TMyyImage.h", "QWidget* FindZone(std::int32_t id) const override;"},
    {"editor/qt/UndoTargets.h", "FocusedZoneId", "editor/qt/TMyyImage.h", "std::int32_t FocusedZoneId() const override { return SelectedZoneI"},
    {"editor/qt/UndoTargets.h", "IsImageView", "editor/qt/TMyyImage.h", "bool IsImageView() const override { return true; }"},
    {"editor/spell/SpellTarget.h", "PageLive", "editor/qt/FrameSetSpellTarget.h", "bool PageLive(int index) override;"},
    {"editor/spell/TOzSpellChecker.h", "OnChangeText", "editor/spell/SpellDocumentWalk.cpp", "m_checker.OnChangeText = [this](int bufPos, int len, const std"},
    {"editor/spell/TOzSpellChecker.h", "OnGetPar", "editor/spell/SpellDocumentWalk.cpp", "m_checker.OnGetPar = [this](std::string& text, int& startp"},
    {"editor/spell/TOzSpellChecker.h", "OnMisspelling", "editor/spell/SpellDocumentWalk.cpp", "m_checker.OnMisspelling = [this](int, int bufPos, int len) {"},
    {"editor/spell/TOzSpellChecker.h", "m_dialogFactory", "writer/MainForm.cpp", "m_spellChecker->SetDialogFactory([this](TOzSpellChecker& checker) -> std::unique_ptr<SpellDialog> {"},
    {"model/DocumentServices.h", "docLinkDescriber", "model/DocumentServices.cpp", ": docLinkDescriber(DescribeDocLink)"},
    {"model/DocumentServices.h", "framesetTextWriter", "model/TNonVisCornice.cpp", "services.framesetTextWriter = [](const TXBKoggetto& frameLayout) { return FramesetTextOf(frameLayout); };"},
    {"model/DocumentServices.h", "objectFactory", nullptr, "optional: a test seam; unset, the document makes the object of each kind itself"},
    {"model/DocumentServices.h", "oldRefRewriter", nullptr, "optional: a test seam; unset, the document rewrites the old references of pages itself"},
    {"model/DocumentServices.h", "openAddress", "writer/MainFormLinks.cpp", "services->openAddress = [this](std::string_view address) {"},
    {"model/DocumentServices.h", "pageMarkupUpgrader", nullptr, "optional: a test seam; unset, each page upgrades its own old markup"},
    {"model/DocumentServices.h", "processPendingMessages", "model/qt/ProgramServices.cpp", "services->processPendingMessages = [] { QCoreApplication::processEvent"},
    {"model/DocumentServices.h", "showBusyCursor", "model/qt/ProgramServices.cpp", "services->showBusyCursor = [](bool busy) {"},
    {"model/LinkedDocument.h", "m_onFreed", "model/qt/TXBKListView.cpp", "m_link("},
    {"model/TXBKset.h", "m_onAfterNew", "writer/MainFormLinks.cpp", "m_document->SetOnAfterNew([this](TXBKset&) { mainXBKsetAfterNew(); });"},
    {"model/TXBKset.h", "m_onBeforeNew", "writer/MainFormLinks.cpp", "m_document->SetOnBeforeNew([this](TXBKset&) { m_links->Windows().MainDocumentBeforeNew(); });"},
    {"model/TXBKset.h", "m_random", "model/TXBKset.cpp", "m_random = [engine] { return std::uint32_t((*engine)()); };"},
    {"model/ViewFactories.h", "m_disposer", "editor/qt/ObjectViewFactories.cpp", "services.views.RegisterViewDisposer("},
    {"model/ViewHandle.h", "m_resolve", "model/qt/WeakView.h", "return ViewHandle([watched = QPointer<QObject>(view)]() -> QObject* { return watched.data(); });"},
    {"model/qt/ObjectListModel.h", "m_captionEdited", "model/qt/TXBKListView.cpp", "m_model->SetCaptionEdited([this](int row, const QString& text) { ItemEdited(row, text); });"},
    {"model/qt/OrderTreeModel.h", "m_nodeEdited", "model/qt/TXBKorderedTree.cpp", "m_model->SetNodeEdited([this](OrderTreeItem& node, const QString& text) { return NodeEdited(node, text); });"},
    {"model/qt/TXBKListView.h", "m_onDel", "writer/dialogs/styles/TFstili.cpp", "XBKstili->SetOnDel([this](TXBKListView&, const QModelIndex&, bool& del) {"},
    {"model/qt/TXBKListView.h", "m_onFilter", "writer/dialogs/search/TFKeywords.cpp", "m_listPag->SetOnFilter([this](TXBKListView&, TXBKoggetto& page, bool& accept) {"},
    {"model/qt/TXBKorderedTree.h", "m_onDel", nullptr, "optional: a veto on deleting a node of a custom tree; the print order's page tree deletes without one"},
    {"model/qt/TXBKorderedTree.h", "m_onEditing", nullptr, "optional: a veto on renaming a node; unset, the tree's own editable rules hold"},
    {"platform/qt/Launcher.h", "startWatchedProgram", "platform/qt/RecordingLauncher.h", "qint64 startWatchedProgram(const QString& program, const QStringLi"},
    {"printing/FrameSetPagePrinter.h", "Setup", "printing/FrameSetPagePrinter.h", "bool Setup(QPrinter& printer) override;"},
    {"printing/FrameSetPagePrinter.h", "make", "writer/WindowPrinting.cpp", "devices.make = [this] { return MakePrintDevice(); };"},
    {"printing/FrameSetPagePrinter.h", "m_proposal", "writer/WindowPrinting.cpp", "SetPrinterDialog(std::make_unique<QtPrinterDialog>(&m_window, [this] {"},
    {"printing/FrameSetPagePrinter.h", "finished", "writer/WindowPrinting.cpp", "devices.finished = [this](PrintDevice& device) { Finish(device); };"},
    {"printing/PrintDevice.h", "Finish", "printing/PrinterJobsDevice.h", "void Finish() override;"},
    {"printing/PrinterJobsDevice.h", "m_offer", "writer/WindowPrinting.cpp", "return std::make_unique<PrinterJobsDevice>(PageSetup().Printer(), m_pdfOffer);"},
    {"printing/TMyyPrintual.h", "ObjectChanged", "printing/TMyyPrintual.h", "void ObjectChanged() override;"},
    {"printing/TMyyPrintual.h", "Prepare", "printing/TMyyPrintual.h", "void Prepare() override { UpdateSize(0); }"},
    {"printing/TMyyPrintual.h", "UpdateSize", "printing/TMyyPrintual.h", "void UpdateSize(std::int32_t availableWidth) override;"},
    {"printing/TPrintual.h", "Print", "printing/TMyyPrintual.h", "void Print() override;"},
    {"reader/MacroServer.h", "busy", "reader/MainFormMacro.cpp", "hooks.busy = [this] { return m_printDepth > 0 || Q"},
    {"reader/MacroServer.h", "execute", "reader/MainFormMacro.cpp", "hooks.execute = [this](const std::string& text) { Nee"},
    {"reader/MainForm.h", "askUserData", nullptr, "optional: a test seam; unset, the user-data form opens"},
    {"reader/MainForm.h", "sendNewsletter", nullptr, "optional: a test seam; unset, the web thread sends the request"},
    {"reader/StartReader.h", "askUserData", nullptr, "optional: a test seam; unset, the user-data form opens"},
    {"reader/StartReader.h", "doDeinst", "reader/main.cpp", "env.doDeinst = [context] { return kq::reader::DoDein"},
    {"reader/StartReader.h", "doInit", "reader/main.cpp", "env.doInit = [context] { kq::reader::DoInit(contex"},
    {"writer/CommandRunner.h", "refocus", "writer/MainForm.cpp", "m_editor->FocusActive();"},
    {"writer/CommandRunner.h", "showError", "writer/MainForm.cpp", "m_commands({[this](const std::string& text) { m_services->messages->ShowError(text); },"},
    {"writer/DeferredActions.h", "askYesNo", "writer/MainForm.cpp", "return m_services->messages->AskYesNo(question) == kIdYes; },"},
    {"writer/DeferredActions.h", "detectWord", "writer/MainForm.cpp", "m_hooks.actions.detectWord = [this] { DetectWordInBackground(); };"},
    {"writer/DeferredActions.h", "fileSave", "writer/MainForm.cpp", "[this] { FileSave(); },"},
    {"writer/DeferredActions.h", "isModified", "writer/MainForm.cpp", "[this] { return m_document->Modified(); },"},
    {"writer/DeferredActions.h", "m_closeSplash", "writer/DeferredActions.cpp", "m_closeSplash = std::move(closeSplash);"},
    {"writer/DeferredActions.h", "print", "writer/MainForm.cpp", "m_hooks.actions.print = [this] { FilePrint(); };"},
    {"writer/DeferredActions.h", "searchRunning", "writer/MainForm.cpp", "[this] { return linkSearchRunning(); },"},
    {"writer/DeferredActions.h", "viewerMode", "writer/MainForm.cpp", "[this] { return m_viewerMode; },"},
    {"writer/EnterKeyFilter.h", "m_enter", "writer/MainFormCharacter.cpp", "name->installEventFilter(new EnterKeyFilter(name, [this] { FontNameReturn(); }));"},
    {"writer/InsertDialogs.h", "chooseImages", "writer/MainFormImageDialogs.cpp", "dialogs.chooseImages = [this](int mode, const QString& fileT"},
    {"writer/InsertDialogs.h", "imageFromClip", "writer/MainFormImageDialogs.cpp", "dialogs.imageFromClip = [this]() -> std::optional<ChosenImage"},
    {"writer/InsertDialogs.h", "imageProperties", "writer/MainFormImageDialogs.cpp", "dialogs.imageProperties = [this](TXBKoggetto* placed, ChosenIma"},
    {"writer/InsertDialogs.h", "symbol", "writer/MainFormImageDialogs.cpp", "dialogs.symbol = [this](const std::string& font) -> st"},
    {"writer/MainForm.h", "askSaveChanges", nullptr, "optional: a test seam; unset, AskSaveChanges asks through the message boxes"},
    {"writer/MainForm.h", "choice", "writer/MainFormStyles.cpp", "dialogs.choice = [this](const std::string& label) {"},
    {"writer/MainForm.h", "copyPageFromDocument", "writer/MainFormNewFrom.cpp", "copyPageFromDocument = [this](const fs::path& source, std::i"},
    {"writer/MainForm.h", "editCopy", nullptr, "optional: a test seam; unset, the editor copies"},
    {"writer/MainForm.h", "editCut", nullptr, "optional: a test seam; unset, the editor cuts"},
    {"writer/MainForm.h", "editPaste", nullptr, "optional: a test seam; unset, the editor pastes"},
    {"writer/MainForm.h", "image", "writer/MainFormImageDialogs.cpp", "m_pickers.image = [this](std::int32_t preselected) { re"},
    {"writer/MainForm.h", "loadSpellEngine", nullptr, "optional: a test seam; unset, the start-up worker reads the dictionary with the checker's own reader"},
    {"writer/MainForm.h", "m_albumEditFile", "writer/MainFormPlugs.cpp", "SetAlbumEditFile([this](QWidget*, TXBKoggetto* file) { OpenAlbum(1, file); });"},
    {"writer/MainForm.h", "m_albumImageChooser", "writer/MainFormPlugs.cpp", "SetAlbumImageChooser([this](std::unique_ptr<TXBKoggetto>& made) -> TXBKoggetto* {"},
    {"writer/MainForm.h", "m_objectInsertPath", "writer/MainFormPlugs.cpp", "SetObjectInsertPath([this](const std::function<std::unique_ptr<TXBKoggetto>()>& make) {"},
    {"writer/MainForm.h", "m_tableHtmlPanel", "writer/MainFormPlugs.cpp", "SetTableHtmlPanel([this](QWidget* parent) { return wrapperPanel(parent, WrapperHost::TableProperties, kTableNote); });"},
    {"writer/MainForm.h", "m_tableImages", "writer/MainFormPlugs.cpp", "SetTableImageChooser([this](std::int32_t preselected) { return ChooseOneImage(preselected); });"},
    {"writer/MainForm.h", "modeSwitched", nullptr, "optional: a test seam told of the mode switch; the switch works without it"},
    {"writer/MainForm.h", "openCopyOfDocument", "writer/MainFormNewFrom.cpp", "openCopyOfDocument = [this](const fs::path& source) { retu"},
    {"writer/MainForm.h", "page", nullptr, "optional: a test seam; unset, the link dialog in mode 4 picks the page"},
    {"writer/MainForm.h", "setupMenus", nullptr, "optional: a test seam run at creation; the menus are built without it"},
    {"writer/MainForm.h", "showExamples", "writer/MainFormPlugs.cpp", "showExamples = [this](const std::filesystem::path& d"},
    {"writer/MainForm.h", "showMenus", nullptr, "optional: a test seam run at show; the menus are shown without it"},
    {"writer/MainForm.h", "styles", "writer/MainFormStyles.cpp", "dialogs.styles = [this](int mode, TXBKoggetto* style,"},
    {"writer/MainFormLinks.h", "pickFolder", "writer/MainFormLinks.cpp", "pickFolder = [&form](std::string_view prompt) -> s"},
    {"writer/PageDialogs.h", "album", "writer/MainFormPlugs.cpp", "dialogs.album = [this](int tab) { OpenAlbum(tab < 0 ?"},
    {"writer/PageDialogs.h", "backgroundPicture", "writer/MainFormPlugs.cpp", "dialogs.backgroundPicture = [this](TXBKoggetto* preselected) {"},
    {"writer/PageDialogs.h", "editImage", "writer/MainFormPlugs.cpp", "dialogs.editImage = [this](TXBKoggetto* placed, TXBKogget"},
    {"writer/PageDialogs.h", "frameSetProperties", "writer/MainFormPlugs.cpp", "dialogs.frameSetProperties = [this] { OpenFrameSetProperties(TFpro"},
    {"writer/PageDialogs.h", "imageProperties", "writer/MainFormPlugs.cpp", "dialogs.imageProperties = [this](TMyyImage& image) {"},
    {"writer/PageDialogs.h", "scriptPanel", "writer/MainFormPlugs.cpp", "dialogs.scriptPanel = [this](QWidget* parent) { return wrap"},
    {"writer/PageDialogs.h", "slides", "writer/MainFormPlugs.cpp", "dialogs.slides = [this](TXBKoggetto* page) { OpenSlide"},
    {"writer/StartSwitches.h", "doDeinst", "writer/StartWriter.cpp", "steps.doDeinst = [&] {"},
    {"writer/StartSwitches.h", "doInit", "writer/StartWriter.cpp", "steps.doInit = env.doInit;"},
    {"writer/StartSwitches.h", "showError", "writer/StartWriter.cpp", "steps.showError = [&](std::string_view text) { services"},
    {"writer/StartWriter.h", "askUserData", nullptr, "optional: a test seam; unset, the user-data form opens"},
    {"writer/StartWriter.h", "doDeinst", "writer/main.cpp", "env.doDeinst = [context] { return kq::writer::DoDeinst(context()); };"},
    {"writer/StartWriter.h", "doInit", "writer/main.cpp", "env.doInit = [context, install] { return kq::writer::DoInit(install, context()); };"},
    {"writer/TFErr.h", "chooseOpenText", "writer/TFErr.cpp", "chooseOpenText = [parentWidget]() -> std::optional<fs:"},
    {"writer/TFErr.h", "chooseSaveText", "writer/TFErr.cpp", "chooseSaveText = [parentWidget]() -> std::optional<fs:"},
    {"writer/WindowPrinting.h", "m_devices", nullptr, "optional: a test seam; unset, the printer's own jobs device prints"},
    {"writer/WindowPrinting.h", "m_pdfProposal", "writer/MainFormPrinting.cpp", "m_printing->SetPdfFileProposal("},
    {"writer/WindowPrinting.h", "m_pdfOffer", "writer/MainFormPrinting.cpp", "m_printing->SetPdfFileOffer([this] { return AskPdfFile(dialogServices(), this, m_document->XBKFileName()); });"},
    {"writer/WindowPrinting.h", "m_status", "writer/MainFormPrinting.cpp", "m_printing->SetStatusReport([this](const QString& text) { statusBar()->showMessage(text); });"},
    {"writer/ZipBinding.h", "callback", "writer/ZipBinding.cpp", "params.callback = [abort = params.abort](const ZipCallb"},
    {"writer/dialogs/LinkAddress.h", "cdPath", "writer/MainFormLinks.cpp", "[&](std::string_view part) {\n            dropMissingCdFolder();"},
    {"writer/dialogs/LinkAddress.h", "tempFile", "writer/MainFormLinks.cpp", "[&doc](std::string_view name) { return doc.TempFileName(utf8ToCp1252(name)); },"},
    {"writer/dialogs/LinkFollower.h", "EditLinkInAlbum", "writer/MainFormLinks.h", "void EditLinkInAlbum() override;"},
    {"writer/dialogs/LinkFollower.h", "ImportLinkedFile", "writer/MainFormLinks.h", "void ImportLinkedFile(TXBKoggetto* link) override;"},
    {"writer/dialogs/LinkFollower.h", "KeywordSearch", "writer/MainFormLinks.h", "void KeywordSearch() override;"},
    {"writer/dialogs/LinkFollower.h", "MayShowTarget", "writer/MainFormLinks.h", "bool MayShowTarget() override;"},
    {"writer/dialogs/LinkFollower.h", "OpenFileLink", "writer/MainFormLinks.h", "void OpenFileLink(TXBKoggetto* link) override;"},
    {"writer/dialogs/LinkFollower.h", "OpenPackedFileLink", "writer/dialogs/windows/ViewerLinks.h", "void OpenPackedFileLink(TXBKoggetto* link) override { OpenFileL"},
    {"writer/dialogs/SecondaryWindows.h", "KeywordSearch", "writer/MainFormLinks.h", "void KeywordSearch() override;"},
    {"writer/dialogs/SecondaryWindows.h", "MarginsSetup", "writer/MainFormLinks.h", "void MarginsSetup() override;"},
    {"writer/dialogs/SecondaryWindows.h", "OpenFileLink", "writer/MainFormLinks.h", "void OpenFileLink(TXBKoggetto* link) override;"},
    {"writer/dialogs/SecondaryWindows.h", "PrinterSetup", "writer/MainFormLinks.h", "void PrinterSetup() override;"},
    {"writer/dialogs/SecondaryWindows.h", "ShowAbout", "writer/MainFormLinks.h", "void ShowAbout(QWidget* over) override;"},
    {"writer/dialogs/base/DialogBase.h", "FormClose", "writer/dialogs/tables/TFnewTab.h", "void FormClose() override;"},
    {"writer/dialogs/base/DialogBase.h", "FormShow", "writer/dialogs/options/TFopzProg.h", "void FormShow() override;"},
    {"writer/dialogs/base/DialogBase.h", "OkChecks", "writer/dialogs/options/TFopzProg.h", "bool OkChecks() override;"},
    {"writer/dialogs/base/DialogBase.h", "cancel", "writer/dialogs/base/DialogBase.cpp", "m_captionEdits.push_back({std::move(editing), std::move(cancel)});"},
    {"writer/dialogs/base/DialogBase.h", "editing", "writer/dialogs/base/DialogBase.cpp", "m_captionEdits.push_back({std::move(editing), std::move(cancel)});"},
    {"writer/dialogs/base/DialogBase.h", "search", "writer/dialogs/base/DialogBase.cpp", "m_searchEdits.push_back({edit, std::move(search)});"},
    {"writer/dialogs/base/DialogCache.h", "m_limit", "writer/MainForm.cpp", "m_dialogCache = std::make_unique<DialogCache>(*this, [this] { return m_formLim; });"},
    {"writer/dialogs/base/DialogServices.h", "ProductOf", "writer/dialogs/base/DialogServices.h", "Product ProductOf() const override { return m_product; }"},
    {"writer/dialogs/base/FileBrowser.h", "m_finder", "writer/dialogs/images/TFimmagini.cpp", "BrowserAI->SetFinder(std::move(finder), 0);"},
    {"writer/dialogs/base/HiddenPageScope.h", "m_show", "writer/dialogs/images/TFcancella.cpp", "HiddenPageScope hidden(shown, m_editor.showPage);"},
    {"writer/dialogs/base/PageBrowser.h", "m_previewGate", "writer/dialogs/pages/TFslides.cpp", "Browser->SetPreviewGate([this] { return CBpreview->isChecked() && !ListView1->Dragging(); });"},
    {"writer/dialogs/exchange/ExchangeContext.h", "chooseBackground", "writer/MainFormExchange.cpp", "context.chooseBackground = [this](TXBKoggetto* preselected) -> C"},
    {"writer/dialogs/exchange/ExchangeContext.h", "choosePages", "writer/MainFormExchange.cpp", "context.choosePages = [this]() -> std::optional<std::vector"},
    {"writer/dialogs/exchange/ExchangeContext.h", "findFile", "writer/MainFormExchange.cpp", "context.findFile = [this](const QString& name) -> std::o"},
    {"writer/dialogs/exchange/ExchangeContext.h", "mainPage", "writer/MainFormExchange.cpp", "context.mainPage = [this] { return m_editor->MainPageNum"},
    {"writer/dialogs/exchange/ExchangeContext.h", "showPage", "writer/MainFormExchange.cpp", "context.showPage = [this](int page) { m_editor->SetMainP"},
    {"writer/dialogs/exchange/ExchangeContext.h", "showReport", "writer/MainFormExchange.cpp", "context.showReport = [this](const QString& text) {"},
    {"writer/dialogs/exchange/TFScegliApriHtml.h", "findFile", "writer/MainFormExchange.cpp", "choice->findFile = exchangeContext().findFile;"},
    {"writer/dialogs/images/TFPropImm.h", "afterEdit", "writer/MainFormImageDialogs.cpp", "hooks.afterEdit = [](TXBKoggetto& placed) {"},
    {"writer/dialogs/images/TFPropImm.h", "beforeEdit", "writer/MainFormImageDialogs.cpp", "hooks.beforeEdit = [](TXBKoggetto& placed) {"},
    {"writer/dialogs/images/TFPropImm.h", "chooseImage", "writer/MainFormImageDialogs.cpp", "hooks.chooseImage = [this](int mode) {"},
    {"writer/dialogs/images/TFPropImm.h", "pictureBackup", "writer/MainFormImageDialogs.cpp", "hooks.pictureBackup = [](TXBKoggetto& object, const std::string& caption) {"},
    {"writer/dialogs/images/TFPropImm.h", "relayout", "writer/MainFormImageDialogs.cpp", "hooks.relayout = [this] { m_editor->RelayoutFrameBoxes"},
    {"writer/dialogs/images/TFalbum.h", "chooseImage", "writer/MainFormAlbum.cpp", "host.chooseImage = [this] { return choosePicture(m_album"},
    {"writer/dialogs/images/TFalbum.h", "closeExploration", "writer/MainFormAlbum.cpp", "host.closeExploration = [this] {"},
    {"writer/dialogs/images/TFalbum.h", "deleteObjects", "writer/MainFormAlbum.cpp", "host.deleteObjects = [this](const std::vector<TXBKoggetto*"},
    {"writer/dialogs/images/TFalbum.h", "flushCurrentPage", "writer/MainFormAlbum.cpp", "host.flushCurrentPage = [this] { ReloadCurrentPage(); };"},
    {"writer/dialogs/images/TFalbum.h", "hideCaret", "writer/MainFormAlbum.cpp", "host.hideCaret = [this] {"},
    {"writer/dialogs/images/TFalbum.h", "newPage", "writer/MainFormAlbum.cpp", "host.newPage = [this] { return RunLinkDialog(9, nullptr); };"},
    {"writer/dialogs/images/TFalbum.h", "relayout", "writer/MainFormAlbum.cpp", "host.relayout = [this] {"},
    {"writer/dialogs/images/TFalbum.h", "replaceContent", "writer/dialogs/images/TFalbum.cpp", "m_host.replaceContent = [](TXBKoggetto& target, NewPictureObj"},
    {"writer/dialogs/images/TFalbum.h", "setModified", "writer/MainFormAlbum.cpp", "host.setModified = [this] { SetModified(true); };"},
    {"writer/dialogs/images/TFalbum.h", "showPage", "writer/MainFormAlbum.cpp", "host.showPage = [this](int page) {"},
    {"writer/dialogs/images/TFalbum.h", "shownPage", "writer/MainFormAlbum.cpp", "host.shownPage = [this] { return m_editor ? m_editor->MainPageNumber() : -1; };"},
    {"writer/dialogs/images/TFcancella.h", "showPage", "writer/MainFormAlbum.cpp", "editor.showPage = [this](int page) {"},
    {"writer/dialogs/images/TFcancella.h", "shownPage", "writer/MainFormAlbum.cpp", "editor.shownPage = [this] { return m_editor ? m_editor->"},
    {"writer/dialogs/images/TFeditImg.h", "openOptions", "writer/MainFormAlbum.cpp", "host.openOptions = [this] { ShowExtensionOptions(true);"},
    {"writer/dialogs/images/TFeditImg.h", "relayout", "writer/MainFormAlbum.cpp", "host.relayout = [this] {"},
    {"writer/dialogs/images/TFeditImg.h", "replaceContent", "writer/dialogs/images/TFeditImg.cpp", "m_host.replaceContent = [](TXBKoggetto& target, NewPictureObj"},
    {"writer/dialogs/images/TFeditImg.h", "replaceSelection", "writer/MainFormAlbum.cpp", "host.replaceSelection = [this](TXBKoggetto& picture) {"},
    {"writer/dialogs/images/TFeditImg.h", "setModified", "writer/MainFormAlbum.cpp", "host.setModified = [this] { SetModified(true); };"},
    {"writer/dialogs/images/TFimmagini.h", "m_finder", "writer/MainFormImageDialogs.cpp", "chooser->SetFinder([this](QWidget*, int mode) -> std::optional<QString> {"},
    {"writer/dialogs/images/TFimmagini.h", "m_openAddress", "writer/MainFormImageDialogs.cpp", "chooser->SetAddressOpener([this](const QString& address) { OpenWithDesktop(address); });"},
    {"writer/dialogs/images/TOzSearchThread.h", "m_onResult", "writer/dialogs/images/TFcancella.cpp", "[this](const QStringList& lines) {"},
    {"writer/dialogs/images/TOzSearchThread.h", "m_onTerminate", "writer/dialogs/images/TFcancella.cpp", "m_document, [this] { ProgressBar1->hide(); },"},
    {"writer/dialogs/links/TFCollega.h", "OnLinkChosen", "writer/MainFormLinkCommands.cpp", "form.OnLinkChosen = [this](TFCollega& dialog, TXBKoggetto*& object) { LinkChosen(&dialog, object); };"},
    {"writer/dialogs/links/TFCollega.h", "deleteObjects", "writer/MainFormLinkCommands.cpp", "host.deleteObjects = [this](const std::vector<TXBKoggetto*"},
    {"writer/dialogs/links/TFCollega.h", "findFile", "writer/MainFormLinkCommands.cpp", "host.findFile = [this](QWidget*, int mode, const QStr"},
    {"writer/dialogs/links/TFCollega.h", "saveAs", "writer/MainFormLinkCommands.cpp", "host.saveAs = [this] { FileSaveAs(); };"},
    {"writer/dialogs/links/TFCollega.h", "templateFolders", "writer/MainFormLinkCommands.cpp", "host.templateFolders = [] { return DataFolderCandidates(\"quo"},
    {"writer/dialogs/links/TFFiles.h", "OnAdvanced", "writer/MainFormLinks.cpp", "files->OnAdvanced = [this](QWidget*) { m_form.ShowExtensi"},
    {"writer/dialogs/links/TFFiles.h", "SaveContent", "writer/dialogs/links/TFFiles.cpp", "SaveContent = [](const TXBKoggetto& object, const s"},
    {"writer/dialogs/links/TFLinkAction.h", "addVisitedPage", "writer/MainFormActionLinks.cpp", "host.addVisitedPage = [this](std::int32_t page) { AddVisite"},
    {"writer/dialogs/links/TFLinkAction.h", "linkCancelled", "writer/MainFormActionLinks.cpp", "host.linkCancelled = [this] {"},
    {"writer/dialogs/links/TFLinkAction.h", "pickReference", "writer/MainFormActionLinks.cpp", "host.pickReference = [this](QObject* sender, std::uint8_t"},
    {"writer/dialogs/links/TFLinkAction.h", "pickTarget", "writer/MainFormActionLinks.cpp", "host.pickTarget = [this](std::uint8_t pickMode, TXBKogg"},
    {"writer/dialogs/links/TFLinkAction.h", "resourcesAllow", "writer/MainFormActionLinks.cpp", "host.resourcesAllow = [this] {"},
    {"writer/dialogs/links/TWrapperPanel.h", "OnChangeFile", nullptr, "optional: no host vetoes a template; unset, the panel asks its Confirm question"},
    {"writer/dialogs/links/TWrapperPanel.h", "OnGetRif", "writer/dialogs/links/WrapperHosts.cpp", "panel.OnGetRif = std::move(pick);"},
    {"writer/dialogs/objects/TFFloat.h", "choosePage", "writer/MainFormObjects.cpp", "FloatHost floatHost(TMainForm& window, TXBKset* document)\n{\n    return {document, [&window, document](QWidget*, std::int32_t preselected)"},
    {"writer/dialogs/objects/TFcommenti.h", "chooseWindowPage", "writer/MainFormObjects.cpp", "host.chooseWindowPage = [this](QWidget*, TXBKoggetto* presele"},
    {"writer/dialogs/objects/TFcommenti.h", "currentText", "writer/MainFormObjects.cpp", "host.currentText = [this]() -> TXBKoggetto* {"},
    {"writer/dialogs/objects/TFcommenti.h", "pickReference", "writer/MainFormObjects.cpp", "host.pickReference = [this](QObject* sender, std::uint8_t code, std::int32_t& reference) {"},
    {"writer/dialogs/objects/TFmultimedia.h", "chooseFile", "writer/MainFormObjects.cpp", "host.chooseFile = [this](QWidget*) { return PickLinkTar"},
    {"writer/dialogs/objects/TFmultimedia.h", "chooseImage", "writer/MainFormObjects.cpp", "host.chooseImage = [this](QWidget*, std::int32_t preselected) -> TXBKoggetto* {"},
    {"writer/dialogs/objects/TFmultimedia.h", "choosePageOrFile", "writer/MainFormObjects.cpp", "host.choosePageOrFile = [this](QWidget*, TXBKoggetto* presele"},
    {"writer/dialogs/objects/TFmultimedia.h", "editFile", "writer/MainFormObjects.cpp", "host.editFile = m_albumEditFile;"},
    {"writer/dialogs/objects/TFmultimedia.h", "loadLibrary", "writer/MainFormObjects.cpp", "host.loadLibrary = [this](const std::filesystem::path& f"},
    {"writer/dialogs/objects/TFmultimedia.h", "makePlayback", "writer/MainFormObjects.cpp", "host.makePlayback = QtMediaServices().makePlayback;"},
    {"writer/dialogs/objects/TFmultimedia.h", "pickReference", "writer/MainFormObjects.cpp", "host.pickReference = [this](QObject* sender, std::uint8_t code, std::int32_t& reference) {"},
    {"writer/dialogs/objects/TFmultimedia.h", "readOption", "writer/MainFormObjects.cpp", "host.readOption = [](const char* name) { return ReadOpt"},
    {"writer/dialogs/objects/TFmultimedia.h", "writeOption", "writer/MainFormObjects.cpp", "host.writeOption = [](const char* name, const std::strin"},
    {"writer/dialogs/options/TFopzProg.h", "formLim", "writer/MainFormDialogs.cpp", "host.formLim = [&formLim] { return formLim; };"},
    {"writer/dialogs/options/TFopzProg.h", "loadOptions", "writer/MainFormDialogs.cpp", "host.loadOptions = [&window] { window.LoadOptions(); };"},
    {"writer/dialogs/options/TFopzProg.h", "setFormLim", "writer/MainFormDialogs.cpp", "host.setFormLim = [&formLim](int value) { formLim = val"},
    {"writer/dialogs/options/TFopzProg.h", "setDocumentLanguage", "writer/MainFormDialogs.cpp", "host.setDocumentLanguage = [&window](int lcid) {"},
    {"writer/dialogs/options/TFopzProg.h", "stopPlacements", "writer/MainFormDialogs.cpp", "host.stopPlacements = [&window] { window.formPlacements().S"},
    {"writer/dialogs/pages/TFopzHyp.h", "choosePicture", "writer/MainFormPageDialogs.cpp", "host.choosePicture = m_pageDialogs.backgroundPicture;"},
    {"writer/dialogs/pages/TFopzHyp.h", "languages", nullptr, "optional: a test seam; unset, the dictionaries found on the system"},
    {"writer/dialogs/pages/TFopzHyp.h", "pickPage", "writer/MainFormPageDialogs.cpp", "host.pickPage = [this](TXBKoggetto* preselected) { re"},
    {"writer/dialogs/pages/TFopzHyp.h", "setModified", "writer/MainFormPageDialogs.cpp", "host.setModified = [this] { SetModified(true); };"},
    {"writer/dialogs/pages/TFpropTesto.h", "choosePicture", "writer/MainFormPageDialogs.cpp", "host.choosePicture = m_pageDialogs.backgroundPicture;"},
    {"writer/dialogs/pages/TFpropTesto.h", "makeScriptPanel", "writer/MainFormPageDialogs.cpp", "host.makeScriptPanel = m_pageDialogs.scriptPanel;"},
    {"writer/dialogs/pages/TFpropTesto.h", "pickPage", "writer/MainFormPageDialogs.cpp", "host.pickPage = [this](TXBKoggetto* preselected) { re"},
    {"writer/dialogs/pages/TFpropTesto.h", "setModified", "writer/MainFormPageDialogs.cpp", "host.setModified = [this] {\n        m_editor->SetModified();\n        SetModified(true);"},
    {"writer/dialogs/pages/TFslides.h", "OnModified", "writer/MainFormSlidesIndex.cpp", "dialog->OnModified = [this] { SetModified(true); };"},
    {"writer/dialogs/printing/TFprint.h", "markModified", "writer/MainFormPrinting.cpp", "host.markModified = [this] {"},
    {"writer/dialogs/search/TFKeywords.h", "currentPage", "writer/MainFormSearch.cpp", "host.currentPage = [this] { return documentPage(*m_docum"},
    {"writer/dialogs/search/TFcerca.h", "busy", "writer/MainFormSearch.cpp", "host.busy = [this, scopes](bool busy) {"},
    {"writer/dialogs/search/TFcerca.h", "editMenuEnabled", "writer/MainFormSearch.cpp", "host.editMenuEnabled = [this](bool enabled) {"},
    {"writer/dialogs/search/TFcerca.h", "nestedOff", "writer/MainFormSearch.cpp", "host.nestedOff = [this] {"},
    {"writer/dialogs/search/TFcerca.h", "status", "writer/MainFormSearch.cpp", "host.status = [this](const QString& text) {"},
    {"writer/dialogs/search/TFricerca.h", "closed", "writer/MainFormSearch.cpp", "host.closed = [this](QWidget* window) {"},
    {"writer/dialogs/search/TFricerca.h", "deleteObjects", "writer/MainFormSearch.cpp", "host.deleteObjects = [this](const std::vector<TXBKoggetto*"},
    {"writer/dialogs/search/TFricerca.h", "openAddress", "writer/MainFormSearch.cpp", "host.openAddress = [this](const std::string& address) {"},
    {"writer/dialogs/search/TFricerca.h", "openFileLink", "writer/MainFormSearch.cpp", "host.openFileLink = [this](TXBKoggetto* link) { OpenFileL"},
    {"writer/dialogs/search/TFricerca.h", "openQuilLink", "writer/MainFormSearch.cpp", "host.openQuilLink = [this](const std::string& address) {"},
    {"writer/dialogs/search/TOzSearchThread.h", "m_onFound", "writer/dialogs/search/TFricerca.cpp", "[self](TOzSearchThreadDaPer& sender) {"},
    {"writer/dialogs/search/TOzSearchThread.h", "m_onTerminate", "writer/dialogs/search/TFricerca.cpp", "*m_host.document, ref, [self] { if (self) self->m_threadDa = nullptr; },"},
    {"writer/dialogs/styles/TFstili.h", "setModified", "writer/MainFormStyles.cpp", "host.setModified = [this] { SetModified(true); };"},
    {"writer/dialogs/tables/TFnewTab.h", "m_chooseImage", "writer/MainFormTables.cpp", "return new TFnewTab(dialogServices(), *m_document, m_tableImages, this);"},
    {"writer/dialogs/tables/TFtabelle.h", "chooseImage", "writer/MainFormTables.cpp", "TableDialogsHost {m_tableImages, m_tableHtmlPanel}"},
    {"writer/dialogs/tables/TFtabelle.h", "makeHtmlPanel", "writer/MainFormTables.cpp", "TableDialogsHost {m_tableImages, m_tableHtmlPanel}"},
};
// clang-format on

// A signal a product class emits for its host: the product file that
// connects it and a piece of that connection naming the signal, or marked
// optional with why.
struct SignalRow {
    // The same spelling rule as for hooks: relative to the source root, forward slashes, compared
    // as text with the scanned path.
    const char* header;
    // Unlike a hook's name this carries the class, because scanSignals builds its names in that
    // form. connectsOwnSignal cuts it again at the first double colon, so a nested class is
    // written with its innermost name alone.
    const char* name; // Class::signal
    // With nullptr here the row is accepted on its reason alone and no file is searched. With a
    // path, the piece must stand in that file's code.
    const char* setter;
    // It must reach at least to the end of the signal's name: connectsOwnSignal reads whole words
    // inside the piece, so a piece cut in the middle of the name does not count as naming the
    // signal.
    const char* piece;
};

// clang-format off
const SignalRow kSignals[] = {
    {"components/qt/TFColorComboBox.h", "TFColorComboBox::OnChange", nullptr, "optional: its hosts store a colour on a click or Enter; a colour set by code needs no answer"},
    {"components/qt/TFColorComboBox.h", "TFColorComboBox::OnClick", "writer/MainFormCharacter.cpp", "connect(colour, &TFColorComboBox::OnClick, this,"},
    {"components/qt/TFColorComboBox.h", "TFColorComboBox::OnCustomColor", "writer/MainFormCharacter.cpp", "connect(colour, &TFColorComboBox::OnCustomColor, this,"},
    {"components/qt/TFFontComboBox.h", "TFFontComboBox::OnChange", nullptr, "optional: its hosts store a font name on a click or Enter; a name set by code needs no answer"},
    {"components/qt/TOzDirTree.h", "TOzDirTree::OnDirectoryChanged", "writer/dialogs/exchange/ExportFolderPane.cpp", "connect(OzDirTree1, &TOzDirTree::OnDirectoryChanged, this,"},
    {"components/qt/TOzFileListView.h", "TOzFileListView::OnClick", "writer/dialogs/base/FileBrowser.cpp", "connect(OzFileListView1, &TOzFileListView::OnClick, this, &FileBrowser::ShowSelected);"},
    {"components/qt/TOzFileListView.h", "TOzFileListView::OnDblClick", "writer/dialogs/exchange/TFimp.cpp", "ConnectGuarded(OzFileListView1, &TOzFileListView::OnDblClick,"},
    {"components/qt/TOzFileListView.h", "TOzFileListView::OnDirectoryChanged", "writer/dialogs/images/TFimmagini.cpp", "ConnectGuarded(FileListF, &TOzFileListView::OnDirectoryChanged,"},
    {"components/qt/TOzRuler.h", "TOzRuler::OnGetTarget", "writer/MainForm.cpp", "connect(m_ruler, &TOzRuler::OnGetTarget, this,"},
    {"components/qt/TOzRuler.h", "TOzRuler::OnIAndLChangedAfterMove", "writer/MainForm.cpp", "connect(m_ruler, &TOzRuler::OnIAndLChangedAfterMove, this,"},
    {"components/qt/TOzRuler.h", "TOzRuler::OnIndentChangedAfterMove", "writer/MainForm.cpp", "connect(m_ruler, &TOzRuler::OnIndentChangedAfterMove, this,"},
    {"components/qt/TOzRuler.h", "TOzRuler::OnLeftChangedAfterMove", "writer/MainForm.cpp", "connect(m_ruler, &TOzRuler::OnLeftChangedAfterMove, this,"},
    {"components/qt/TOzRuler.h", "TOzRuler::OnMoveStart", "writer/MainForm.cpp", "connect(m_ruler, &TOzRuler::OnMoveStart, this,"},
    {"components/qt/TOzRuler.h", "TOzRuler::OnMoveStop", "writer/MainForm.cpp", "connect(m_ruler, &TOzRuler::OnMoveStop, this,"},
    {"components/qt/TOzRuler.h", "TOzRuler::OnRightChangedAfterMove", "writer/MainForm.cpp", "connect(m_ruler, &TOzRuler::OnRightChangedAfterMove, this,"},
    {"components/qt/TOzSpinButton.h", "TOzSpinButton::OnDownClick", "components/qt/TOzSpinEdit.cpp", "connect(m_button, &TOzSpinButton::OnDownClick, this,"},
    {"components/qt/TOzSpinButton.h", "TOzSpinButton::OnUpClick", "components/qt/TOzSpinEdit.cpp", "connect(m_button, &TOzSpinButton::OnUpClick, this,"},
    {"components/qt/TOzSpinEdit.h", "TOzSpinEdit::OnBtnClick", "writer/MainFormCharacter.cpp", "connect(size, &TOzSpinEdit::OnBtnClick, this,"},
    {"components/qt/TOzSpinEdit.h", "TOzSpinEdit::OnChange", "writer/dialogs/tables/TFtabelle.cpp", "ConnectGuarded(Ebordo, &TOzSpinEdit::OnChange,"},
    {"components/qt/TOzSpinEdit.h", "TOzSpinEdit::OnReturn", "writer/MainFormCharacter.cpp", "connect(size, &TOzSpinEdit::OnReturn, this,"},
    {"convert/qt/TXBKListHtmlToTx.h", "TXBKListHtmlToTx::columnClicked", nullptr, "optional: the list sorts itself on a column click; the export dialog adds nothing to it"},
    {"convert/qt/TXBKListHtmlToTx.h", "TXBKListHtmlToTx::reloaded", nullptr, "optional: the export dialog refills the list itself and reads it right after"},
    {"editor/qt/TMyMediaPlayer.h", "TMyMediaPlayer::LateError", "editor/qt/TMyyMultimedia.cpp", "connect(m_player, &TMyMediaPlayer::LateError, this,"},
    {"editor/qt/TMyMediaPlayer.h", "TMyMediaPlayer::MouseUp", "editor/qt/TMyyMultimedia.cpp", "connect(m_player, &TMyMediaPlayer::MouseUp, this,"},
    {"editor/qt/TMyyVisual.h", "TMyyVisual::DragRequested", "editor/qt/TXBKboxDrag.cpp", "connect(view, &TMyyVisual::DragRequested, this,"},
    {"editor/qt/TNoBgPaintPanel.h", "TNoBgPaintPanel::OnMyClick", nullptr, "optional: an event of the panel no frame assigns; a click reaches the frame without it"},
    {"editor/qt/TNoBgPaintPanel.h", "TNoBgPaintPanel::OnPaint", nullptr, "optional: an event of the panel no frame assigns; the panel paints itself"},
    {"editor/qt/TWOzSplit.h", "TWOzSplit::OnBeginSplit", "editor/qt/TXBKFrameTree.cpp", "connect(split, &TWOzSplit::OnBeginSplit, this,"},
    {"editor/qt/TWOzSplit.h", "TWOzSplit::OnEndSplit", "editor/qt/TXBKFramePanel.cpp", "connect(m_topBar, &TWOzSplit::OnEndSplit, this,"},
    {"editor/qt/TWOzSplit.h", "TWOzSplit::OnEndingSplit", nullptr, "optional: an event of the bar no frame needs; the bar sizes its target itself"},
    {"editor/qt/TWOzSplit.h", "TWOzSplit::OnMoveSplit", nullptr, "optional: an event of the bar no frame needs; the bar draws its own line"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnAddStyle", "writer/MainFormSelection.cpp", "connect(m_editor, &TXBKCustomFrameSet::OnAddStyle, this,"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnClickFrame", "writer/dialogs/pages/TFpropCorn.cpp", "connect(InsiemeCorniciFrame, &TXBKCustomFrameSet::OnClickFrame, this,"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnDoLink", "writer/MainFormLinks.cpp", "connect(m_editor, &TXBKCustomFrameSet::OnDoLink, this,"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnDropFile", "writer/MainForm.cpp", "connect(m_editor, &TXBKCustomFrameSet::OnDropFile, this,"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnEditStart", "writer/MainFormLinks.cpp", "connect(m_editor, &TXBKCustomFrameSet::OnEditStart, this,"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnEditStop", nullptr, "optional: the writer's handler of a control's edit stop does nothing"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnFrameSetChanged", "writer/MainFormSelection.cpp", "connect(m_editor, &TXBKCustomFrameSet::OnFrameSetChanged, this,"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnGetHint", "writer/dialogs/links/TWrapperPanel.cpp", "connect(m_editor, &TXBKCustomFrameSet::OnGetHint, this,"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnImageFromClip", "writer/MainFormLinks.cpp", "connect(m_editor, &TXBKCustomFrameSet::OnImageFromClip, this,"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnPageChanged", "writer/MainFormLinks.cpp", "connect(m_editor, &TXBKCustomFrameSet::OnPageChanged, this,"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnProperties", "writer/MainFormObjects.cpp", "connect(m_editor, &TXBKCustomFrameSet::OnProperties, this,"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnRulerPosChanged", "writer/MainFormSelection.cpp", "connect(m_editor, &TXBKCustomFrameSet::OnRulerPosChanged, this,"},
    {"editor/qt/TXBKCustomFrameSet.h", "TXBKCustomFrameSet::OnSelectionChange", "writer/MainFormSelection.cpp", "connect(m_editor, &TXBKCustomFrameSet::OnSelectionChange, this,"},
    {"editor/qt/TXBKpage.h", "TXBKpage::clicked", nullptr, "optional: the page view's plain click notice; its frames-only click goes to the frame set itself"},
    {"editor/qt/TXBKstyleView.h", "TXBKstyleView::OnStyleChange", nullptr, "optional: no style dialog assigns it; the preview shows the style it was given"},
    {"editor/spell/qt/TOzSpellerDialog.h", "TOzSpellerDialog::waitingForUser", nullptr, "optional: tells a watcher the dialog waits for the user; it waits the same without one"},
    {"model/qt/TXBKListView.h", "TXBKListView::OnAfterDel", nullptr, "optional: the forms that let a list delete act in their delete question; nothing follows the deletion"},
    {"model/qt/TXBKListView.h", "TXBKListView::OnClick", "writer/dialogs/search/TFricerca.cpp", "for (auto signal : {&TXBKListView::OnClick, &TXBKListView::OnKeyUp})"},
    {"model/qt/TXBKListView.h", "TXBKListView::OnColumnClick", nullptr, "optional: the list sorts itself on a column click; no form adds to it"},
    {"model/qt/TXBKListView.h", "TXBKListView::OnEditStart", "writer/dialogs/images/TFalbum.cpp", "connect(XBKListViewImg, &TXBKListView::OnEditStart, this,"},
    {"model/qt/TXBKListView.h", "TXBKListView::OnEditStop", "writer/dialogs/images/TFalbum.cpp", "connect(XBKListViewImg, &TXBKListView::OnEditStop, this,"},
    {"model/qt/TXBKListView.h", "TXBKListView::OnKeyUp", "writer/dialogs/search/TFcerca.cpp", "for (auto signal : {&TXBKListView::OnClick, &TXBKListView::OnKeyUp})"},
    {"model/qt/TXBKListView.h", "TXBKListView::OnReload", "writer/dialogs/images/TFimmagini.cpp", "ConnectGuarded(XBKListViewImg, &TXBKListView::OnReload,"},
    {"model/qt/TXBKorderedTree.h", "TXBKorderedTree::ObjectsDropped", "writer/dialogs/printing/TFprint.cpp", "connect(XBKorderedTree1, &TXBKorderedTree::ObjectsDropped, this,"},
    {"model/qt/TXBKorderedTree.h", "TXBKorderedTree::OnAfterDel", "writer/dialogs/printing/TFprint.cpp", "connect(XBKorderedTree1, &TXBKorderedTree::OnAfterDel, this,"},
    {"model/qt/TXBKorderedTree.h", "TXBKorderedTree::OnRenameItem", nullptr, "optional: the object takes the new name itself; no form follows a rename in the tree"},
    {"model/qt/XBKpictureDisplay.h", "TXBKpictureDisplay::DoubleClicked", "writer/dialogs/images/TFPropImm.cpp", "ConnectGuarded(PreviewLow, &TAImageDisplay::DoubleClicked,"},
    {"writer/dialogs/base/FileBrowser.h", "FileBrowser::PreviewChanged", "writer/dialogs/images/TFimmagini.cpp", "ConnectGuarded(BrowserAI, &FileBrowser::PreviewChanged,"},
    {"writer/dialogs/base/FileBrowser.h", "FileBrowser::PreviewLoading", "writer/dialogs/pages/TFNewHyp.cpp", "connect(browser, &FileBrowser::PreviewLoading, this,"},
    {"writer/dialogs/base/PageBrowser.h", "PageBrowser::PageChosen", "writer/dialogs/pages/TFpropTesto.cpp", "connect(Pages, &PageBrowser::PageChosen, this,"},
    {"writer/dialogs/base/RadioGroup.h", "RadioGroup::Clicked", "writer/dialogs/tables/TFtabelle.cpp", "ConnectGuarded(RGsfondo, &RadioGroup::Clicked,"},
    {"writer/dialogs/exchange/ExportFolderPane.h", "ExportFolderPane::folderChanged", "writer/dialogs/exchange/TFexp.cpp", "connect(Browser, &ExportFolderPane::folderChanged, this,"},
    {"writer/dialogs/links/TFloatListBox.h", "TFloatListBox::Chosen", "writer/dialogs/links/TWrapperPanel.cpp", "connect(popup, &TFloatListBox::Chosen, this,"},
    {"writer/dialogs/links/TFloatListBox.h", "TFloatListBox::Closed", "writer/dialogs/links/TWrapperPanel.cpp", "connect(popup, &TFloatListBox::Closed, this,"},
    {"writer/dialogs/options/TFopzProg.h", "ExtListView::DeleteReleased", "writer/dialogs/options/TFopzProg.cpp", "ConnectGuarded(m_list, &ExtListView::DeleteReleased,"},
    {"writer/dialogs/pages/SlideList.h", "SlideList::PagesDropped", "writer/dialogs/pages/TFslides.cpp", "connect(ListView1, &SlideList::PagesDropped, this,"},
    {"writer/dialogs/search/FileFinder.h", "FileFinder::Finished", "writer/dialogs/search/TFTrovaFile.cpp", "connect(m_finder, &FileFinder::Finished, this,"},
    {"writer/dialogs/search/FileFinder.h", "FileFinder::Found", "writer/dialogs/search/TFTrovaFile.cpp", "connect(m_finder, &FileFinder::Found, m_list,"},
};
// clang-format on

fs::path sourceRoot() { return fs::path(KQ_FIXTURES).parent_path().parent_path().parent_path(); }

// The folders whose headers are scanned, relative to the source root. Hooks declared under tests
// need no row because that folder is not listed. A new product folder must be added here before
// its hooks are looked at, and a listed folder that does not exist makes the directory iterator
// throw, which fails the test.
constexpr const char* kProductFolders[] = {"model", "editor", "components", "convert", "writer", "reader", "platform",
                                           "printing"};

// Reads a whole file into memory. A file that cannot be opened gives an empty string instead of an
// error; the callers then find no classes and no piece in it, and the failure is reported by
// checkRows with the file's name.
std::string readFile(const fs::path& path)
{
    // Binary mode keeps the bytes as they are on disk. Some pieces span lines and hold a line
    // feed, and they are matched byte for byte, so line ends translated on reading would make the
    // result depend on the platform.
    std::ifstream in(path, std::ios::binary);
    // The two iterators run from the current position to the end of the stream, so blanks and line
    // breaks are kept, which formatted reading with the shift operator would skip.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What counts as part of a C++ identifier. The cast is needed because isalnum is undefined for
// negative values, and a plain char holding a non-ASCII byte can be negative. A colon is no word
// character, so a qualified name such as A::B reads as two words, which the functions below rely
// on.
bool isWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
// Line breaks count as space here, so skipSpace runs across lines and a declaration broken over
// two lines is read like one on a single line.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Gives the first position at or after i that holds no space, or the length of the text when only
// space is left. The result can therefore be one past the last character, and callers test it
// against the size before they index with it.
std::size_t skipSpace(std::string_view t, std::size_t i)
{
    // The bound is tested before the character is read; the other order would read past the end of
    // a view.
    while (i < t.size() && isSpace(t[i]))
        ++i;
    // A start beyond the end comes back unchanged, since the loop is not entered.
    return i;
}

// Comments and literals blanked, lengths kept, so that positions agree with
// the file and nothing inside them counts as code.
std::string codeOnly(std::string_view t)
{
    // A copy of the same length, changed in place. Since characters are overwritten and not
    // removed, a position found in the result can be used in the original text and the other way
    // round; setsOwnHook and ownSetting depend on this.
    std::string out(t);
    // One pass decides at each position whether a comment or a literal starts there, and the
    // branch then consumes it whole. This is why a double slash inside a string is not taken for a
    // comment, and a quote inside a comment does not open a string.
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The blanking stops at the line feed and leaves it in place, because functionMembers
        // looks for the start of a line and setsOwnHook for a brace at the start of one.
        if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            // The search starts two characters on, past the opening pair, so that the star of the
            // opening is not taken as the star of the closing: a slash, a star and a slash in a
            // row open a comment and do not end it.
            const std::size_t end = out.find("*/", i + 2);
            // A comment that is not closed runs to the end of the text. Otherwise the stop is just
            // past the closing pair, so the end marks are blanked as well.
            const std::size_t stop = end == std::string::npos ? out.size() : end + 2;
            // Line feeds inside the comment are kept for the same reason as above: the text keeps
            // its lines as well as its length.
            for (; i < stop; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            // The loop left i on the first character after the comment, and the outer loop is
            // about to add one. Without this step back that character would be passed over, and a
            // quote standing directly behind a comment would not be seen to open its literal.
            --i;
        } else if (out[i] == '"' || (out[i] == '\'' && !(i > 0 && isWord(out[i - 1])))) {
            // An apostrophe right after a word character does not come here: in 1'000'000 it
            // separates digits, and taking it for a quote would blank the code behind it. The
            // quote marks themselves stay in the result; just what lies between them is blanked.
            const char quote = out[i];
            // A line feed also ends the literal, so an unpaired quote blanks no more than the rest
            // of its line. At a closing quote the loop leaves i on it and the outer loop steps
            // past, so the closing mark is not read as the opening of another literal.
            for (++i; i < out.size() && out[i] != quote && out[i] != '\n'; ++i) {
                // A backslash and the character after it are blanked as a pair. In a string
                // holding a, backslash, quote, b, the escaped quote is overwritten before the loop
                // condition can look at it, so the literal runs on to its real end.
                if (out[i] == '\\' && i + 1 < out.size())
                    out[i++] = ' ';
                // Blanks an ordinary character, or the second half of the escape whose backslash
                // was blanked just before.
                out[i] = ' ';
            }
        }
    }
    return out;
}

// The position of the bracket closing the one at `open`, npos when none.
std::size_t closing(std::string_view t, std::size_t open, char in, char out)
{
    // The text at open must be the opening bracket itself, which brings the depth to 1. For
    // (a(b)c) with open at 0 the depth goes 1, 2 at the inner bracket, 1 at its end and 0 at
    // position 6, which is returned. From any other start the count could fall below zero and miss
    // the end.
    int depth = 0;
    // Only the given pair is counted, so other kinds of brackets in between have no effect. The
    // callers pass blanked code, so a bracket inside a string or a comment does not upset the
    // count.
    for (std::size_t i = open; i < t.size(); ++i) {
        if (t[i] == in)
            ++depth;
        else if (t[i] == out && --depth == 0)
            return i;
    }
    // The end of the text was reached with a bracket still open. The callers drop the declaration
    // or class in that case, and they test for this value before adding to it, since npos plus one
    // is zero.
    return std::string_view::npos;
}

// Tells whether the word stands at i as a whole word and not as part of a longer name: m_model is
// refused inside m_modeless and inside xm_model. The position may equal the length of the text,
// which gives false for a non-empty word, but must not go beyond it, as substr throws there.
bool wordAt(std::string_view t, std::size_t i, std::string_view word)
{
    // The neighbours are looked at just where they exist, so a word at the very start or end of
    // the text counts as whole.
    return t.substr(i, word.size()) == word && (i == 0 || !isWord(t[i - 1]))
        && (i + word.size() >= t.size() || !isWord(t[i + word.size()]));
}

// Finds the next whole-word occurrence. In "subclass class" a search for class first hits position
// 3 inside subclass, is refused by wordAt, and goes on to position 9. To walk through the
// occurrences, callers pass the last result plus one.
std::size_t findWord(std::string_view t, std::string_view word, std::size_t from = 0)
{
    // After a refused hit the search moves on by one character and not by the word's length, so no
    // overlapping occurrence is passed over.
    for (std::size_t at = t.find(word, from); at != std::string_view::npos; at = t.find(word, at + 1))
        if (wordAt(t, at, word))
            return at;
    return std::string_view::npos;
}

// Reads backwards from end, which is exclusive: for B::C and end 4 the result is C. It is empty
// when the character before end is a space or a sign, so callers step back over trailing space
// first.
std::string wordBefore(std::string_view t, std::size_t end)
{
    // The start moves left until it meets a character that is no word character or the start of
    // the text; an unmoved start gives an empty string.
    std::size_t start = end;
    while (start > 0 && isWord(t[start - 1]))
        --start;
    return std::string(t.substr(start, end - start));
}

// A class or struct body: its name, braces and direct bases.
struct ClassScope {
    // The bare word after the keyword, without a namespace. Classes are matched by this name
    // throughout the check, so classes of one name in different namespaces are treated as one.
    std::string name;
    // The position of the opening brace. It also serves as the way outwards: asking scopeAt for
    // this position gives the class around this one, since a brace does not lie inside its own
    // body.
    std::size_t open = 0;
    // The position of the matching closing brace. A body is kept only when one is found, so it
    // lies after the opening brace in the scopes that classScopes returns.
    std::size_t close = 0;
    // Last words only, in the order written: from "public A, protected B::C<D>" this holds A and
    // C. The further ancestors are reached through BaseMap.
    std::vector<std::string> bases;
};

// Finds class bodies by reading text, not by parsing C++. The input must be blanked by codeOnly
// first, or the word class in a comment would count. Nested classes come out as separate entries,
// and an enum class is recorded like any other body.
std::vector<ClassScope> classScopes(std::string_view code)
{
    std::vector<ClassScope> out;
    // One pass per keyword, so the result lists the class bodies before the struct bodies and not
    // in file order. Code that uses the list must not rely on its order; scopeAt compares brace
    // positions instead.
    for (std::string_view key : {"class", "struct"}) {
        // The search resumes one character after the keyword and not after the closing brace, so
        // classes nested in a body are found too.
        for (std::size_t at = findWord(code, key); at != std::string_view::npos; at = findWord(code, key, at + 1)) {
            // The word right behind the keyword is taken as the name.
            std::size_t i = skipSpace(code, at + key.size());
            const std::size_t nameStart = i;
            while (i < code.size() && isWord(code[i]))
                ++i;
            // An unnamed struct has no word here and is left out. Its members then count as
            // members of the named class around it, because scopeAt finds no nearer body.
            if (i == nameStart)
                continue;
            // "template <class T>" names no class.
            if (const std::size_t next = skipSpace(code, i); next < code.size() && std::string_view(">,=").find(code[next]) != std::string_view::npos)
                continue;
            // Filled step by step, and added to the result just when the closing brace is found.
            ClassScope scope;
            scope.name = std::string(code.substr(nameStart, i - nameStart));
            // The first of these four signs decides what was found. A brace means a body. A
            // semicolon means a forward declaration such as class QWidget; and a round bracket
            // means that the keyword was used in a parameter or a function's return type.
            const std::size_t open = code.find_first_of("{;()", i);
            if (open == std::string_view::npos || code[open] != '{')
                continue;
            // The text between the name and the brace, for instance " final : public Base ". Words
            // such as final have no effect, because reading starts behind the colon.
            const std::string_view head = code.substr(i, open - i);
            if (const std::size_t colon = head.find(':'); colon != std::string_view::npos) {
                // Everything behind the first colon is the list of bases, still with access words,
                // namespaces and template arguments.
                std::string_view list = head.substr(colon + 1);
                // "public A, protected B::C<D>": the last word before each comma.
                std::size_t depth = 0, from = 0;
                // The loop runs one step past the last character, so that the last base, which has
                // no comma behind it, is handled like the others. For " public Base<int>,
                // protected Host " the comma yields Base and the end of the list yields Host.
                for (std::size_t k = 0; k <= list.size(); ++k) {
                    // Angle brackets are counted so that the comma in Map<int, Item> does not
                    // split one base into two.
                    if (k < list.size() && list[k] == '<')
                        ++depth;
                    else if (k < list.size() && list[k] == '>')
                        --depth;
                    else if ((k == list.size() || list[k] == ',') && depth == 0) {
                        // One base as written, from behind the last comma up to this one.
                        std::string_view base = list.substr(from, k - from);
                        // Template arguments are cut off before the name is read. With them left
                        // on, the last character would be an angle bracket and wordBefore would
                        // return nothing.
                        if (const std::size_t angle = base.find('<'); angle != std::string_view::npos)
                            base = base.substr(0, angle);
                        std::size_t end = base.size();
                        // The list usually ends with a space or a line break before the brace, and
                        // wordBefore needs its end directly behind the word.
                        while (end > 0 && isSpace(base[end - 1]))
                            --end;
                        // Being the last word, it leaves out public, virtual and any namespace in
                        // front of the name.
                        const std::string word = wordBefore(base, end);
                        if (!word.empty())
                            scope.bases.push_back(word);
                        // The next base starts behind the comma, also when this one gave no name.
                        from = k + 1;
                    }
                }
            }
            // Both braces are stored as positions in the blanked code, which are valid in the
            // original text as well.
            scope.open = open;
            scope.close = closing(code, open, '{', '}');
            // A body without its closing brace is dropped, since nothing could be said to lie
            // inside it.
            if (scope.close != std::string_view::npos)
                out.push_back(std::move(scope));
        }
    }
    return out;
}

// The innermost class body holding a position; nullptr at namespace level.
const ClassScope* scopeAt(const std::vector<ClassScope>& scopes, std::size_t at)
{
    // Stays nullptr when no body holds the position. The returned pointer refers into the given
    // vector, so it is valid only while that vector stays unchanged.
    const ClassScope* best = nullptr;
    // Bodies nest, so among those that hold the position the one that opens last is the innermost.
    // With an outer body from 10 to 100 and an inner one from 30 to 60, position 40 gives the
    // inner one. Position 30, the inner brace itself, gives the outer one because the comparison
    // is strict; scanHooks climbs outwards this way.
    for (const ClassScope& s : scopes)
        if (s.open < at && at < s.close && (!best || s.open > best->open))
            best = &s;
    return best;
}

// One product source file, read once.
struct Source {
    // The file as it is on disk. Pieces are searched here, because some contain string literals,
    // and includes are read here, because their paths are quoted; both are blanked in the code.
    std::string text;
    // The same text after codeOnly, with equal length. Class bodies, declarations and names are
    // read from this one, so that words in comments and strings do not count.
    std::string code;
    // The bodies found in the code, with positions that fit both texts.
    std::vector<ClassScope> scopes;
};

// Loads files on demand and keeps them for the length of one scan. The check of one row may look
// into the setter and a number of its headers, and the same files come up in many rows, so reading
// and parsing them each time would be repeated work.
class Sources {
public:
    // The reference stays valid while further files are loaded, because a std::map does not move
    // its entries when it grows. setsOwnHook depends on it: it holds a view of the setter's code
    // while declarationIn loads headers. A container that moves its elements would leave such
    // views dangling.
    const Source& operator[](const std::string& relative)
    {
        // One call both looks up the path and makes an empty entry for a new one; fresh tells
        // which of the two happened.
        auto [it, fresh] = m_files.try_emplace(relative);
        if (fresh) {
            // The order of the three steps matters: the code is made from the text and the scopes
            // from the code. A file that could not be read is kept as an empty entry and is not
            // tried again.
            it->second.text = readFile(sourceRoot() / relative);
            it->second.code = codeOnly(it->second.text);
            it->second.scopes = classScopes(it->second.code);
        }
        return it->second;
    }

private:
    // Keyed by the path relative to the source root. Two spellings of one path would be two
    // entries, both with the same content.
    std::map<std::string, Source> m_files;
};

// Lists the files with one extension, given with its dot as in ".h", below the product folders and
// their subfolders. The order is that of the directory iterator, which is not specified; the
// results are collected in sets and maps, so the check does not depend on it, apart from which of
// two equal keys is met first.
std::vector<std::string> productFiles(std::string_view extension)
{
    std::vector<std::string> out;
    // Used both as the start of the walk and as the base for the relative paths, so that a file
    // below it comes out as writer/MainForm.h, the form used in the tables. generic_string gives
    // forward slashes on Windows too.
    const fs::path root = sourceRoot();
    for (const char* dir : kProductFolders)
        for (const auto& entry : fs::recursive_directory_iterator(root / dir))
            if (entry.is_regular_file() && entry.path().extension() == extension)
                out.push_back(entry.path().lexically_relative(root).generic_string());
    return out;
}

// class -> direct bases, over every product header.
using BaseMap = std::map<std::string, std::set<std::string>>;

// Walks up through the direct bases, depth first. A class counts as derived from itself. With D
// listed under C and C under B, a question for D and B goes from D to C to B and answers true at
// the third call.
bool derivesFrom(const BaseMap& bases, const std::string& cls, const std::string& base, int depth = 0)
{
    // Tested before the lookup, so that a class equal to the base is accepted even when no product
    // header declares it, as with a base from a library.
    if (cls == base)
        return true;
    const auto it = bases.find(cls);
    // A class without an entry has no known bases and ends this branch. The depth limit ends a
    // circle: names are stored without their namespace, so a class x::Item derived from y::Item
    // would make Item its own base and the recursion would not end by itself.
    if (it == bases.end() || depth > 20)
        return false;
    // With several bases, one that leads to the wanted class is enough; the others are then not
    // looked at.
    for (const std::string& b : it->second)
        if (derivesFrom(bases, b, base, depth + 1))
            return true;
    return false;
}

// A hook: where it is declared, the class that holds it and its name.
struct Hook {
    // Relative path, the first half of the key that joins a scanned hook to its row.
    std::string header;
    // A plain member name for a hook, and Class::signal for a signal; scanHooks and scanSignals
    // fill it differently.
    std::string name;
    // The class holding it, then the classes that one is nested in.
    std::vector<std::string> owners;
    // The owners are left out of the order, so a std::set holds one hook for each pair of header
    // and name. When two classes in one header have a hook of the same name, the second insert is
    // ignored, one row covers both, and the owners kept are those of the first.
    bool operator<(const Hook& o) const { return std::tie(header, name) < std::tie(o.header, o.name); }
};

// `using Name = std::function<...>;` anywhere in the product headers.
std::set<std::string> functionAliases(Sources& sources, const std::vector<std::string>& headers)
{
    // Names are gathered from the whole list of headers before any member is looked for, because a
    // header may use an alias that another one declares. They are stored bare, so an alias inside
    // a class is recognised by its last word.
    std::set<std::string> out;
    for (const std::string& header : headers) {
        const std::string& t = sources[header].code;
        // Other uses of the word also stop here, such as using namespace or a using declaration
        // for a base constructor. They fall out further down because no equals sign follows the
        // first word.
        for (std::size_t at = findWord(t, "using"); at != std::string::npos; at = findWord(t, "using", at + 1)) {
            // Five is the length of the word using; the name starts at the next visible character.
            std::size_t i = skipSpace(t, at + 5);
            const std::size_t name = i;
            while (i < t.size() && isWord(t[i]))
                ++i;
            // The next visible character after the name, which has to be the equals sign.
            const std::size_t eq = skipSpace(t, i);
            // Fourteen is the length of std::function< with its bracket. The type must come
            // directly behind the equals sign, so an alias for a vector of functions is not taken.
            if (i > name && eq < t.size() && t[eq] == '=' && t.compare(skipSpace(t, eq + 1), 14, "std::function<") == 0)
                out.insert(t.substr(name, i - name));
        }
    }
    return out;
}

// The member named right after a type ending at `end`: "Type name;", "= ...",
// "{...}"; empty when what follows is no member.
std::string memberAfter(std::string_view t, std::size_t end, std::size_t& at)
{
    // Works on the text behind a type, whether that type was spelled out or an alias. The three
    // steps are the name, the next visible sign, and the test that this sign can follow a member's
    // name.
    const std::size_t name = skipSpace(t, end);
    std::size_t after = name;
    while (after < t.size() && isWord(t[after]))
        ++after;
    // No word follows the type when it is a reference, a pointer, a template argument or the
    // return type in a cast, for instance std::function<void()>& or std::function<void()>>. None
    // of these declares a member by value.
    if (after == name)
        return {};
    // The sign behind the name tells a member from other declarations. A round bracket means a
    // function that returns the type, and a comma or a closing bracket means a parameter; these
    // give an empty result.
    const std::size_t next = skipSpace(t, after);
    if (next >= t.size() || (t[next] != ';' && t[next] != '=' && t[next] != '{'))
        return {};
    // The position is written just on success, so callers must look at the returned name before
    // they use it. It is the position of the name and not of the type, and serves to find the
    // class around it.
    at = name;
    return std::string(t.substr(name, after - name));
}

// Members of a std::function type, spelled out or through an alias.
void functionMembers(std::string_view t, const std::set<std::string>& aliases,
                     std::vector<std::pair<std::string, std::size_t>>& out)
{
    // The opening bracket belongs to the search text, so its position can be worked out from the
    // hit when the end of the type is looked for.
    constexpr std::string_view kOpen = "std::function<";
    // The search goes on one character after the last hit, so a function type inside the arguments
    // of another is tried as well. It is normally followed by a bracket, a comma or a reference
    // sign, and memberAfter then returns nothing.
    for (std::size_t at = t.find(kOpen); at != std::string_view::npos; at = t.find(kOpen, at + 1)) {
        // The start is the position of the angle bracket, the last character of the search text,
        // as closing needs to begin on the opening bracket. For
        // std::function<std::vector<int>(int)> the inner pair raises the depth to 2 and back, and
        // the last bracket ends the type.
        const std::size_t end = closing(t, at + kOpen.size() - 1, '<', '>');
        if (end == std::string_view::npos)
            continue;
        // Filled by memberAfter. The name goes first into id, and the position is used only when
        // id is not empty.
        std::size_t name = 0;
        if (std::string id = memberAfter(t, end + 1, name); !id.empty())
            out.emplace_back(std::move(id), name);
    }
    // An alias does not show that it is a function type, so each known name is searched in its own
    // pass. Its hits are appended behind the spelled-out members, which makes the order of the
    // list differ from that of the file.
    for (const std::string& alias : aliases) {
        for (std::size_t at = findWord(t, alias); at != std::string_view::npos; at = findWord(t, alias, at + 1)) {
            // Only a declaration that starts its line (after qualifiers):
            // parameters and the alias itself are no members.
            std::size_t start = at;
            // Steps back over a qualified name, so that in a declaration with Host::Picker as its
            // type the start is the H of Host and not the P of Picker.
            while (start > 0 && (isWord(t[start - 1]) || t[start - 1] == ':'))
                --start;
            // Goes back over the indentation; what stands before it has to be a line break or the
            // start of the text. In "void Set(Picker p = {});" the step ends at once on the round
            // bracket, so p is not taken for a member, although the equals sign behind it would
            // satisfy memberAfter. The line that declares the alias drops out in the same way, on
            // the word using.
            std::size_t line = start;
            while (line > 0 && (t[line - 1] == ' ' || t[line - 1] == '\t'))
                --line;
            std::string_view lead = t.substr(line, start - line);
            if (line > 0 && t[line - 1] != '\n')
                continue;
            for (std::string_view word : {"static ", "mutable ", "inline "})
                if (lead.starts_with(word))
                    lead.remove_prefix(word.size());
            if (!lead.empty() && lead.find_first_not_of(" \t") != std::string_view::npos)
                continue;
            std::size_t name = 0;
            // The type ends where the alias ends, so memberAfter is given that position. For
            // "Picker pick;" it reads pick and accepts the semicolon.
            if (std::string id = memberAfter(t, at + alias.size(), name); !id.empty())
                out.emplace_back(std::move(id), name);
        }
    }
}

// `virtual R Name(...) [const] [noexcept] { [return x;] }`: a default that does nothing.
void emptyVirtuals(std::string_view t, std::vector<std::pair<std::string, std::size_t>>& out)
{
    // Appends to the same list that functionMembers fills, as name and position. The plain search
    // is narrowed to whole words by the test that follows.
    for (std::size_t at = t.find("virtual"); at != std::string_view::npos; at = t.find("virtual", at + 1)) {
        if (!wordAt(t, at, "virtual"))
            continue;
        // The first round bracket behind the keyword is taken as the start of the parameters, so
        // what lies in between is the return type and the name.
        const std::size_t open = t.find('(', at);
        if (open == std::string_view::npos)
            continue;
        // Seven is the length of the word virtual. For "virtual bool CanPaste(" the head is " bool
        // CanPaste".
        const std::string_view head = t.substr(at + 7, open - at - 7);
        // A semicolon or a brace in the head means that the bracket belongs to something else.
        // This happens with a virtual base, where the class body opens between the keyword and the
        // first round bracket.
        if (head.find_first_of(";{}") != std::string_view::npos)
            continue;
        // Space between the name and the bracket is passed over, and then the name is read
        // backwards. All these positions count from the start of the head and not of the file.
        std::size_t nameEnd = head.size();
        while (nameEnd > 0 && isSpace(head[nameEnd - 1]))
            --nameEnd;
        std::size_t nameStart = nameEnd;
        while (nameStart > 0 && isWord(head[nameStart - 1]))
            --nameStart;
        // A destructor is no hook, even with an empty body, and is recognised by the tilde before
        // its name. A head that ends in a sign, such as an operator, gives no name at all.
        if (nameStart == nameEnd || (nameStart > 0 && head[nameStart - 1] == '~'))
            continue;
        // Found by counting, because a parameter may have round brackets of its own, as in a
        // function type or a default value.
        const std::size_t close = closing(t, open, '(', ')');
        if (close == std::string_view::npos)
            continue;
        // From here on the words behind the parameters are read, to see whether a body follows in
        // the header.
        std::size_t i = skipSpace(t, close + 1);
        // Each word is accepted at most once and in this order. Anything else, such as override,
        // stays in place and fails the test for the brace, so a method that overrides a hook is
        // not listed as a new one.
        for (std::string_view word : {"const", "noexcept"})
            if (wordAt(t, i, word))
                i = skipSpace(t, i + word.size());
        // A semicolon here means that the body is elsewhere, and an equals sign usually a pure
        // virtual. Neither is an empty default: a pure virtual has to be overridden before an
        // object can be made, so the compiler watches over it.
        if (i >= t.size() || t[i] != '{')
            continue;
        // The first visible character in the body. For an empty body this is already the closing
        // brace.
        i = skipSpace(t, i + 1);
        // A body that just returns something also counts as doing nothing, whatever the returned
        // expression is: both "return false;" and "return m_value;" pass.
        if (wordAt(t, i, "return")) {
            // The statement has to end with a semicolon before any brace. A brace met first, as in
            // a lambda or a braced value, leaves the method out.
            const std::size_t semi = t.find_first_of(";{}", i);
            if (semi == std::string_view::npos || t[semi] != ';')
                continue;
            // Moves past the one statement that is allowed, to the place where the body has to
            // end.
            i = skipSpace(t, semi + 1);
        }
        // The body must close right here. A second statement, or a first one other than a return,
        // leaves another character at this place, and the method then counts as one with behaviour
        // of its own. The stored position is moved from the head back to the file by adding the
        // start of the head.
        if (i < t.size() && t[i] == '}')
            out.emplace_back(std::string(head.substr(nameStart, nameEnd - nameStart)), at + 7 + nameStart);
    }
}

// Signals declared under `signals:` in every product header.
std::set<Hook> scanSignals(Sources& sources, const std::vector<std::string>& headers)
{
    // The set drops overloads: two signals of one name in one class give the same header and name,
    // and one row covers both.
    std::set<Hook> out;
    for (const std::string& header : headers) {
        const Source& s = sources[header];
        const std::string& t = s.code;
        // Works on blanked code, so the word in a comment is not met. A class may have several
        // such sections, and each is read in its own turn.
        for (std::size_t at = findWord(t, "signals"); at != std::string::npos; at = findWord(t, "signals", at + 1)) {
            // Seven is the length of signals. Without a colon behind it the word is a variable or
            // a parameter and not a section label.
            if (t.compare(skipSpace(t, at + 7), 1, ":") != 0)
                continue;
            // The innermost class around the label owns the signals. A label outside a class body
            // is passed over, since a signal's name needs its class.
            const ClassScope* cls = scopeAt(s.scopes, at);
            if (!cls)
                continue;
            // Up to the next access label or the class's end.
            std::size_t end = cls->close;
            // Begins behind the label's colon and takes the nearest of the three words. A label
            // such as public slots starts with one of them and so ends the section too. A hit
            // beyond the class does not matter, since the smaller position wins.
            for (std::string_view label : {"public", "protected", "private"})
                if (const std::size_t l = findWord(t, label, at + 8); l != std::string::npos)
                    end = std::min(end, l);
            // In a section that just declares functions, an opening round bracket starts a
            // parameter list, and the word before it is the signal's name.
            for (std::size_t p = t.find('(', at); p != std::string::npos && p < end; p = t.find('(', p + 1)) {
                // Space between the name and the bracket is stepped over, because wordBefore must
                // start directly behind the word.
                std::size_t e = p;
                while (e > 0 && isSpace(t[e - 1]))
                    --e;
                // The return type and anything else in front of the name is left out, so "void
                // OnMoveStart(int x)" gives OnMoveStart.
                const std::string name = wordBefore(t, e);
                // Stored with the class in front, to fit the names in kSignals. The single owner
                // is the class itself, and connectsOwnSignal later reads it with front().
                if (!name.empty())
                    out.insert({header, cls->name + "::" + name, {cls->name}});
                // Jumps to the end of the parameters, so that brackets inside them, as in a
                // parameter of type std::function<void(int)>, are not read as further signals.
                p = closing(t, p, '(', ')');
                // Has to leave the loop before its step runs: npos plus one is zero, and the
                // search would start again at the top of the file and might not end.
                if (p == std::string::npos)
                    break;
            }
        }
    }
    return out;
}

// Every hook of the product headers with the class that holds it.
std::set<Hook> scanHooks(Sources& sources, const std::vector<std::string>& headers)
{
    // Both kinds of hook end up in one set, and checkRows does not tell them apart. A hook's kind
    // shows just in how its setting is recognised later.
    std::set<Hook> hooks;
    // Needs a full pass over the headers before the loop below, for an alias may be used in a
    // header that comes earlier in the list than the one declaring it.
    const std::set<std::string> aliases = functionAliases(sources, headers);
    for (const std::string& header : headers) {
        const Source& s = sources[header];
        // Collects the std::function members and the empty virtual methods of this header, each
        // with the position of its name.
        std::vector<std::pair<std::string, std::size_t>> names;
        functionMembers(s.code, aliases, names);
        emptyVirtuals(s.code, names);
        // Taken by reference, not const, because the name is moved out into the hook.
        for (auto& [name, at] : names) {
            // Listed from the inside outwards. A member of a struct Host nested in a class Form
            // gets Host and then Form, so setsOwnHook also accepts a setting that names Form. The
            // list stays empty for a variable outside any class.
            std::vector<std::string> owners;
            // Each step asks for the body around the opening brace of the current one. That brace
            // lies outside its own body, so the step goes outwards and ends at nullptr.
            for (const ClassScope* owner = scopeAt(s.scopes, at); owner; owner = scopeAt(s.scopes, owner->open))
                owners.push_back(owner->name);
            // If the header already gave a hook of this name, the set keeps the earlier one with
            // its owners. The std::function members come before the empty virtual methods in the
            // list.
            hooks.insert({header, std::move(name), std::move(owners)});
        }
    }
    return hooks;
}

// The statement declaring `name` nearest before `end` (the whole text when
// npos), empty when there is none.
std::string_view declarationOf(std::string_view code, std::string_view name, std::size_t end)
{
    // Overwritten by each declaration that passes, so the last one before the limit remains. This
    // is what makes the nearest one win: several functions in a file may each declare a variable
    // called host, and the one above the setting is wanted.
    std::string_view found;
    // Turns npos into the length of the text, so a header is searched to its end.
    const std::size_t limit = std::min(end, code.size());
    for (std::size_t at = findWord(code, name); at != std::string_view::npos && at < limit;
         at = findWord(code, name, at + 1)) {
        // What follows the name has to be a sign that can follow a declared name. A dot, an arrow
        // or an operator means that the variable is being used here.
        const std::size_t next = skipSpace(code, at + name.size());
        if (next >= code.size() || std::string_view(";=({,)[").find(code[next]) == std::string_view::npos)
            continue;
        // Goes back over space and the signs for references and pointers, so that "TMenu* menu"
        // and "const Host &host" both arrive at the last character of the type.
        std::size_t before = at;
        while (before > 0 && (isSpace(code[before - 1]) || code[before - 1] == '&' || code[before - 1] == '*'))
            --before;
        // A type ends in a word character or a closing angle bracket. In "x = name;" or
        // "call(name)" the character before is an equals sign or a round bracket, and the
        // occurrence is refused as a use.
        if (before == 0 || !(isWord(code[before - 1]) || code[before - 1] == '>'))
            continue;
        // In "return name;" the word before the name looks just like a type, so the keywords that
        // can stand there are sorted out by name.
        const std::string type = wordBefore(code, before);
        if (type == "return" || type == "delete" || type == "throw" || type == "case" || type == "else")
            continue;
        // From the statement's start to its end.
        std::size_t from = code.find_last_of(";{}", at);
        // The statement starts behind the last semicolon or brace before the name, or at the top
        // of the text.
        from = from == std::string_view::npos ? 0 : from + 1;
        // The end is the next semicolon. For a parameter this reaches into the function's body, as
        // far as its first semicolon, so the result can hold more than the declaration.
        std::size_t to = code.find(';', at);
        to = to == std::string_view::npos ? code.size() : to;
        // The whole statement is kept and not just the type in front of the name. With "auto host
        // = std::make_unique<Host>();" the class stands on the right, and setsOwnHook can still
        // read it there.
        found = code.substr(from, to - from);
    }
    // A view into the given code, which here belongs to Sources, so it remains valid as long as
    // the scan does.
    return found;
}

// The local headers a file includes, its own first.
std::vector<std::string> localIncludes(const std::string& file, std::string_view text)
{
    // The order is the order of search: declarationIn stops at the first header that declares the
    // name, and a member is most likely declared in the header that belongs to the source file.
    std::vector<std::string> out;
    // Cuts the four characters of .cpp, so writer/MainForm.cpp gives writer/MainForm.h. Whether
    // that file exists is left to the caller, as a file with only a main function has none.
    if (file.ends_with(".cpp"))
        out.push_back(file.substr(0, file.size() - 4) + ".h");
    // Must be given the original text and not the blanked code: the path is in quotes, and
    // codeOnly would have turned it into spaces. Includes in angle brackets do not match and are
    // left out.
    for (std::size_t at = text.find("#include \""); at != std::string_view::npos;
         at = text.find("#include \"", at + 1)) {
        // Ten is the length of the search text with its quote. The path between the quotes is
        // taken as relative to the source root.
        const std::size_t start = at + 10;
        const std::size_t end = text.find('"', start);
        if (end != std::string_view::npos)
            out.emplace_back(text.substr(start, end - start));
    }
    return out;
}

// The statement declaring a variable or member, in the setter or in the
// local headers it includes; empty when none is found.
std::string_view declarationIn(Sources& sources, const std::string& setter, std::string_view name, std::size_t at)
{
    // The search goes from near to far: first this file above the setting, then the headers it
    // includes directly. Headers included by those headers are not followed.
    const Source& s = sources[setter];
    // The position limits the search, so that a variable of the same name declared further down is
    // not taken for this one.
    if (std::string_view found = declarationOf(s.code, name, at); !found.empty())
        return found;
    // A header is searched as a whole, because no position in it relates to the setting. The test
    // for existence comes first, as the derived header name and an include path from outside the
    // tree may lead to no file.
    for (const std::string& header : localIncludes(setter, s.text))
        if (fs::exists(sourceRoot() / header))
            if (std::string_view found = declarationOf(sources[header].code, name, std::string_view::npos);
                !found.empty())
                return found;
    return {};
}

// Whether the setting at `at` in `setter` is made on an object of the
// hook's own class (or of a class it is nested in): the piece names the
// class, sets the hook through a variable declared as one, lies in the code
// of the class or of one derived from it (an override), or is an argument
// of a list or constructor call of the class.
bool setsOwnHook(Sources& sources, const BaseMap& bases, const Hook& hook, const std::string& setter,
                 std::size_t at, std::string_view piece)
{
    // Without an owner there is no class to compare with, so a hook declared outside any class
    // does not pass here and its row needs the optional form.
    if (hook.owners.empty())
        return false;
    // The text names the class, one it is nested in, or one derived from it.
    const auto names = [&](std::string_view text) {
        // Reads the text word by word and compares whole words, so a class called Host is not
        // recognised inside PrintHost. Signs and spaces are stepped over one at a time.
        for (std::size_t i = 0; i < text.size();) {
            // The second half guards against starting in the middle of a word; it holds as long as
            // i moves in the two ways shown here.
            if (!isWord(text[i]) || (i > 0 && isWord(text[i - 1]))) {
                ++i;
                continue;
            }
            // Finds the end of the word so that the next round can go on behind it.
            std::size_t end = i;
            while (end < text.size() && isWord(text[end]))
                ++end;
            const std::string word(text.substr(i, end - i));
            // Any owner will do, the class itself or one it is nested in. A word that names a
            // derived class counts as well, because a hook inherited from a base is part of the
            // derived object.
            for (const std::string& owner : hook.owners)
                if (word == owner || (bases.contains(word) && derivesFrom(bases, word, owner)))
                    return true;
            i = end;
        }
        return false;
    };
    // Asks whether a class body belongs to an owner or to a class derived from one. This
    // recognises an override, where the piece itself names neither class.
    const auto derives = [&](const ClassScope& cls) {
        for (const std::string& owner : hook.owners) {
            if (derivesFrom(bases, cls.name, owner))
                return true;
            // A class declared in a .cpp file is not in the map, which is built from headers. Its
            // direct bases are known from its own scope, so the search goes on from there: a local
            // painter class derived from a header's class is accepted in this way.
            for (const std::string& base : cls.bases)
                if (derivesFrom(bases, base, owner))
                    return true;
        }
        return false;
    };
    // Loaded or taken from the store; the views below point into it and stay valid while
    // declarationIn loads more files.
    const Source& s = sources[setter];
    const std::string_view code = s.code;
    // The piece as it stands in the blanked code, so a class name within a string or a comment of
    // the piece does not count.
    const std::string_view pieceCode = code.substr(at, piece.size());
    // The simplest evidence comes first: a piece that names the class needs no search for a
    // declaration. The later rules are for pieces that do not.
    if (names(pieceCode))
        return true;
    // Set through a variable: `x.hook = ...`, `x->SetHook(...)`.
    for (std::string_view op : {".", "->"}) {
        // Looks at each dot, and then at each arrow, for one that leads to the hook. For
        // "host.busy = [this]" the dot is at 4, the member behind it is busy and the word before
        // it is host.
        for (std::size_t p = pieceCode.find(op); p != std::string_view::npos; p = pieceCode.find(op, p + 1)) {
            // Three forms count: the hook's own name, or a method that starts with Set or with
            // Register. The rest of such a method's name is not compared with the hook, so the
            // class of the object carries the proof.
            const std::size_t member = skipSpace(pieceCode, p + op.size());
            if (!wordAt(pieceCode, member, hook.name) && pieceCode.compare(member, 3, "Set") != 0
                && pieceCode.compare(member, 8, "Register") != 0)
                continue;
            // Empty when a call or an index stands before the sign, as in "Page().busy". Such a
            // piece, like one that goes through this, says nothing about a declared variable and
            // is left to the rules below.
            const std::string receiver = wordBefore(pieceCode, p);
            if (receiver.empty() || receiver == "this")
                continue;
            // The first receiver with a known declaration decides for good, yes or no, and the
            // later rules are not tried. Two rows share the piece "host.setModified = [this] {
            // SetModified(true); };" in writer/MainFormAlbum.cpp, one for TFalbum.h and one for
            // TFeditImg.h; the nearest declaration of host above each place tells them apart.
            if (const std::string_view declaration = declarationIn(sources, setter, receiver, at); !declaration.empty())
                return names(declaration);
        }
    }
    // The code of the class itself or of one derived from it.
    if (const ClassScope* cls = scopeAt(s.scopes, at); cls && derives(*cls))
        return true;
    // Code of a method defined outside its class lies in no class body. It is recognised by the
    // last Owner:: before the piece and by the first brace at the start of a line behind it: if
    // that brace comes after the piece, the function has not yet ended. This includes a
    // constructor's list of initialisers.
    for (const std::string& owner : hook.owners)
        if (const std::size_t own = code.rfind(owner + "::", at);
            own != std::string_view::npos && wordAt(code, own, owner) && code.find("\n}", own) > at)
            return true;
    // An argument of "Owner {", "Owner(", "make_unique<Owner>(" or of a
    // member declared as one: every bracket open at the piece's end.
    int depth = 0;
    // Walks backwards from the end of the piece to the start of the file and stops at brackets
    // that are still open there. Starting at the end and not at the beginning includes brackets
    // the piece opens itself, as in "m_link(".
    for (std::size_t i = at + piece.size(); i-- > 0;) {
        // Round, curly and square brackets share one counter, which is enough because they are
        // properly nested in code that compiles.
        const char c = code[i];
        if (c == ')' || c == '}' || c == ']')
            ++depth;
        else if ((c == '(' || c == '{' || c == '[') && depth-- == 0) {
            // The test above has just taken the counter to -1, so it is set back for the next
            // bracket further out. For "[this] { FileSave(); }," the count read from the right is
            // 1, 2, 1, 0, 1, 0, so the piece's own brackets cancel out and the next opening
            // bracket to the left is the list that holds it.
            depth = 0;
            // The head is the text between the previous separator and the bracket. The search
            // starts one character before the bracket, which would otherwise be found itself; at
            // position 0 there is nothing before it and the start stays at 0.
            std::size_t from = code.find_last_of(";{}(,", i == 0 ? 0 : i - 1);
            from = from == std::string_view::npos ? 0 : from + 1;
            // For "std::make_unique<Host>(" this is the whole call name with the class in it, and
            // for "Host {" just the class. When one bracket follows another directly the head is
            // empty and the walk goes on outwards.
            const std::string_view head = code.substr(from, i - from);
            if (names(head))
                return true;
            // Prepares for reading the last word of the head when a space stands between it and
            // the bracket.
            std::size_t end = head.size();
            while (end > 0 && isSpace(head[end - 1]))
                --end;
            // Here the word may be a member or variable that is being initialised, such as
            // m_commands in "m_commands({".
            const std::string word = wordBefore(head, end);
            // Asks for a declaration only when the word stands alone in the head, so that the last
            // part of a longer expression is not mistaken for the object. A declaration that names
            // the class proves that the arguments go to it.
            if (!word.empty() && head.substr(0, end - word.size()).find_first_not_of(" \t\n") == std::string_view::npos)
                if (const std::string_view declaration = declarationIn(sources, setter, word, at);
                    !declaration.empty() && names(declaration))
                    return true;
        }
    }
    // None of the rules placed the setting on the hook's class. ownSetting then tries the next
    // place where the same text occurs.
    return false;
}

// A connection names the signal as `&Class::signal`, of its own class or
// of a class derived from it.
bool connectsOwnSignal(Sources& sources, const BaseMap& bases, const Hook& hook, const std::string& setter,
                       std::size_t at, std::string_view piece)
{
    // The full code is needed first, because the characters before the piece are examined too: a
    // piece that starts with connect also matches inside disconnect.
    const std::string_view whole = sources[setter].code;
    // The piece of a disconnection is no connection.
    if (at >= 3 && whole.substr(at - 3, 3) == "dis")
        return false;
    // From the blanked code, so a signal named in a comment or a string within the piece does not
    // count. The word connect is not asked for; a loop over a list of signals, as in the row for
    // TXBKListView::OnKeyUp, is accepted because it names the signal.
    const std::string_view code = whole.substr(at, piece.size());
    // The part behind the double colon. For TOzRuler::OnMoveStart the colons are at 8, and the
    // text from 10 on is OnMoveStart.
    const std::string signal = hook.name.substr(hook.name.find("::") + 2);
    // Each ampersand may start the address of a method. In a list of two signals the first may be
    // the wrong one, so the search goes on to the second.
    for (std::size_t p = code.find('&'); p != std::string_view::npos; p = code.find('&', p + 1)) {
        // A capture such as [&] has no word here; the inner loop is then not entered and both
        // names stay empty.
        std::size_t i = skipSpace(code, p + 1);
        std::string last;
        std::string before;
        // "&kq::Class::signal": the last two words.
        while (i < code.size() && isWord(code[i])) {
            // Reads one part of the qualified name. For &kq::Class::signal the pair before and
            // last becomes empty and kq, then kq and Class, then Class and signal.
            const std::size_t start = i;
            while (i < code.size() && isWord(code[i]))
                ++i;
            before = last;
            last = std::string(code.substr(start, i - start));
            // Without a double colon the name has ended, and last is then the signal or some other
            // method.
            if (code.compare(i, 2, "::") != 0)
                break;
            // Steps over the two colons to the next part.
            i += 2;
        }
        // Both parts have to fit: the last word is the signal, and the word before it is the owner
        // or a class derived from it. The row for TXBKpictureDisplay::DoubleClicked names
        // TAImageDisplay in its piece, so it passes through the derived class. An address without
        // a class in front is refused.
        if (last == signal && !before.empty() && derivesFrom(bases, before, hook.owners.front()))
            return true;
    }
    return false;
}

using SettingCheck = bool (*)(Sources&, const BaseMap&, const Hook&, const std::string&, std::size_t,
                              std::string_view);

// The first place where the piece sets the hook on its own class; npos when
// the piece is there but never so, or is not in the code at all (found false).
std::size_t ownSetting(Sources& sources, const BaseMap& bases, const Hook& hook, const std::string& setter,
                       std::string_view piece, SettingCheck check, bool& found)
{
    // The setter is loaded on first use. If it cannot be read, its text is empty, no place is
    // found, and found stays false.
    const Source& source = sources[setter];
    // The search runs in the original text, because pieces may contain string literals that the
    // code has blanked.
    const std::string& text = source.text;
    // Set before the loop so that an old value in the caller's variable cannot pass for a result.
    // Together with the returned position it separates three cases: not there, there but on
    // another class, and there as wanted.
    found = false;
    // A short piece may occur several times in one file for different dialogs, so each place is
    // tried until one passes the check.
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        // A piece in a comment is not there.
        if (source.code[at] != text[at])
            continue;
        // Reached when the first character of the piece is the same in the code, which means it
        // was not blanked as part of a comment or a string. Since that one character decides, a
        // piece has to start with a visible one; a leading space looks the same blanked or not.
        found = true;
        // The check is setsOwnHook or connectsOwnSignal, chosen by the test. The first place that
        // passes ends the search.
        if (check(sources, bases, hook, setter, at, piece))
            return at;
    }
    // Reached both when the piece does not occur and when no place passed the check; the caller
    // reads found to choose between two messages.
    return std::string::npos;
}

// What one test needs to know about the product. Each test builds its own, so the tests share no
// state and can run alone or in any order, at the price of reading the headers again.
struct Scan {
    // Changes while it is read, since it loads files on demand. For this reason the scan is passed
    // by plain reference and not as const.
    Sources sources;
    // Filled before the constructor's body runs, which then goes through the list.
    std::vector<std::string> headers = productFiles(".h");
    // Built from headers only. Classes declared in .cpp files are handled through their own scope
    // in setsOwnHook.
    BaseMap bases;
    // Must finish before a row is checked, because derivesFrom gives a wrong no for a class whose
    // header has not been entered yet.
    Scan()
    {
        // This also loads the headers into the store, so the scan for hooks or signals that
        // follows reads nothing from disk. Classes with the same bare name share one entry, and
        // their bases are joined in it.
        for (const std::string& header : headers)
            for (const ClassScope& s : sources[header].scopes)
                bases[s.name].insert(s.bases.begin(), s.bases.end());
    }
};

// Rows without a setter need a reason; a setter that is a test, lacks the
// piece or sets the hook on another class's object fails.
template <class Row>
void checkRows(Scan& scan, const std::set<Hook>& found, const Row* begin, const Row* end, SettingCheck check,
               const char* what)
{
    // The index by header and name makes the comparison possible in both directions: from the scan
    // to the rows and from the rows to the scan. The pointers refer to the static tables and
    // outlive the map.
    std::map<std::pair<std::string, std::string>, const Row*> rows;
    // emplace keeps the first row of a pair and reports the second as not inserted, which is the
    // failure. The test goes on with the first one.
    for (const Row* row = begin; row != end; ++row)
        EXPECT_TRUE(rows.emplace(std::pair<std::string, std::string>(row->header, row->name), row).second)
            << "two rows for " << row->header << " " << row->name;

    // The scanned hooks under the same kind of key, kept with their owners, which the rows do not
    // contain.
    std::map<std::pair<std::string, std::string>, Hook> hooks;
    // First direction: a hook found in a header must have a row. This catches a newly added hook
    // that nobody has listed.
    for (const Hook& hook : found) {
        hooks.emplace(std::pair(hook.header, hook.name), hook);
        // Expectations are used here rather than assertions, so one run lists the failures
        // together and does not stop at the first.
        EXPECT_TRUE(rows.contains({hook.header, hook.name}))
            << what << " without a row: " << hook.header << " " << hook.name;
    }

    // Second direction: each row must belong to an existing hook, and its claim about the setter
    // must hold.
    for (const auto& [key, row] : rows) {
        const auto hook = hooks.find(key);
        // Fails when a hook was renamed, removed or moved to another header while its row stayed.
        // The test goes on after this, so the iterator must not be read until it has been compared
        // with the end again below.
        EXPECT_NE(hook, hooks.end()) << "stale row: " << row->header << " " << row->name;
        // A null piece becomes an empty string, since a std::string must not be made from a null
        // pointer. It then fails one of the tests below with a readable message.
        const std::string piece = row->piece ? row->piece : "";
        if (!row->setter) {
            // The prefix has to be written out, so an empty cell cannot pass for a decision. What
            // follows the prefix is for the reader and is not examined.
            EXPECT_TRUE(piece.starts_with("optional: ") || piece.starts_with("reported: "))
                << row->header << " " << row->name << ": an unset " << what << " needs its reason";
            // A row without a setter has no file to search, so the remaining tests do not apply to
            // it.
            continue;
        }
        const std::string setter = row->setter;
        // A setting made by a test proves nothing about the program, where the hook would still be
        // empty.
        EXPECT_FALSE(setter.starts_with("tests/")) << row->name << " is set only by a test";
        EXPECT_FALSE(piece.empty()) << row->name;
        // Repeats the failed conditions to leave the row: an empty piece would be found
        // everywhere, and a stale row has no hook whose owners could be read. The failures have
        // been reported already.
        if (setter.starts_with("tests/") || piece.empty() || hook == hooks.end())
            continue;
        // Filled by ownSetting through its last parameter.
        bool present = false;
        // The check passed in decides what counts as a setting. Everything else is the same for
        // hooks and signals, which is why both tests share this function.
        const std::size_t at = ownSetting(scan.sources, scan.bases, hook->second, setter, piece, check, present);
        // The first of two separate messages: here the text itself is not in the setter's code,
        // usually after the line was rewritten, and the row has to follow it.
        EXPECT_TRUE(present) << row->header << " " << row->name << ": \"" << piece << "\" is not in " << setter;
        // Tested only for a piece that is present, so one mistake does not give two messages. It
        // fails when the text is there but belongs to another class, and names the class that was
        // expected.
        EXPECT_TRUE(!present || at != std::string::npos)
            << row->header << " " << row->name << ": \"" << piece << "\" in " << setter
            << " is no setting of it on a " << (hook->second.owners.empty() ? "class" : hook->second.owners.front());
    }
}

TEST(HookCheck, EveryHookIsSetByTheProgramOrMarkedOptional)
{
    // Reads and parses the product headers; the setters are loaded later, as the rows ask for
    // them.
    Scan scan;
    const auto found = scanHooks(scan.sources, scan.headers);
    // A floor well below the real number, there to notice a scanner that finds almost nothing. It
    // is an assertion, so the test ends here with the source root in the message instead of
    // reporting row after row as stale.
    ASSERT_GT(found.size(), 100u) << sourceRoot();
    // setsOwnHook is passed as a function pointer, and the last argument is just the word used in
    // the messages.
    checkRows(scan, found, std::begin(kHooks), std::end(kHooks), setsOwnHook, "hook");
}

// A signal is connected where the piece names it as `&Class::signal`, of its
// own class or a class derived from it.
TEST(HookCheck, EverySignalForTheHostIsConnectedByTheProgramOrMarkedOptional)
{
    // A fresh scan, independent of the one in the test above.
    Scan scan;
    const auto found = scanSignals(scan.sources, scan.headers);
    // The same guard as for hooks, with a lower floor because there are fewer signals than hooks.
    ASSERT_GT(found.size(), 20u) << sourceRoot();
    // Differs from the hook test in the table, the check and the word in the messages; the
    // comparison in both directions is the same.
    checkRows(scan, found, std::begin(kSignals), std::end(kSignals), connectsOwnSignal, "signal");
}

// The scanner itself, on small texts: what it must find and what it must not.
TEST(HookCheck, TheScannerFindsAliasAndPrivateMembersAndTheirClasses)
{
    // The sample holds one case for each rule: an alias member, a spelled-out one, a parameter
    // with a default value that must not count, a member in a comment that codeOnly has to blank,
    // a private member with braces, and a base with template arguments. The alias declaration
    // itself must not count either.
    const std::string header = codeOnly(R"(
using Picker = std::function<int(int)>;
struct Host {
    Picker pick;
    std::function<void()> m_done;
    void Set(Picker p = {});
    // Picker commented;
};
class Other : public Base<int>, protected Host {
    Picker m_chooser{};
};
)");
    std::vector<std::pair<std::string, std::size_t>> names;
    // The alias is given by hand, so this checks the search for members without depending on
    // functionAliases.
    functionMembers(header, {"Picker"}, names);
    // A set, because the spelled-out member is found before the alias members and the order of the
    // hits is not part of what is tested.
    std::set<std::string> got;
    // Has to live as long as the pointers that scopeAt returns into it.
    const auto scopes = classScopes(header);
    for (const auto& [name, at] : names) {
        // The position of the name leads to its class, the same step that scanHooks takes for the
        // real headers.
        const ClassScope* owner = scopeAt(scopes, at);
        got.insert((owner ? owner->name : "") + "::" + name);
    }
    // An exact comparison, so it fails for a member that was passed over as well as for one too
    // many, such as p from Set or the name in the comment.
    EXPECT_EQ(got, (std::set<std::string> {"Host::pick", "Host::m_done", "Other::m_chooser"}));
    // An assertion, because the next lines read the first two entries and must not do so in a
    // shorter list.
    ASSERT_EQ(scopes.size(), 2u);
    // Looked up by name, so the test does not depend on classScopes listing class bodies before
    // struct bodies.
    const ClassScope& other = scopes[0].name == "Other" ? scopes[0] : scopes[1];
    // The order is the written one. Base appears without its template argument and Host without
    // its access word, which are the forms derivesFrom looks up.
    EXPECT_EQ(other.bases, (std::vector<std::string> {"Base", "Host"}));
}

} // namespace
