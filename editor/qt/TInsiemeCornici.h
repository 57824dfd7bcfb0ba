#pragma once
// The frame set the application places (the main window's editor is one).

#include "editor/qt/TXBKCustomFrameSet.h"

namespace kq {

class TInsiemeCornici : public TXBKCustomFrameSet {
    Q_OBJECT
public:
    using TXBKCustomFrameSet::TXBKCustomFrameSet;
};

class TXBKframeSet : public TInsiemeCornici {
    Q_OBJECT
public:
    using TInsiemeCornici::TInsiemeCornici;
};

} // namespace kq
