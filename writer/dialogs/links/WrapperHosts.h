#pragma once
// The dialogs that place a raw-HTML panel, each with its own template files
// and the markers its objects may carry. Every host sets its panel up here,
// so the table lives in one place.

#include <cstdint>
#include <functional>

class QObject;

namespace kq {

class TWrapperPanel;
class TXBKset;

enum class WrapperHost {
    InsertedObjects,
    FloatingFrame,
    SpecialLink,
    Multimedia,
    ImageProperties,
    PageProperties,
    TableProperties,
};

struct WrapperHostSettings {
    const char* mask;
    bool confirm;
    bool canInsObj;
    bool canInsDim;
    bool canInsText;
};

WrapperHostSettings WrapperHostSettingsOf(WrapperHost host);

// The main window's reference picker: the image chooser for an image
// marker, the link dialog for a page or file marker.
using WrapperReferencePicker = std::function<void(QObject* sender, std::uint8_t kind, std::int32_t& reference)>;

// The host's mask, question and buttons, the main document and the picker.
void SetUpWrapperPanel(TWrapperPanel& panel, WrapperHost host, TXBKset* document, WrapperReferencePicker pick);

} // namespace kq
