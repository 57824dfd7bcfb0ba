#pragma once
// The editor and viewer component: shows one page of its document at a time
// in a frame, keeps the history of visited pages, runs the slide show and is
// the one channel through which the page machinery tells the application
// what happened (its signals). Links travel as posted messages, so the
// control that was clicked is off the stack when the page changes.

#include "editor/TextSearch.h"
#include "editor/qt/FrameSetEvents.h"
#include "editor/qt/PageViewBudget.h"
#include "editor/qt/TPosListEl.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKundoIndiciList.h"
#include "editor/qt/UndoTargets.h"
#include "model/TXBKset.h"

#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kq {

class DocumentStyles;
class QtTextMeasurer;
class FrameSetPrinter;
class Launcher;
class TXBKbox;
class TXBKoggetto;
class TXBKParaAttributes;
class TXBKTextAttributes;
class TXBKpage;
class TXBKtesto;
class TOzSpellChecker;
class WindowMessageEvent;

// Private messages of the frame set.
inline constexpr int kMsgFrameSetIgnored = 0xAE65;
inline constexpr int kMsgRulerPosChanged = 0xAE67;
inline constexpr int kMsgGoToPage = 0xAE6A;
inline constexpr int kMsgDoLink = 0xAE6F;
// A page's slide delay counts in seconds unless a viewer sets its own unit.
inline constexpr int kDefaultSlideUnitMs = 1000;

// The popup menus the views of a page take by the kind of thing clicked.
enum class FramePopup : std::uint8_t {
    Spell, SpecialLink, GenLink, Inactive, Button, Multimedia, Input, Din, FormStart,
    Comment, Java, Image, MapZone, Table, TableChild, Floating, FrameChild, Frame,
};
inline constexpr std::size_t kFramePopupCount = 18;

// The target of a posted link: a stable reference, never an address. A
// registered object is named by kind and index in its document; a page's
// own object (a link of the page text) by its local reference, resolved
// through the source's page.
struct LinkTarget {
    std::int32_t ref = -1;
    bool local = false;
    const void* document = nullptr; // compared only, never followed
    std::uint64_t generation = 0;
};

