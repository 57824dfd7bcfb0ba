#pragma once
// The floating frame: another page of the document shown inside the page,
// in a nested read-only frame set whose links go to the outer set. Frames
// nest at most kMaxFloatingDepth deep, and a frame never shows a page that
// an enclosing set already shows: such a frame stays empty.

#include "editor/qt/TMyyVisual.h"

#include <QPointer>

namespace kq {

class TInsiemeCornici;

inline constexpr int kMaxFloatingDepth = 4;

class TMyyFloating : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyFloating(QWidget* parent = nullptr);
    ~TMyyFloating() override;

    TInsiemeCornici* NestedSet() const { return m_nested; }
    // Registers the nested set with the page that owns the view.
    void SetOwnerPageAndRegister(TXBKpage* page);

    void InitFromObject() override;
    void UpdateFromObject() override;
    void SetAvailableWidth(std::int32_t width) override;
    bool FollowsVisibleHeight() const override;
    void BeginResize() override;
    void EndResize() override;

    // How many floating frames enclose this one, itself included.
    int Depth() const;
    // Whether an enclosing page view shows page n.
    bool EnclosingShows(std::int32_t page) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool percent() const;
    int visibleHeight() const;
    void applySettings();

    TInsiemeCornici* m_nested;
};

} // namespace kq
