#pragma once
// A view's link to the document it shows: forgotten, with a call to the
// view, when the document is freed; released when the view goes first.

#include "model/TXBKset.h"

#include <functional>
#include <utility>

namespace kq {

class LinkedDocument {
public:
    explicit LinkedDocument(std::function<void()> onFreed) : m_onFreed(std::move(onFreed)) {}
    ~LinkedDocument() { Release(); }
    LinkedDocument(const LinkedDocument&) = delete;
    LinkedDocument& operator=(const LinkedDocument&) = delete;

    TXBKset* get() const { return m_set; }

    void Set(TXBKset* set)
    {
        if (set == m_set)
            return;
        Release();
        m_set = set;
        if (m_set)
            m_token = m_set->FreeNotices().Subscribe([this] {
                m_set = nullptr;
                m_token = 0;
                m_onFreed();
            });
    }

private:
    void Release()
    {
        if (m_set)
            m_set->FreeNotices().Unsubscribe(m_token);
        m_set = nullptr;
        m_token = 0;
    }

    std::function<void()> m_onFreed;
    TXBKset* m_set = nullptr;
    int m_token = 0;
};

} // namespace kq
