#pragma once
// The placeholder icons, loaded from the program's resources when a
// document's views are set up and freed with them. A missing icon is an
// error of the set-up.

#include "editor/PlaceholderIcons.h"

#include <QImage>

#include <array>
#include <stdexcept>
#include <string_view>

namespace kq {

class MissingIconError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One icon read from the resources; throws MissingIconError.
QImage LoadGifResource(std::string_view name);

class PlaceholderIconSet {
public:
    // Loads all of them, in their order; throws MissingIconError.
    PlaceholderIconSet();
    // nullptr for a name that is not an icon.
    const QImage* Icon(std::string_view name) const;

private:
    std::array<QImage, kPlaceholderIcons.size()> m_icons;
};

} // namespace kq
