/*
 * Keeps the place of each dialog and the sizes of its panels as text values in the options. A form
 * class's row in kTable drives both directions: Store and Restore walk the same row and build the
 * same value names from it. Store writes the window as five numbers and each panel property as
 * one. Restore parses them, fits the area to a screen that exists, and only then sets the panels,
 * since they share out the window's size. A panel value that is absent or malformed is skipped,
 * and the panel stays as it was.
 */
#include "writer/dialogs/base/FormPlacement.h"

#include "model/u3UtilsOptions.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace kq {

namespace {

using P = PlacementKept;
using Names = std::span<const std::string_view>;

// The rows in kTable hold spans into these arrays, not copies, so the arrays need static lifetime.
// Each name is the widget's object name, a dot and the property; Restore applies them in the order
// given here.
constexpr std::array<std::string_view, 6> kCollegaStored = {"PanelSxInt.Width", "WOzSplitInt.Left",
                                                            "PanelLeftAI.Width", "WOzSplit2.Left",
                                                            "PanelLeftLI.Width", "WOzSplit3.Left"};
constexpr std::array<std::string_view, 1> kAlbumStored = {"XBKListViewImg.Width"};
constexpr std::array<std::string_view, 2> kPrintStored = {"XBKListView1.Height", "PanelSx.Width"};
constexpr std::array<std::string_view, 2> kImpStored = {"PanelSx.Width", "WOzSplitSx.Left"};

// A default QSize is -1 by -1, which counts as empty, so ApplyMinimum leaves such a form alone.
constexpr QSize kNone;

// Looked up from the top by exact class name: if a class were listed twice, only its first row
// would count.
const FormPlacementRow kTable[] = {
    {"TFCollega", P::Position, {630, 390}, kCollegaStored},
    {"TFalbum", P::Position, {468, 300}, kAlbumStored},
    {"TFprint", P::Position, {400, 400}, kPrintStored},
    {"TFimp", P::Position, {520, 300}, kImpStored},
    {"TFricerca", P::PositionAndState, kNone, {}},
    {"TFdemo", P::PositionAndState, {600, 300}, {}},
    {"TFexp", P::PositionAndState, {520, 300}, {}},
    {"TFScegliApriHtml", P::PositionAndState, {100, 100}, {}},
    {"TFLinkAction", P::Position, {600, 410}, {}},
    {"TFcommenti", P::Position, {596, 410}, {}},
    {"TFNewHyp", P::Position, {630, 390}, {}},
    {"TFslides", P::Position, {630, 390}, {}},
    {"TFimmagini", P::Position, {450, 390}, {}},
    {"TFmultimedia", P::Position, {627, 447}, {}},
    {"TFFloat", P::Position, {540, 320}, {}},
    {"TFFinestre", P::Position, {500, 430}, {}},
    {"TFpropCorn", P::Position, {500, 430}, {}},
    {"TFopzHyp", P::Position, {500, 350}, {}},
    {"TFopzProg", P::Position, {500, 350}, {}},
    {"TFpropTesto", P::Position, {500, 350}, {}},
    {"TFPropImm", P::Position, {500, 350}, {}},
    {"TFcerca", P::Position, {242, 350}, {}},
    {"TFKeywords", P::Position, {242, 350}, {}},
    {"TFscegliPag", P::Position, {400, 350}, {}},
    {"TFtabelle", P::Position, {400, 350}, {}},
    {"TFTrovaFile", P::Position, {400, 350}, {}},
    {"TFimpStili", P::Position, {400, 300}, {}},
    // The clipboard dialog keeps a second, larger minimum of its own.
    {"TFimgFromClip", P::Position, {540, 320}, {}},
    {"TFlist", P::Position, {200, 250}, {}},
    {"TFaggInTab", P::Position, {200, 350}, {}},
    {"TFancora", P::Position, kNone, {}},
    {"TFcancella", P::Position, kNone, {}},
    {"TFindice", P::Position, kNone, {}},
    {"TFInsSym", P::Position, kNone, {}},
    {"TFopzExp", P::Position, kNone, {}},
    {"TFstileRif", P::Position, kNone, {}},
    {"TFstili", P::Position, kNone, {}},
    {"TFtoolbar", P::Position, kNone, {}},
};

// "Component.Property" split at its dot.
std::pair<QString, std::string_view> splitProperty(std::string_view property)
{
    // "PanelSx.Width" has its dot at 7 and gives "PanelSx" and "Width". The second part is a view
    // into the argument, so the argument's text must outlive it.
    const size_t dot = property.find('.');
    if (dot == std::string_view::npos)
        return {};
    return {QString::fromLatin1(property.data(), qsizetype(dot)), property.substr(dot + 1)};
}

int sizeOf(const QWidget& w, std::string_view what)
{
    if (what == "Width")
        return w.width();
    if (what == "Height")
        return w.height();
    return w.x(); // "Left"
}

// A panel in a splitter gets its size through the splitter, which gives the
// difference to its neighbour; a loose widget is resized or moved itself.
void applySize(QWidget& w, std::string_view what, int value)
{
    if (auto* splitter = qobject_cast<QSplitter*>(w.parentWidget())) {
        const int index = splitter->indexOf(&w);
        // Only the size along the splitter can be set: "Width" in a horizontal one, "Height" in a
        // vertical one. "Left" is dropped as well, because a panel's position follows from the
        // sizes of those before it.
        const bool along = (splitter->orientation() == Qt::Horizontal) == (what != "Height");
        if (index < 0 || !along || what == "Left")
            return;
        QList<int> sizes = splitter->sizes();
        // The next panel takes up the difference, or the previous one for the last panel. A
        // splitter with one panel gives -1 and skips the exchange.
        const int neighbour = index + 1 < sizes.size() ? index + 1 : index - 1;
        if (neighbour >= 0 && neighbour < sizes.size()) {
            // The sum of the two stays the same, so the other panels do not move: with 200 and
            // 400, a value of 250 gives 250 and 350, and 900 is cut to 600 and 0.
            const int total = sizes[index] + sizes[neighbour];
            value = std::clamp(value, 0, total);
            sizes[neighbour] = total - value;
        }
        sizes[index] = value;
        splitter->setSizes(sizes);
        return;
    }
    if (what == "Width")
        w.resize(value, w.height());
    else if (what == "Height")
        w.resize(w.width(), value);
    else
        w.move(value, w.y());
}

// The window's own area (without the frame the window manager adds) and
// whether it was maximised, as "left,top,width,height,maximised". Qt's
// saved geometry, restored before the window manager has framed the window,
// put it one frame further right and lower at every opening.
std::string placementText(const QWidget& form)
{
    const bool maximised = form.isMaximized();
    // For a maximised window this is the area it returns to, so the stored numbers never describe
    // the maximised size itself. A result reads "100,80,630,390,0".
    const QRect r = maximised ? form.normalGeometry() : form.geometry();
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + "," + std::to_string(r.width()) + "," +
           std::to_string(r.height()) + "," + (maximised ? "1" : "0");
}

struct Placement {
    QRect area;
    bool maximised = false;
};

// Accepts exactly five integers parted by commas and nothing else. Base64 text has no comma, so a
// value in the older form yields nothing here and Restore can try it the other way.
std::optional<Placement> placementOf(const std::string& text)
{
    int values[5] = {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 5; ++i) {
        const auto [next, error] = std::from_chars(at, end, values[i]);
        // A comma must follow each of the first four numbers, and the text must end right after
        // the fifth. from_chars takes a minus sign but no leading blanks.
        if (error != std::errc() || (i < 4 && (next == end || *next != ',')) || (i == 4 && next != end))
            return std::nullopt;
        at = next + (i < 4 ? 1 : 0);
    }
    // An area without width or height is refused; a negative left or top is valid, as on a screen
    // to the left of the main one.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return Placement{QRect(values[0], values[1], values[2], values[3]), values[4] != 0};
}

// A stored place on a screen that is no longer there comes back on the
// window's screen.
QRect onScreen(const QWidget& form, QRect area)
{
    // The centre decides: an area partly off a screen still belongs to the one its middle lies on.
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = form.screen();
    if (!screen)
        return area;
    const QRect room = screen->availableGeometry();
    // Shrinking comes before moving: std::clamp needs its lower bound not above the upper one,
    // which holds only once the area fits the room.
    area.setWidth(std::min(area.width(), room.width()));
    area.setHeight(std::min(area.height(), room.height()));
    // right() is left + width - 1, hence the + 1. In a room from 0 to 1919, an area 630 wide at
    // 1500 moves to 1919 - 630 + 1 = 1290.
    area.moveLeft(std::clamp(area.left(), room.left(), room.right() - area.width() + 1));
    area.moveTop(std::clamp(area.top(), room.top(), room.bottom() - area.height() + 1));
    return area;
}

} // namespace

