#pragma once
// A frame of a frame set. Here the root frame as a leaf: it holds at most one
// page view on its inner panel and shows one page in it.

#include <QFrame>
#include <QPointer>

#include <string>

namespace kq {

class TXBKCustomFrameSet;
class TXBKpage;
class TXBKtesto;

class TXBKFrame : public QFrame {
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
    // Leaf frames only here; child frames come with layouts.
    bool HasChildren() const { return false; }

    // Shows page in a new page view (nothing when it shows it already); the
    // old view stores or forgets its page and is freed.
    void ShowPage(TXBKtesto* page);
    // The same for a page that is no document page; the view keeps it.
    void ShowTemporaryPage(std::unique_ptr<TXBKtesto> page);
    // Two-step load: 1 a new view with the page's background only, 2 the
    // text.
    void LoadPageStep(int step);
    void SetStoredPage(std::int32_t number) { m_pageNumber = number; }
    // Frees the page view after it stored or forgot its page.
    void RemovePageView();
    void SetReadOnly(bool value);
    void SetAnimated(bool value);

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Showing frames only, a click on the frame selects it.
    void mousePressEvent(QMouseEvent* e) override;

private:
    TXBKpage* newPageView();

    QPointer<TXBKCustomFrameSet> m_set;
    QWidget* m_inner = nullptr;
    QPointer<TXBKpage> m_pageView;
    std::string m_name;
    std::int32_t m_pageNumber = -1;
};

} // namespace kq
