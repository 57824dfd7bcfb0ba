#pragma once
// The message boxes on screen: application-modal QMessageBoxes, so every
// window of the program waits for the answer, each over the window that asks.

#include "model/uMsgDirBoxes.h"

namespace kq {

class QtMessageBoxes final : public MessageBoxes {
public:
    int show(const MessageRequest& request) override;
};

} // namespace kq
