#pragma once
// The stack of formatting states of an HTML walk, the current one on top.
// The writer pushes and pops whole states; the reader opens entries of a
// kind and closes them by kind, so that badly nested HTML still unwinds:
// tables and cells are barriers an inline close never reaches past.

#include "convert/THt2State.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kq {

class MessageBoxes;

enum THt2EntryKind : std::uint8_t {
    ekTable = 0,
    ekCell = 1,
    ekBlock = 2,
    ekInline = 3,
    ekSubSup = 4,
};

class THt2StateList {
public:
    // "bug!" goes to boxes, which must outlive the list.
    explicit THt2StateList(MessageBoxes& boxes);
    ~THt2StateList();
    THt2StateList(const THt2StateList&) = delete;
    THt2StateList& operator=(const THt2StateList&) = delete;

    // Frees every state; Current becomes nullptr.
    void Clear();

    // Writer: saves Current and goes on with a copy of it.
    void Push();
    // Writer: back to the last saved state (a fresh default one when none
    // is left), keeping the style bits and position in force; FontOpen is
    // cleared. Whether a saved state was there.
    bool Pop();

    // Reader: saves Current under the kind and goes on with a copy. An
    // inline element that sets one style bit (B, I, U...) names it, so that
    // its end tag closes it even when misnested.
    void Open(THt2EntryKind kind, std::uint8_t styleBit = 0);
    // Reader: unwinds by kind. Table and cell: whether one was open (and
    // closed). Block, inline, sub/superscript: whether any entry was open.
    bool Close(THt2EntryKind kind);

    // Reader: the end tag of the inline element opened with that bit, the
    // innermost one not beyond a table or cell. False when none is open.
    bool CloseStyleBit(std::uint8_t bit);

    THt2State* Current() const { return m_current.get(); }
    std::size_t Depth() const { return m_saved.size(); }
    const THt2State& SavedAt(std::size_t i) const { return *m_saved.at(i); }
    bool Typed() const { return m_typed; }

private:
    // An untyped push keeps the lists parallel with this kind, which no
    // close looks for.
    static constexpr std::uint8_t kUntyped = 0xFF;

    void WarnMixed() const;
    void Save(std::uint8_t kind);
    // Removes entry i and answers its state.
    std::unique_ptr<THt2State> Take(std::size_t i);
    // The topmost entry of one of the kinds, at or below the top; stops
    // with nothing at a kind of stopAt. -1 when none.
    std::ptrdiff_t FindTop(std::initializer_list<std::uint8_t> kinds,
                           std::initializer_list<std::uint8_t> stopAt = {}) const;
    void UnwindTo(std::size_t i);
    void EndBlock(std::size_t i);
    void EndInline(std::size_t i);
    void EndSubSup(std::size_t i);

    MessageBoxes& m_boxes;
    std::vector<std::unique_ptr<THt2State>> m_saved;
    std::vector<std::uint8_t> m_kinds;
    std::vector<std::uint8_t> m_flags;  // the style bit an inline entry set
    std::unique_ptr<THt2State> m_current;
    bool m_typed = false;
};

} // namespace kq
