#pragma once
// The splitter between frames: a TWOzSplit that places itself right after
// the target it takes.

#include "editor/qt/TWOzSplit.h"

namespace kq {

class TXBKSplit : public TWOzSplit {
    Q_OBJECT
public:
    using TWOzSplit::TWOzSplit;
    void SetTargetControl(QWidget* target, SplitAlign targetAlign) override;
};

} // namespace kq
