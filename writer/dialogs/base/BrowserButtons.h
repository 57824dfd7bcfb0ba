#pragma once
// The flat buttons of the page and file browsers, and their row of view
// buttons: "Icone grandi", "Icone piccole", "Lista".

#include <array>
#include <functional>

class QToolButton;
class QWidget;

namespace kq {

// A browser button named name, its caption shown as a picture where one
// stands for it; SpeedButton is the same button drawn flat.
QToolButton* BrowserButton(QWidget* parent, const char* name, const char* caption);
QToolButton* SpeedButton(QWidget* parent, const char* name, const char* caption);

// The browsers' own buttons ("Directory precedente", "Nuova cartella",
// "Aggiorna", "Refresh" or "Reload", and the view buttons) show a picture,
// their caption as the tip: a row of captions left no room for the folder
// field.
void ShowBrowserGlyph(QToolButton& button);

enum class BrowserView { LargeIcons, SmallIcons, List };

struct ViewButtons {
    QToolButton* large;
    QToolButton* small;
    QToolButton* list;
};

// The three buttons, named "SBgrandi", "SBpiccole" and "SBlista" followed by
// suffix; a click hands its view to show.
ViewButtons MakeViewButtons(QWidget* parent, const char* suffix, std::function<void(BrowserView)> show);
// The same, each button with the name its form gives it.
ViewButtons MakeViewButtons(QWidget* parent, const std::array<const char*, 3>& names,
                            std::function<void(BrowserView)> show);

} // namespace kq
