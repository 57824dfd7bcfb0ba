#pragma once
// The flat buttons of the page and file browsers, and their row of view
// buttons: "Icone grandi", "Icone piccole", "Lista".

#include <functional>

class QToolButton;
class QWidget;

namespace kq {

QToolButton* SpeedButton(QWidget* parent, const char* name, const char* caption);

// The browsers' own buttons ("Directory precedente", "Nuova cartella",
// "Aggiorna" and the view buttons) show a picture, their caption as the tip:
// a row of captions left no room for the folder field.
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

} // namespace kq
