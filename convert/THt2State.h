#pragma once
// One formatting state of an HTML walk: the font, link look and paragraph
// values in force, kept in the layout of a paragraph style record, and what
// the reader and writer remember beside them.

#include "model/ObjectRecord.h"

#include <array>
#include <cstdint>

namespace kq {

class TXBKoggetto;

class THt2State {
public:
    static constexpr std::size_t kRecordSize = 103;
    static constexpr std::int16_t kLineHeightUnset = -32000;

    // StyleNumber 0, everything else zero until Reset.
    THt2State() = default;

    // The defaults: Times New Roman 12, black, blue underlined links,
    // margins 10 and 10 millimetres, no line height. StyleNumber stays.
    void Reset();
    void Assign(const THt2State& source) { *this = source; }

    StyleFields<RecordView> Style() { return {{RecordView(std::span<std::uint8_t>(m_record))}}; }
    StyleFields<ConstRecordView> Style() const { return {{ConstRecordView(std::span<const std::uint8_t>(m_record))}}; }

    // The writer has an inline font tag open, to close with "</FONT>".
    bool FontOpen = false;
    // Reader: the paragraph style the current block uses.
    std::int32_t StyleNumber = 0;
    // Reader: the block's style came from a CLASS attribute.
    bool StyleFromClass = false;
    // Reader: the table being built, which TD and TR refer to.
    TXBKoggetto* TableContext = nullptr;

private:
    std::array<std::uint8_t, kRecordSize> m_record {};
};

} // namespace kq
