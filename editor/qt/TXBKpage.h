#pragma once
// The scrolling view of one document page in one frame of a frame set. It
// loads the page's working copy into its text box and stores it back, keeps
// the page's anchors, auto-start objects and nested frame sets, walks the
// paragraphs for text search and schedules the background spell check.

#include "editor/TXBKPos.h"
#include "editor/TXBKpar.h"
#include "editor/TextSearch.h"
#include "editor/qt/BoxPage.h"
#include "editor/qt/PageViewBudget.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKundoIndiciList.h"
#include "editor/qt/UndoTargets.h"

#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kq {

class TXBKCustomFrameSet;
class TXBKFrame;
class TXBKoggetto;
class TXBKsfondo;
class TXBKset;
class TXBKtesto;
class TOzSpellThread;
class PageSpellFeed;

class TXBKpage : public QScrollArea, public BoxPage, public UndoPageView {
    Q_OBJECT
public:
    explicit TXBKpage(TXBKCustomFrameSet* set = nullptr, QWidget* parent = nullptr);
    ~TXBKpage() override;

    // --- settings
    virtual void SetReadOnly(bool value);
    virtual void SetAnimated(bool value);
    bool ReadOnly() const { return m_readOnly; }
    bool Animated() const { return m_animated; }
    void SetShowFramesOnly(bool value);
    bool ShowFramesOnly() const { return m_framesOnly; }
    // 0..3: read-only pages hide both bars in modes 0 and 1.
    void SetScrollMode(std::uint8_t mode);
    std::uint8_t ScrollMode() const { return m_scrollMode; }
    TXBKCustomFrameSet* OwnerSet() const;
    void SetOwnerSet(TXBKCustomFrameSet* set);
    TXBKFrame* OwnerFrame() const;
    // The menus of a right click on the page's text and on its tables' cells:
    // those of the frame that shows the page.
    void SetPopupMenus(QMenu* text, QMenu* table);
    QMenu* TablePopupMenu() const override { return m_tablePopup; }

    // --- page text
    // Shows page (a new temporary page for nullptr) and answers the page
    // object used.
    TXBKoggetto* LoadPage(TXBKtesto* page);
    // Shows a page that is no document page (a working copy made for the
    // view); the view keeps it.
    TXBKoggetto* LoadPage(std::unique_ptr<TXBKtesto> temporary);
    // Two-step load driven by the frame: 1 the background, 2 the text.
    void LoadPageStep(int step, TXBKtesto* page);
    void ShowBackground(TXBKtesto* page);
    void SaveText();
    void ForgetText();
    void FreeText();

    TXBKbox* Box() const { return m_box; }
    std::int32_t PageNumber() const { return m_pageNumber; }
    // None once another view of the page stored its own copy in the page's
    // place, which frees the object this view was shown from.
    TXBKtesto* ShownPage() const;
    TXBKtesto* WorkingPage() const override { return m_workingPage; }
    TXBKoggetto* PageObject() const override;
    const TXBKoggetto* StoredPage() const override;
    bool TemporaryPage() const { return m_temporary; }
    bool Modified() const { return m_modified; }
    TXBKsfondo* BackgroundPainter() const { return m_background; }
    TXBKundoIndiciList& Controls() { return m_controls; }
    std::int32_t IndexInSet() const { return m_indexInSet; }

    // --- views of this page
    void AddAutoStartView(QWidget* view);
    void RemoveAutoStartView(QWidget* view);
    void AddAnchorView(QWidget* view);
    void RemoveAnchorView(QWidget* view);
    void AddNestedSet(TXBKCustomFrameSet* set);
    void RemoveNestedSet(TXBKCustomFrameSet* set);
    void RefreshNestedSets();
    TXBKFrame* FindNestedFrame(const std::string& name) const;
    std::vector<TXBKCustomFrameSet*> NestedSets() const;
    void RunAutoObjects();

    // --- anchors
    std::int32_t NextAnchorNumber() const;
    bool HasAnchors() const;
    bool GoToAnchor(std::int32_t n);

    // --- search
    void BeginFind();
    void SetStartPosition(TXBKbox* box, const TXBKPos& start, const TXBKPos& end);
    bool FindText(const std::string& text);
    // Replaces every match the walk meets by `replacement` without showing
    // each one: one step and one layout per paragraph, the caret left as a
    // find that meets nothing more leaves it. The number replaced.
    std::int32_t ReplaceAllText(const std::string& text, const std::string& replacement);

    // --- background spell check (TXBKpageSpell.cpp)
    void RestartSpellTimer(bool recheck) override;
    void RecheckSpelling() { RestartSpellTimer(true); }
    void StartSpellThread(bool recheck);
    void StopSpellTimer() override;
    void StopSpellThread();
    bool SpellTimerPending() const { return m_spellTimer.isActive(); }
    int SpellTimerTag() const { return m_spellTag; }
    bool SpellThreadRunning() const { return m_spellThread != nullptr; }

