#pragma once
// The character dialog's side of a format: the screen font it opens on,
// built from the selection's format, and what the user changed in it, so
// that OK touches only that.

#include "editor/MyFont.h"

#include <QFont>

#include <cstdint>
#include <optional>
#include <string>

namespace kq::writer {

// The format as the font dialog can show it: the family the screen really
// uses for the name (a document's "Arial" is drawn with a metric twin), the
// size in points, the style and effects.
QFont FontForDialog(const TMyFont& format);

struct FontDialogChanges {
    std::optional<std::string> name; // Windows-1252, as the document keeps it
    std::optional<std::int32_t> size;
    std::uint8_t addStyle = 0;
    std::uint8_t removeStyle = 0;

    bool Any() const { return name || size || addStyle || removeStyle; }
};

// What differs between the font the dialog opened on and the one chosen.
FontDialogChanges ChangesBetween(const QFont& shown, const QFont& chosen);

} // namespace kq::writer
