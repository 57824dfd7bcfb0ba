#pragma once
// The dialogs the insert commands open, plugged into the main window; unset,
// their commands do nothing. Tests plug scripted ones.

#include "writer/dialogs/images/ChosenImage.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kq::writer {

using kq::ChosenImage;

struct InsertDialogs {
    // The image chooser in a mode (3: fileToFind on the disk tab, 4: several
    // images), the images chosen in list order; nothing after Cancel.
    std::function<std::optional<std::vector<ChosenImage>>(int mode, const QString& fileToFind)> chooseImages;
    // The image properties for a new placement of image (placed nullptr) or
    // for the placed image with a replacement image; the new placed image
    // (not registered) or the edited one, nothing after Cancel.
    std::function<std::optional<ChosenImage>(TXBKoggetto* placed, ChosenImage image, bool replacement)> imageProperties;
    // The clipboard picture as a new image; nothing after Cancel.
    std::function<std::optional<ChosenImage>()> imageFromClip;
    // The symbol table in the font; the byte picked, nothing after Cancel.
    std::function<std::optional<unsigned char>(const std::string& font)> symbol;
};

} // namespace kq::writer
