#pragma once
// Where the writer's dialogs open: each form class has one entry saying what
// of its window is kept between runs (position, or position and state), the
// smallest size the user may drag it to, and which panel widths or splitter
// positions are kept with it. The values live under the program key's
// "forms\" (so the reader's land under its own program key), the window's
// geometry as the main window keeps its own, one value per form class.

#include <QSize>

#include <span>
#include <string>
#include <string_view>

class QWidget;

namespace kq {

// What of a form's window is kept.
enum class PlacementKept { Position, PositionAndState };

struct FormPlacementRow {
    std::string_view form;               // the form class, such as "TFimpStili"
    PlacementKept kept = PlacementKept::Position;
    QSize minTrack;                      // empty: no minimum of its own
    std::span<const std::string_view> stored; // "Component.Width", "Component.Height" or "Component.Left"
};

// The forms that keep a placement; a class not listed keeps none.
std::span<const FormPlacementRow> FormPlacementTable();
// nullptr for a class without placement.
const FormPlacementRow* FormPlacementOf(std::string_view formClass);

// The key below the program key the values live under.
inline constexpr const char* kFormsSection = "forms";

// Reads and writes the placement of forms. One object serves the whole
// program; turning the store off (after the stored placements were deleted)
// lasts for the rest of the run, so closing windows does not write them again.
class FormPlacementStore {
public:
    bool Storing() const { return m_storing; }
    void StopStoring() { m_storing = false; }

    // Applies the minimum tracking size; nothing else.
    static void ApplyMinimum(QWidget& form, const FormPlacementRow& placement);
    // Puts the form back where it was stored, with the kept panel sizes.
    // Nothing stored leaves it as it is.
    void Restore(QWidget& form, const FormPlacementRow& placement) const;
    // Writes what the placement keeps; nothing while the store is off.
    void Store(const QWidget& form, const FormPlacementRow& placement) const;

    // The value names (tests and the settings reset read them).
    static std::string GeometryValue(const FormPlacementRow& placement) { return std::string(placement.form); }
    static std::string PropertyValue(const FormPlacementRow& placement, std::string_view property);

private:
    bool m_storing = true;
};

} // namespace kq
