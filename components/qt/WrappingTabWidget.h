#pragma once
// A tab widget whose tabs wrap into rows (WrappingTabBar) instead of
// scrolling in one. Ctrl+PgDown and Ctrl+PgUp step through its tabs as
// Ctrl+Tab and Ctrl+Shift+Tab do.

#include <QTabWidget>

namespace kq {

class WrappingTabBar;

class WrappingTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit WrappingTabWidget(QWidget* parent = nullptr);

    WrappingTabBar* wrappingTabBar() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kq
