#pragma once
// The one way the whole system tells the user something or asks a question.
// The core calls the functions below; what shows the box is a replaceable
// implementation: the Qt one in the programs, a recording one in tests, and
// until one is installed a fallback that writes to standard error.

#include <string>
#include <string_view>

namespace kq {

// Button codes the callers compare the answers with.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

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
};

// The implementation in use; never null.
MessageBoxes& CurrentMessageBoxes();
// Installs boxes (nullptr: back to the fallback); returns what was installed
// before (nullptr for the fallback). The caller keeps ownership.
MessageBoxes* SetMessageBoxes(MessageBoxes* boxes);

// Caption of the question boxes: the program's name, set by the main window
// while it is created; empty until then. User-interface thread only.
extern std::string QuestionCaption;

void ShowInfo(std::string_view text);    // "Informazione", information icon, OK
void ShowWarning(std::string_view text); // "Attenzione!", warning icon, OK
void ShowError(std::string_view text);   // "Errore!", error icon, OK
int AskYesNo(std::string_view text);       // kIdYes or kIdNo
int AskYesNoCancel(std::string_view text); // kIdYes, kIdNo or kIdCancel

// The class library's plain message: no icon, the program's name as caption, OK.
void ShowMessage(std::string_view text);

} // namespace kq
