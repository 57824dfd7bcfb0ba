#pragma once
// The one way the system tells the user something or asks a question. A
// document is handed its boxes with its services (DocumentServices); code
// without a document is handed them by its caller. The Qt boxes serve the
// programs, a recorder the tests, and the standard-error boxes stand in
// where nobody can answer.

#include <string>
#include <string_view>

namespace kq {

// Button codes the callers compare the answers with.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Shown with the address or file that nothing could open.
inline constexpr std::string_view kOpenFileError = "Errore nell'apertura file: ";
// Shown with the file whose bytes could not be read.
inline constexpr std::string_view kReadFileError = "Errore nella lettura file: ";
// Shown after the file that is not there.
inline constexpr std::string_view kMissingFile = " non esiste";

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };

struct MessageRequest {
    std::string caption; // empty for a plain message: the program's name is shown
    std::string text;    // UTF-8; may hold line breaks (CR LF, CR or LF)
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box modally over the whole program and answers kIdOk,
    // kIdYes, kIdNo or kIdCancel (closing a Yes/No/Cancel box answers kIdCancel).
    virtual int show(const MessageRequest& request) = 0;

    void ShowInfo(std::string_view text);    // "Informazione", information icon, OK
    void ShowWarning(std::string_view text); // "Attenzione!", warning icon, OK
    void ShowError(std::string_view text);   // "Errore!", error icon, OK
    int AskYesNo(std::string_view text);       // kIdYes or kIdNo
    int AskYesNoCancel(std::string_view text); // kIdYes, kIdNo or kIdCancel
    // The class library's plain message: no icon, the program's name as caption, OK.
    void ShowMessage(std::string_view text);

    // Caption of the question boxes: the program's name; empty until set.
    const std::string& QuestionCaption() const { return m_questionCaption; }
    void SetQuestionCaption(std::string caption) { m_questionCaption = std::move(caption); }

private:
    int ask(std::string caption, std::string_view text, MessageIcon icon, MessageButtons buttons);

    std::string m_questionCaption;
};

// Without a screen nobody can answer: each box goes to standard error and
// a question takes the answer that changes nothing.
class StderrMessageBoxes final : public MessageBoxes {
public:
    int show(const MessageRequest& request) override;
};

// Shows nothing and answers like StderrMessageBoxes (batch work, benchmarks).
class SilentMessageBoxes final : public MessageBoxes {
public:
    int show(const MessageRequest& request) override;
};

// The answer that changes nothing for a box of these buttons.
int NeutralAnswer(MessageButtons buttons);

} // namespace kq
