#pragma once
// The low-resources guard that writer commands ask before opening a dialog,
// and the few system answers that go with it.

#include <string>
#include <string_view>

namespace kq {

// Per cent of free graphics resources (the platform layer's figure).
int FreeGdiResources();

// What the caller of LowResources does. The guard shows nothing itself: the
// caller shows the text with the message boxes and acts on the answer.
struct LowResourcesCheck {
    enum class Action {
        Proceed, // go on
        Cancel,  // do nothing; show text as an error first unless it is empty
        Ask,     // ask text as a yes/no question; go on only on Yes
    };
    Action action = Action::Proceed;
    std::string text; // UTF-8, ready for the screen
};

// ask: whether the caller may ask the user at 5-8 per cent free.
LowResourcesCheck LowResources(bool ask);

// Every font counts as installed, so callers keep the font they named.
bool IsFontMissing(std::string_view fontName);
// An additional text for the about box: none.
std::string AboutExtraText();

} // namespace kq