std::span<const FormPlacementRow> FormPlacementTable() { return kTable; }

const FormPlacementRow* FormPlacementOf(std::string_view formClass)
{
    for (const FormPlacementRow& placement : kTable)
        if (placement.form == formClass)
            return &placement;
    return nullptr;
}

std::string FormPlacementStore::PropertyValue(const FormPlacementRow& placement, std::string_view property)
{
    // Gives "TFimp.PanelSx.Width". The class in front keeps it apart from the PanelSx of TFprint,
    // and the dot from the geometry value, which is the class name alone.
    return std::string(placement.form) + "." + std::string(property);
}

void FormPlacementStore::ApplyMinimum(QWidget& form, const FormPlacementRow& placement)
{
    if (placement.minTrack.isEmpty())
        return;
    // A minimum set by hand replaces the one the layout would give: never
    // below what the controls need to show whole.
    QSize least = placement.minTrack;
    // The larger value counts for each direction: 500 by 350 against a layout needing 420 by 380
    // gives 500 by 380. The layout must therefore be filled before this call.
    if (const QLayout* layout = form.layout())
        least = least.expandedTo(layout->totalMinimumSize());
    form.setMinimumSize(least);
}

void FormPlacementStore::Restore(QWidget& form, const FormPlacementRow& placement) const
{
    const std::string text = ReadSubOption(kFormsSection, GeometryValue(placement));
    // The maximised flag is stored for every form but obeyed only for PositionAndState; a Position
    // form comes back in its normal area. In the other branch restoreGeometry runs inside the
    // condition, before the kind is tested, so both kinds get their geometry and only Position
    // forms lose the window state.
    if (const std::optional<Placement> kept = placementOf(text)) {
        form.setGeometry(onScreen(form, kept->area));
        if (kept->maximised && placement.kept == PlacementKept::PositionAndState)
            form.setWindowState(form.windowState() | Qt::WindowMaximized);
    } else if (const QByteArray geometry = QByteArray::fromBase64(QByteArray::fromStdString(text));
               !geometry.isEmpty() && form.restoreGeometry(geometry) && placement.kept == PlacementKept::Position) {
        // Written by an earlier version.
        form.setWindowState(form.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    }
    for (std::string_view property : placement.stored) {
        const auto [name, what] = splitProperty(property);
        auto* w = form.findChild<QWidget*>(name);
        const std::string text = ReadSubOption(kFormsSection, PropertyValue(placement, property));
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a number that is not negative: "250" is applied, "250px" and "-3"
        // are skipped.
        if (w && !text.empty() && error == std::errc() && end == text.data() + text.size() && value >= 0)
            applySize(*w, what, value);
    }
}

void FormPlacementStore::Store(const QWidget& form, const FormPlacementRow& placement) const
{
    // Only writing stops here; Restore still reads whatever is stored.
    if (!m_storing)
        return;
    WriteSubOption(kFormsSection, GeometryValue(placement), placementText(form));
    for (std::string_view property : placement.stored) {
        const auto [name, what] = splitProperty(property);
        // A widget that is not found keeps the value stored earlier, as nothing is written for it.
        if (const auto* w = form.findChild<const QWidget*>(name))
            WriteSubOption(kFormsSection, PropertyValue(placement, property), std::to_string(sizeOf(*w, what)));
    }
}

} // namespace kq