class TXBKCustomFrameSet : public QFrame,
                           public FrameSetEvents,
                           public TXBKset::FrameSetPages,
                           public UndoFrameSet {
    Q_OBJECT
public:
    explicit TXBKCustomFrameSet(QWidget* parent = nullptr);
    ~TXBKCustomFrameSet() override;

    // --- properties
    TXBKset* LinkedXBKset() const override { return m_document; }
    void SetLinkedXBKset(TXBKset* document);
    bool ReadOnly() const { return m_readOnly; }
    virtual void SetReadOnly(bool value);
    bool Animated() const { return m_animated; }
    virtual void SetAnimated(bool value);
    bool ShowNested() const { return m_showNested; }
    void SetShowNested(bool value);
    bool ShowFramesOnly() const { return m_framesOnly; }
    virtual void SetShowFramesOnly(bool value);
    bool SaveOnExit() const { return m_saveOnExit; }
    virtual void SetSaveOnExit(bool value);
    bool ShowBoundaries() const { return m_showBoundaries; }
    // A read-only frame set draws no boundary for borderless boxes.
    bool FrameSetReadOnly() const override { return m_readOnly; }
    void SetShowBoundaries(bool value);
    int MainPageNumber() const override { return m_mainPage; }
    void SetMainPageNumber(int n) override;
    bool AutoJump() const { return m_autoJump; }
    void SetAutoJump(bool value);
    int LineStep() const { return m_lineStep; }
    void SetLineStep(int value);
    int BarWidth() const { return m_barWidth; }
    virtual void SetBarWidth(int value);
    const std::string& HintMoveToCreate() const { return m_hintMoveToCreate; }
    void SetHintMoveToCreate(std::string hint) { m_hintMoveToCreate = std::move(hint); }
    QMenu* Popup(FramePopup which) const { return m_popups[std::size_t(which)]; }
    void SetPopup(FramePopup which, QMenu* menu);
    // Whether the view that takes the menu pops it up itself; the others
    // are shown by the context-menu event of the control under the mouse.
    static bool PopupShownByViews(FramePopup which);
    // The text box's drop menu: move, copy, cancel.
    QMenu* FramePopupMenu() const { return m_framePopup; }

    bool ActivePreview = false;
    bool AnchorPreview = false;
    TextSearchOptions SearchOptions;
    bool AutoSpellCheck = false;
    bool AutoEngQuote = false;
    bool Wrapper = false;
    bool TypographicQuotes() const override { return AutoEngQuote; }
    // The boxes' cursor pictures: the window's table, shared so that a
    // change of set reaches every box; the fixed ones until one is given.
    const ScreenCursors* Cursors() const override;
    void SetScreenCursors(std::shared_ptr<const ScreenCursors> cursors) { m_cursors = std::move(cursors); }
    bool KeepHistory = false;
    bool NoHistory = false;
    bool SlideJumpPending = false;
    bool ClearSpellMarksFlag = false;
    // The main window's editor: freeing its page views empties the
    // document's undo list; previews and printing never do.
    bool MainEditor = false;

    // --- state
    bool Modified() const { return m_modified; }
    // Never in the reader: nothing it shows counts as changed.
    void SetModified() override;
    // A host that just loaded the set's text counts it as unchanged.
    void ClearModified() { m_modified = false; }
    bool IsShowingTmpFrameSet() const { return m_showingTmp; }
    virtual void SetShowingTmpFrameSet(bool value);
    bool BrowseMode() const { return m_browseMode; }
    void SetBrowseMode(bool value);
    bool Switching() const { return m_switching; }
    const std::vector<std::int32_t>& History() const { return m_history; }
    TXBKundoIndiciList& Controls() { return m_controls; }
    QWidget* ActiveControl() const override { return m_activeControl; }

    // --- undo (UndoFrameSet)
    std::int32_t UndoIndex() override;
    UndoIndexRegistry& PageRegistry() override { return m_controls; }
    void RelayoutFrameBoxes() override;
    QWidget* ScrollBox() const { return m_scrollBox; }
    TXBKFrame* RootFrame() const { return m_root; }
    TXBKFrame* ClickedFrame() const { return m_clickedFrame; }
    // Times the move to the shown page's next slide, when it names one and
    // the set is read-only with ActivePreview on.
    void StartSlideShow();
    bool SlideTimerActive() const { return m_slideTimer.isActive(); }
    int SlideInterval() const { return m_slideTimer.interval(); }
    // While set, slide timer ticks do nothing (the guided demo's pause).
    static void SetSlidePause(bool paused);
    static bool SlidePaused();
    // Milliseconds per second of a page's slide delay (the viewer's speed).
    int SlideUnit() const { return m_slideUnit; }
    void SetSlideUnit(int ms) { m_slideUnit = ms; }

    // --- showing pages
    void Clear();
    TXBKoggetto* CurrentPageObject() const;
    int GoCoverPage();
    int GoSummaryPage();
    int GoLastVisited();
    int GoBack();
    bool GoToAnchor(std::int32_t n);
    const std::vector<TXBKpage*>& PageViews();
    // The budget of page views of the outermost frame set: the sets nested
    // in floating frames share it at every depth.
    PageViewBudget& ViewBudget();
    bool HasNestedFrames() const { return false; }
    bool SelectFrameByName(const std::string& name);
    bool ShowInNamedFrame(const std::string& name, TXBKoggetto* obj, std::int32_t anchor, int mode);
    bool ShowInPageFrame(TXBKpage* pageView, TXBKoggetto* obj, std::int32_t anchor, int mode);
    bool ShowObjectInFrame(TXBKFrame* frame, TXBKoggetto* obj, std::int32_t anchor, int mode);
    // The frame of that name (case-insensitive) in panel's layout or in the
    // sets nested in its pages; panel is a frame set or a frame.
    static TXBKFrame* FindFrameByName(QWidget* panel, const std::string& name);

    // --- frame layouts (TXBKCustomFrameSetFrames.cpp)
    // The page's frame map, nullptr without one.
    TXBKoggetto* PageFrameMap(const TXBKoggetto* page) const;
    // Writes the layout into the current page's frame map (made when
    // missing, freed when the layout has no splits any more); its index or -1.
    std::int32_t SaveLayoutToFrameMap();
    // Builds the layout of a frame map and shows its pages; false (and a
    // box) for a map without content. Throws FrameLayoutError, nothing built.
    bool BuildFromFrameMap(TXBKoggetto* map);
    // The layout in the stream form; nothing for a single frame.
    std::vector<std::uint8_t> SaveFramesToStream(int mode);
    // Reads a layout in the stream form without pages (clearMode 1 also
    // forgets the page numbers); a bad one is refused with a box and the
    // shown layout stays.
    void LoadFramesFromStream(std::span<const std::uint8_t> stream, int clearMode);
    std::unique_ptr<TXBKoggetto> NewFrameMapObject();
    void ReplaceFramePage(std::int32_t oldPage, std::int32_t newPage);
    // Every leaf of the frame's subtree shows the page its record names.
    void ShowLeafPages(TXBKFrame* frame);

    // --- events raised by the views (FrameSetEvents)
    void SelectionChanged(QWidget* control) override;
    void DoEditStart(QWidget* control) override;
    void DoEditStop(QWidget* control) override;
    void DoRulerPosChanged(QWidget* control) override;
    void SetScrollBox(QWidget* control) override;
    bool ClearSpellMarks() const override { return ClearSpellMarksFlag; }
    bool WrapperMode() const override { return Wrapper; }
    void DoDropFile(const QStringList& files, QWidget* box) override;
    void DoImageFromClip(QWidget* control, TXBKoggetto*& obj) override;
    void DoProperties(TXBKoggetto* obj);
    void DoAddStyle() override;
    std::string DoGetHint(TXBKoggetto* obj);
    void ClickFrame(TXBKFrame* frame);
    void FrameChanged(TXBKFrame* frame);

    // --- link messages
    // Queues the link; the page changes when the message is handled.
    void PostLink(QObject* source, TXBKoggetto* obj) override;
    void PostGoToPage(std::int32_t n);
    // Prints the page shown through the page printer handed in (nothing
    // without one); the document and its history stay as they are.
    virtual void PrintPage(bool withDialog);

    // --- spelling (TXBKCustomFrameSetSpell.cpp); the checker is the
    // application's and outlives the set. Every command does nothing unless
    // it is set and open.
    TOzSpellChecker* LinkedSpellChecker() const override { return m_spellChecker; }
    void SetLinkedSpellChecker(TOzSpellChecker* checker) { m_spellChecker = checker; }
    void RecheckSpelling();
    void SpellCheckFromCaret();
    void SpellCheckPage(TXBKbox* box, int startParagraph, int startOffset) override;
    void SpellCheckDocument();

    // --- editing commands (TXBKCustomFrameSetCommands.cpp): what the
    // application's menus and dialogs act on, resolved from the active control.
    TXBKbox* ActiveBox() const;
    TXBKbox* MainBox() const;
    QWidget* FormActiveControl() const;
    void FocusActive() override;
    void TakeFocus() override;
    void DropActiveControl();
    bool SelectAll();
    bool Deselect();
    void CaretToPageStart();
    TXBKParaAttributes* ParaAttributes() const;
    TXBKTextAttributes* TextAttributes() const;
    void Cut();
    void Copy();
    void Paste();
    bool FindInPage(const std::string& text);
    bool FindInMainPage(const std::string& text);
    bool FindNext(const std::string& text);
    // Every match from the end of the selection on replaced at once, none
    // shown on the way; the number replaced.
    std::int32_t ReplaceAllNext(const std::string& text, const std::string& replacement);

    // --- caret path (TXBKCustomFrameSetCaretPath.cpp): where the caret
    // stands, kept across a rebuild of the page.
    void SaveCaretPath(std::vector<TPosListEl>& list) const;
    void RestoreCaretPath(std::vector<TPosListEl>& list);

    // --- printing (TXBKCustomFrameSetPrint.cpp); the printer is the
    // application's and outlives the set.
    FrameSetPrinter* PagePrinter() const { return m_pagePrinter; }
    void SetPagePrinter(FrameSetPrinter* printer) { m_pagePrinter = printer; }

    // --- text box input (TXBKCustomFrameSetInput.cpp)
    bool LinksEnabled() const override { return isEnabled(); }
    QMenu* BoxPopup(BoxPopupKind kind) const override;
    void SetCurrentLinkObject(TXBKoggetto* obj, QWidget* holder) override
    {
        m_currentLinkObject = obj;
        m_currentLinkHolder = holder;
        m_currentLinkHeld = holder != nullptr;
    }
    TXBKoggetto* CurrentLinkObject() const
    {
        return m_currentLinkHeld && !m_currentLinkHolder ? nullptr : m_currentLinkObject;
    }
    // The application's launcher; without one, the desktop's.
    void SetLauncher(std::shared_ptr<Launcher> launcher) { m_launcher = std::move(launcher); }
    Launcher* LinkLauncher() const;

    // What the page views measure and style their text with.
    QtTextMeasurer& Canvas();
    const DocumentStyles* Styles();
    // The page view that shows the main page, nullptr when none.
    TXBKpage* MainPageView() const;

signals:
    void OnSelectionChange(QObject* obj);
    void OnEditStart(QObject* obj);
    void OnEditStop(QObject* obj);
    // The handler sets *aogg to the image object it makes.
    void OnImageFromClip(QObject* obj, kq::TXBKoggetto** aogg);
    void OnDoLink(QObject* source, kq::TXBKoggetto* aogg);
    void OnProperties(kq::TXBKoggetto* obj);
    void OnRulerPosChanged(QObject* box);
    void OnFrameSetChanged(QObject* frame);
    void OnClickFrame(QObject* frame);
    void OnAddStyle();
    void OnPageChanged();
    void OnDropFile(const QStringList& files, QObject* caller);
    // The handler sets *hint.
    void OnGetHint(kq::TXBKoggetto* aogg, std::string* hint);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    mutable std::shared_ptr<const ScreenCursors> m_cursors;
    bool showPage(int n);
    void LeaveFrameLayout();
    void buildSingleFrame(TXBKtesto* page);
    void createRootFrame();
    void removeFrames();
    void stopSlideTimer() { m_slideTimer.stop(); }
    void slideTimerTick();
    void recordHistory();
    void msgGoToPage(int n);
    void msgDoLink(const WindowMessageEvent& message);
    TXBKoggetto* resolveTarget(const LinkTarget& target, QObject* source) const;
    bool pageSlotFree(int n) const;
    void forgetDocument();
    // The frame drawn as the clicked one, the one before drawn as the others.
    void markClickedFrame(TXBKFrame* frame);

    TXBKset* m_document = nullptr;
    int m_freeToken = 0;
    std::uint64_t m_generation = 0;
    bool m_readOnly = false;
    bool m_animated = true;
    bool m_showNested = true;
    // The page shown was laid out from its frame map: only then does leaving
    // it write the frames back (shown in one frame, its map stays as it is).
    bool m_builtFromMap = false;
    // Shows the main page again even when its number did not change.
    bool m_reshow = false;
    bool m_framesOnly = false;
    bool m_saveOnExit = false;
    bool m_showBoundaries = true;
    int m_mainPage = -2;
    bool m_autoJump = true;
    int m_lineStep = 10;
    int m_barWidth = 10;
    std::string m_hintMoveToCreate;
    std::array<QPointer<QMenu>, kFramePopupCount> m_popups;

    TXBKundoIndiciList m_controls;
    std::int32_t m_undoIndex = -1;
    TOzSpellChecker* m_spellChecker = nullptr;
    FrameSetPrinter* m_pagePrinter = nullptr;
    bool m_showingTmp = false;
    bool m_savedReadOnly = false;
    bool m_savedSaveOnExit = false;
    int m_savedMainPage = -1;
    bool m_browseMode = false;
    QPointer<QWidget> m_activeControl;
    QPointer<QWidget> m_scrollBox;
    bool m_modified = false;
    std::vector<std::int32_t> m_history;
    std::vector<TXBKpage*> m_pageViews;
    PageViewBudget m_viewBudget;
    bool m_switching = false;
    QPointer<TXBKFrame> m_clickedFrame;
    TXBKFrame* m_root = nullptr;
    QTimer m_slideTimer;
    int m_slideUnit = kDefaultSlideUnitMs;
    LinkTarget m_nextSlide;
    QMenu* m_framePopup = nullptr;
    std::unique_ptr<QtTextMeasurer> m_canvas;
    std::unique_ptr<DocumentStyles> m_styles;
    TXBKoggetto* m_currentLinkObject = nullptr;
    QPointer<QWidget> m_currentLinkHolder;
    bool m_currentLinkHeld = false;
    mutable std::shared_ptr<Launcher> m_launcher;
};

} // namespace kq

Q_DECLARE_METATYPE(kq::LinkTarget)
