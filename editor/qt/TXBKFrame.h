#pragma once
// A frame of a frame set: a leaf holds at most one page view on its inner
// panel and shows one page in it; a split frame holds its child frames and
// the splitters between them there, sized by its own layout.

#include "editor/qt/TXBKFramePanel.h"
#include "editor/qt/TXBKSplit.h"
#include "model/FrameLayoutStream.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

namespace kq {

class TXBKCustomFrameSet;
class TXBKpage;
class TXBKtesto;

class TXBKFrame : public TXBKFramePanel {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxNameLength = 19;

    TXBKFrame(TXBKCustomFrameSet* set, QWidget* parent);
    ~TXBKFrame() override;

    TXBKCustomFrameSet* FrameSet() const { return m_set; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string_view name);
    QWidget* InnerPanel() const { return m_inner; }
    TXBKpage* PageView() const { return m_pageView; }
    std::int32_t PageNumber() const { return m_pageNumber; }
    bool HasChildren() const { return !m_children.empty(); }
    const std::vector<TXBKFrame*>& Children() const { return m_children; }
    FrameRecord& Record() { return m_record; }
    const FrameRecord& Record() const { return m_record; }
    TXBKSplit* Splitter() const { return m_splitter; }
    bool IsRoot() const { return qobject_cast<TXBKFrame*>(ParentFrame()) == nullptr; }
    TXBKFrame* ParentFrame() const;

    // The message that deletes a child after a splitter drag (WParam: the
    // child).
    static constexpr int kDeleteChildMessage = 0xAE6E;
    // The scroll modes a frame gives its page view.
    static constexpr std::uint8_t kScrollNone = 0;
    static constexpr std::uint8_t kScrollBoth = 3;
    // The margin of the inner panel while frames are edited.
    static constexpr int kFrameMargin = 10;

    // Direction 0 a new frame on top, 1 on the left; size in pixels.
    void Split(int direction, int size);
    void DeleteChild(TXBKFrame* child);
    void AttachChild(TXBKFrame* child, int left, int size, int top);
    void CreateSplitter(TXBKFrame* child);
    void SplitterMoved(TXBKSplit* splitter);
    void StoreSizePercent();
    void SetSizeValue(std::int32_t value);
    void ArrangeChildren();
    // The record's settings on the controls: splitter thickness, which
    // splitters can be dragged, then the children's sizes.
    void ApplySettings();
    void ResumeCaretTimer();
    // A page's layout shown inside this frame: the frame keeps its own
    // record but for the identity, kind, children flag, page number, bar
    // width and size kind of the layout's root, and turns read-only.
    void LoadNestedLayout(const FrameNode& node);
    // Every page view of the subtree, depth first.
    void CollectFramePages(std::vector<TXBKpage*>& out) const;
    // The splitter thickness used between this frame's children.
    int SplitThickness() const { return m_splitThickness; }

    // The layout as data, pre-order; mode 0 refreshes the page numbers from
    // the page views (-1 for a temporary page), other modes keep them.
    FrameNode SaveToNode(int mode) const;
    // Builds the children of a layout read before (the record of this frame
    // is taken as read); the page views are left to the caller.
    void LoadFromNode(const FrameNode& node);

    // Shows page in a new page view (nothing when it shows it already); the
    // old view stores or forgets its page and is freed.
    void ShowPage(TXBKtesto* page);
    // The same for a page that is no document page; the view keeps it.
    void ShowTemporaryPage(std::unique_ptr<TXBKtesto> page);
    // A new empty page of the document, not yet registered: it has the
    // record any new page has, title included, for when it is stored.
    void ShowNewPage();
    // Two-step load: 1 a new view with the page's background only, 2 the
    // text.
    void LoadPageStep(int step);
    void SetStoredPage(std::int32_t number) { m_pageNumber = number; }
    // Frees the page view after it stored or forgot its page.
    void RemovePageView();
    void SetReadOnly(bool value);
    void SetAnimated(bool value);
    void SetShowFramesOnly(bool value);
    // Passes down, then gives the inner panel its margin.
    void SetFrameMargins(bool value) override;
    // The content moves beside the bars shown.
    void UpdateBars() override;
    // The settings a new child takes from its parent frame: read-only,
    // animation, frames-only, margins, stripes, bar width and the hints.
    void CopySettings(const TXBKFramePanel& source);
    // 3 when the record asks for scroll bars, else 0.
    std::uint8_t ScrollMode() const { return m_scrollMode; }
    // The text the inner panel shows under the page (a frame's name).
    QString InnerCaption() const;

protected:
    void TopBarReleased() override;
    void LeftBarReleased() override;
    void BarDragStart() override;
    void SettingsChanged() override;
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // Showing frames only, a click on the frame selects it.
    void mousePressEvent(QMouseEvent* e) override;

private:
    TXBKpage* newPageView();
    TXBKFrame* newChild(std::uint8_t kind, std::uint8_t barMode);
    void placeInner();
    void ShowInfo(const char* text) const;
    void ShowError(const char* text) const;

    std::vector<TXBKFrame*> m_children;
    QPointer<TXBKSplit> m_splitter;
    QPointer<TXBKSplit> m_prevSplitter;
    FrameRecord m_record = FrameRecord::Defaults(0);
    int m_splitThickness = 3;
    std::uint8_t m_scrollMode = kScrollBoth;
    bool m_creating = false;
    bool m_caretWasOn = false;

    QPointer<TXBKCustomFrameSet> m_set;
    QWidget* m_inner = nullptr;
    QPointer<TXBKpage> m_pageView;
    std::string m_name;
    std::int32_t m_pageNumber = -1;
};

} // namespace kq
