#pragma once
// A box's paragraphs, of which the tail may still be unread after a long
// page opened. Every use goes through Whole(), which has the box finish its
// reading first; only the first screen's layout and paint take ReadSoFar().

#include "editor/PageTailReading.h"
#include "editor/TXBKPos.h"

#include <functional>
#include <memory>
#include <utility>

namespace kq {

class ParagraphStore {
public:
    // Called by Whole() while a tail is held; it takes the tail and reads it.
    void SetFinisher(std::function<void()> finish) { m_finish = std::move(finish); }
    void SetTail(std::unique_ptr<PageTailReading> tail) { m_tail = std::move(tail); }
    std::unique_ptr<PageTailReading> TakeTail() { return std::move(m_tail); }
    PageTailReading* Tail() const { return m_tail.get(); }
    bool TailUnread() const { return m_tail != nullptr; }

    Paragraphs& Whole()
    {
        finish();
        return m_list;
    }
    const Paragraphs& Whole() const
    {
        finish();
        return m_list;
    }
    Paragraphs& ReadSoFar() { return m_list; }
    const Paragraphs& ReadSoFar() const { return m_list; }

    // The vector's own calls, on the whole text.
    operator Paragraphs&() { return Whole(); }
    operator const Paragraphs&() const { return Whole(); }
    size_t size() const { return Whole().size(); }
    bool empty() const { return Whole().empty(); }
    auto begin() { return Whole().begin(); }
    auto end() { return Whole().end(); }
    auto begin() const { return Whole().begin(); }
    auto end() const { return Whole().end(); }
    auto& front() { return Whole().front(); }
    auto& back() { return Whole().back(); }
    const auto& front() const { return Whole().front(); }
    const auto& back() const { return Whole().back(); }
    auto& operator[](size_t i) { return Whole()[i]; }
    const auto& operator[](size_t i) const { return Whole()[i]; }
    void pop_back() { Whole().pop_back(); }

private:
    void finish() const
    {
        if (m_tail && m_finish)
            m_finish();
    }

    Paragraphs m_list;
    std::unique_ptr<PageTailReading> m_tail;
    std::function<void()> m_finish;
};

} // namespace kq
