#pragma once
// What a program hands its multimedia views: how a backend is made and
// which fixed error messages were already shown in this run. One set per
// program, given with the view factories, so tests start from a fresh one.

#include "editor/qt/MediaPlayback.h"

#include <functional>
#include <memory>
#include <set>

namespace kq {

// The fixed messages of a failed open are shown once per program run.
class MediaErrorNotices {
public:
    // True the first time the code is met.
    bool FirstTime(int code) { return m_shown.insert(code).second; }

private:
    std::set<int> m_shown;
};

struct MediaServices {
    // nullptr or empty: the views play nothing.
    std::function<std::unique_ptr<MediaPlayback>()> makePlayback;
    std::shared_ptr<MediaErrorNotices> notices = std::make_shared<MediaErrorNotices>();
};

} // namespace kq
