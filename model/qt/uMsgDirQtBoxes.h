#pragma once
// The message boxes on screen: application-modal QMessageBoxes, so every
// window of the program waits for the answer, each over the window that asks.

#include "model/uMsgDirBoxes.h"

#include <QPointer>

class QWidget;

namespace kq {

class QtMessageBoxes final : public MessageBoxes {
public:
    int show(const MessageRequest& request) override;
};

// While it lives, the boxes shown without a modal dialog in front belong to
// this window: a run of questions stays above the window that asks, also
// while the desktop has not yet given it back the focus the last box took.
class AskingWindowScope {
public:
    explicit AskingWindowScope(QWidget* window);
    ~AskingWindowScope();
    AskingWindowScope(const AskingWindowScope&) = delete;
    AskingWindowScope& operator=(const AskingWindowScope&) = delete;

private:
    QPointer<QWidget> m_previous;
};

} // namespace kq
