#pragma once
// The placeholder icons, read from the program's resources when a view
// first draws one and freed with the views. A missing icon is an error of
// the build (its test reads every one).

#include "editor/PlaceholderIcons.h"

#include <QImage>

#include <array>
#include <mutex>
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
    // nullptr for a name that is not an icon, or one the resources lack.
    // Each is decoded on its first call: a start shows few of them, if any.
    const QImage* Icon(std::string_view name) const;

private:
    mutable std::array<std::once_flag, kPlaceholderIcons.size()> m_decoded;
    mutable std::array<QImage, kPlaceholderIcons.size()> m_icons;
};

} // namespace kq
