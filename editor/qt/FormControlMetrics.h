#pragma once
// The sizes form views take their measures from. The writer's main window
// sets them from its own controls; the defaults stand for everyone else.
// Each document's view factories hold their own copy.

namespace kq {

struct FormControlMetrics {
    int characterWidth = 10;
    int controlHeight = 21;
    int comboHeight = 21;
    int itemHeight = 16;
    int listWidth = 170;
};

} // namespace kq
