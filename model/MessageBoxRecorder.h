#pragma once
// Message boxes for tests and scripted runs: records every box and answers
// the questions from a script. Hand it to a document with its services.

#include "model/uMsgDirBoxes.h"

#include <deque>
#include <string>
#include <vector>

namespace kq {

class MessageBoxRecorder final : public MessageBoxes {
public:
    MessageBoxRecorder() = default;
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // The answer to the next question not yet answered (kIdYes, kIdNo, kIdCancel).
    void answer(int id) { m_script.push_back(id); }

    int show(const MessageRequest& request) override
    {
        m_calls.push_back(request);
        if (request.buttons == MessageButtons::Ok)
            return kIdOk;
        if (m_script.empty()) {
            // A question nobody scripted: answer the way that changes nothing.
            ++m_unscripted;
            return NeutralAnswer(request.buttons);
        }
        const int id = m_script.front();
        m_script.pop_front();
        return id;
    }

    const std::vector<MessageRequest>& calls() const { return m_calls; }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const MessageRequest& r : m_calls)
            result.push_back(r.text);
        return result;
    }
    // Questions asked with the script already used up.
    int unscripted() const { return m_unscripted; }
    std::size_t unusedAnswers() const { return m_script.size(); }
    void clear()
    {
        m_calls.clear();
        m_script.clear();
        m_unscripted = 0;
    }

private:
    std::vector<MessageRequest> m_calls;
    std::deque<int> m_script;
    int m_unscripted = 0;
};

} // namespace kq
