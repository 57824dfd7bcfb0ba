#pragma once
// Fills a form list or combo box from the item stream of its object.

#include <cstdint>
#include <span>

class QComboBox;
class QListWidget;

namespace kq {

// Nothing without a stream or when the control is not placed (it needs a
// parent and a grandparent).
void FillListFromStream(const std::span<const std::uint8_t>* stream, QListWidget& list);
void FillListFromStream(const std::span<const std::uint8_t>* stream, QComboBox& combo);

} // namespace kq