    // --- undo (UndoPageView)
    std::int32_t UndoIndex() override;
    PageViewRole Role() const override;
    // Print boxes and previews say so; otherwise the set's MainEditor decides.
    void SetRole(PageViewRole role) { m_role = role; }
    UndoIndexRegistry& ControlRegistry() override { return m_controls; }
    void FreeObjectWithView(std::int32_t index) override;
    EmbeddedObject* RestoreObjectView(TXBKbox& box, std::unique_ptr<TXBKoggetto> object,
                                      std::int32_t index) override;

    // --- BoxPage
    QSize ClientSize() const override;
    int PageWidth() const override;
    int HorzRange() const override { return m_horzRange; }
    void SetHorzRange(int range) override;
    int HorzPos() const override;
    void SetHorzPos(int pos) override;
    int VertRange() const override { return m_vertRange; }
    void SetVertRange(int range) override;
    int VertPos() const override;
    void SetVertPos(int pos) override;
    QWidget* View() const override { return m_content; }
    std::int32_t RegisterControl(QWidget* control) override;
    void ClearControl(std::int32_t index) override { m_controls.Clear(index); }
    // A table's view made when the text first names it (ObjectOfControl).
    EmbeddedObject* ObjectOfControl(std::int32_t index) override;
    std::optional<std::size_t> UnmadeTableCells(std::int32_t index) const override;
    // An index for the view of a table of the working page, made when the
    // text names that index: a table nested past what shows never needs one.
    std::int32_t ReserveTableView(TXBKoggetto& table);
    void SetModified() override;
    FrameSetEvents* FrameSet() const override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Another frame of the set shows the same stored page, edited there.
    bool editedInAnotherView(const TXBKCustomFrameSet& set) const;

    friend class PageSpellFeed;

    void applyScrollMode();
    void applyBoxFocus();
    void updateContentSize();
    TXBKset* document() const;
    void loadWorkingPage();

    QPointer<TXBKCustomFrameSet> m_set;
    QWidget* m_content = nullptr;
    TXBKundoIndiciList m_controls;
    bool m_savedOnce = false;
    std::vector<QPointer<QWidget>> m_anchors;
    std::vector<QPointer<QWidget>> m_autoStart;
    std::vector<QPointer<TXBKCustomFrameSet>> m_nestedSets;

    // Selects the match (or the place where the walk ended) and shows it.
    void showFound(TXBKbox& box, std::int32_t paragraph, size_t at, size_t length);
    // The walk's next paragraph a search looks in, and where in it to start:
    // the first one from where the search began.
    const TXBKparag* nextSearched(std::int32_t& index, size_t& from);

    std::unique_ptr<ParagraphWalk> m_walk;
    TextSearchOptions m_searchOptions;
    TXBKPos m_startPos, m_endPos;
    bool m_startFromPosition = false;

    QTimer m_spellTimer;
    int m_spellTag = -1;
    PageSpellFeed* m_spellFeed = nullptr; // child object
    std::unique_ptr<TOzSpellThread> m_spellThread;
    std::optional<PageViewRole> m_role;
    // While a view is rebuilt by undo, the index it registers under.
    std::int32_t m_restoreIndex = -1;
    // Tables of the working page by the index their view is to take.
    std::unordered_map<std::int32_t, TXBKoggetto*> m_unmadeTables;

    TXBKsfondo* m_background = nullptr;
    std::int32_t m_pageNumber = -1;
    TXBKtesto* m_shownPage = nullptr;
    TXBKtesto* m_workingPage = nullptr;
    std::unique_ptr<TXBKtesto> m_ownedWorking;
    QPointer<TXBKbox> m_box;
    std::uint8_t m_scrollMode = 3;
    QPointer<QMenu> m_textPopup;
    QPointer<QMenu> m_tablePopup;
    bool m_temporary = false;
    bool m_framesOnly = false;
    bool m_modified = false;
    bool m_animated = true;
    bool m_readOnly = false;
    // The vertical bar as the last resize left it, and whether it is kept on
    // because the text fits only beside it.
    bool m_barShown = false;
    bool m_horzBarShown = false;
    bool m_barHeld = false;
    QSize m_pageSize; // the page's own size at the last viewport resize
    std::int32_t m_indexInSet = -1;
    int m_horzRange = 0;
    int m_vertRange = 1024;
    // This view's share of the outermost frame set's view budget.
    std::unique_ptr<PageViewBudget::Grant> m_viewGrant;
};

} // namespace kq
