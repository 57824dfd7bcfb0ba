#pragma once
// Where the editor's core reports what the user must see. A box hands its
// paragraphs one of these; by default the program's message boxes, in tests
// and batch work a recorder or nothing. The core never opens a dialog itself.

#include <string>
#include <string_view>
#include <vector>

namespace kq {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowInfo(std::string_view text) = 0;
    virtual void ShowError(std::string_view text) = 0;
};

// The program's message boxes ("Informazione", "Errore!").
class StandardMessages : public MessageSink {
public:
    void ShowInfo(std::string_view text) override;
    void ShowError(std::string_view text) override;
};

// Forgets every message (batch work, benchmarks).
class SilentMessages : public MessageSink {
public:
    void ShowInfo(std::string_view) override {}
    void ShowError(std::string_view) override {}
};

// Keeps the messages, for tests and for callers that show them later.
class RecordedMessages : public MessageSink {
public:
    struct Entry {
        bool error;
        std::string text;
        bool operator==(const Entry&) const = default;
    };
    void ShowInfo(std::string_view text) override { entries.push_back({false, std::string(text)}); }
    void ShowError(std::string_view text) override { entries.push_back({true, std::string(text)}); }
    std::vector<Entry> entries;
};

} // namespace kq
