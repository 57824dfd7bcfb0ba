#pragma once
// Base of the views of objects that stand inline in page text (buttons, form
// fields, floating frames, placeholders). A view is a child of the text box
// holding its object's character, registered in its page's control registry
// and bound once to its object. It owns the mouse rules every view shares:
// a press arms a drag that only a diagonal move starts, a double click
// swallows the release that follows, right clicks bring the view's menu.

#include "editor/TXBKPos.h"
#include "editor/Paragraph.h"
#include "editor/qt/FormControlMetrics.h"
#include "editor/qt/TDragCustomControl.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/UndoTargets.h"
#include "platform/Cp1252.h"

#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <string>

namespace kq {

class TXBKCustomFrameSet;
class TXBKbackup;
class TXBKbox;
class TXBKtesto;
class TXBKundoIndiciList;

// Where a view waits until the paint of its line places it.
inline constexpr int kViewParkedLeft = -20000;

class TMyyVisual : public TDragCustomControl, public EmbeddedObject, public UndoObjectView {
    Q_OBJECT
public:
    explicit TMyyVisual(QWidget* parent = nullptr);
    ~TMyyVisual() override;

    // --- the view's operations, in the order views override them
    virtual void SetObject(TXBKoggetto* object);
    virtual std::string GetValue() { return {}; }
    virtual std::string GetText() { return {}; }
    virtual void SetValue(const std::string& /*value*/) {}
    void InitFromObject() override {}
    // Records the view's undo step under its undo caption before a dialog
    // changes the object; nullptr when no document's undo list is reached.
    virtual TXBKbackup* CreateBackup();
    void StoreToObject() override {}
    void ObjectChanged(bool focus) override;
    virtual void SetAvailableWidth(std::int32_t width);
    void UpdateFromObject() override {}
    virtual void ReadOnlyClick() {}
    virtual void DoDblClick();
    // Asks the frame set to show the object's properties.
    void DoProperties();
    virtual void CopyToClipboard();
    virtual bool CanPaste(const QString& /*format*/) { return false; }
    // True when the clipboard changed the object.
    virtual bool PasteFromClipboard() { return false; }
    virtual bool HiddenWhenReadOnly(bool readOnly) { return readOnly && HiddenReadOnly; }

    void SetReadOnly(bool value) override;
    void SetInactive(bool value) override;
    void BeginResize() override;
    void EndResize() override;

    // --- binding
    // The page view that owns the view; its frame set is the view's until
    // the view sits in a box.
    void SetOwnerPage(TXBKpage* page) { m_ownerPage = page; }
    TXBKpage* OwnerPage() const { return m_ownerPage; }
    TXBKCustomFrameSet* FrameSetOf();
    TXBKbox* ParentBox() const;
    void SetMetrics(const FormControlMetrics& metrics) { m_metrics = metrics; }
    const FormControlMetrics& Metrics() const { return m_metrics; }
    void SetUndoIndex(std::int32_t index) { m_undoIndex = index; }
    void SetPopupMenu(QMenu* menu) { m_popup = menu; }
    QMenu* PopupMenu() const { return m_popup; }

    // --- UndoObjectView and EmbeddedObject
    std::int32_t UndoIndex() override;
    TXBKoggetto* Object() const override { return m_object; }
    std::int32_t InlineIndex() const override { return m_undoIndex; }
    InlineExtent GetInlineExtent(bool readOnly) const override;
    void PrepareLayout(ParagraphHost& box, std::int32_t availableWidth) override;
    void ParkView(std::int32_t x) override;
    bool HasView() const override { return true; }
    bool NeedsPlacing() const override;
    void PlaceView(ParagraphHost& box, std::int32_t x, std::int32_t top) override;
    void SetInSelection(bool value) override;
    QObject* ViewObject() const override { return const_cast<TMyyVisual*>(this); }

    // --- fields
    QPoint LastMousePoint() const { return m_lastMouse; }
    void SetLastMousePoint(QPoint point) { m_lastMouse = point; }
    bool SwallowNextRelease() const { return m_swallowRelease; }
    void ClearSwallowedRelease() { m_swallowRelease = false; }
    bool Armed() const { return m_armed; }
    std::int32_t AvailableWidth() const { return m_availableWidth; }
    const TXBKPos& ResizePosition() const { return m_resizePos; }
    bool HiddenReadOnly = false;
    bool SwapsPopup = false;
    QPointer<QMenu> OwnPopup;
    std::string UndoCaption;

signals:
    // The box is to begin a drag of its selection (immediate: the view's
    // character was just selected by a drag move).
    void DragRequested(bool immediate);

protected:
    FrameSetEvents* OwnFrameSet() const override;
    bool FocusOnClick() const override { return false; }
    // Whether a double click swallows the next release (list and combo
    // views do not arm it).
    virtual bool DoubleClickSwallows() const { return true; }
    bool Editable() const { return !ReadOnly() && !Inactive(); }
    // For views drawn by themselves, with no child control to take a click:
    // while editable a click gives them the focus, and with it the selection.
    void TakeClickFocus();

    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    // A plain double click: the base ends a box drag and swallows the
    // release that follows.
    virtual void DblClick();
    // A left release inside the view that was not swallowed.
    virtual void Click() {}

private:
    void popupAt(const QPoint& local);

    void updateClickFocus();

    QPoint m_lastMouse;
    bool m_takesClickFocus = false;
    bool m_focusByClick = false;
    bool m_swallowRelease = false;
    bool m_armed = false;
    QPoint m_pressPoint;
    QPointer<QMenu> m_popup;
    std::int32_t m_availableWidth = 0;
    TXBKPos m_resizePos;
    TXBKoggetto* m_object = nullptr;
    std::int32_t m_undoIndex = -1;
    // Line layout refreshes the view from its object the first time and
    // after the object changed; other relayouts (a wider window) keep what
    // the reader typed or chose.
    bool m_refreshOnLayout = true;
    QPointer<TXBKpage> m_ownerPage;
    FormControlMetrics m_metrics;
};

// Document text (Windows-1252) on the screen and back.
inline QString ScreenText(const std::string& text) { return QString::fromStdU16String(cp1252ToUtf16(text)); }
inline std::string DocumentText(const QString& text) { return utf16ToCp1252(text.toStdU16String()); }

// The object behind a control index: a view's object, a table's table
// object, none for anything else or an index out of range, empty or freed.
TXBKoggetto* GetUndoIndexObject(const TXBKundoIndiciList& registry, std::int32_t index);
// The page text shown by the page view that owns the control, nullptr
// without one.
TXBKtesto* GetOwnerPageText(const QWidget* control);

} // namespace kq
