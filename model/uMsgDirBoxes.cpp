/*
 * Turns each kind of message into a MessageRequest with its own caption, icon and buttons, and
 * passes it to the virtual show, which decides how it appears. The two implementations here wait
 * for nobody: they return NeutralAnswer at once, so a question is answered with No or Cancel.
 */
#include "model/uMsgDirBoxes.h"

#include <iostream>

namespace kq {

int NeutralAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return kIdOk;
    case MessageButtons::YesNo: return kIdNo;
    case MessageButtons::YesNoCancel: return kIdCancel;
    }
    // Reached only by a value outside the enumeration. Without a default in the switch, compilers
    // can warn when a new button set has no case.
    return kIdCancel;
}

int StderrMessageBoxes::show(const MessageRequest& request)
{
    std::cerr << '[' << request.caption << "] " << request.text << std::endl;
    return NeutralAnswer(request.buttons);
}

int SilentMessageBoxes::show(const MessageRequest& request) { return NeutralAnswer(request.buttons); }

int MessageBoxes::ask(std::string caption, std::string_view text, MessageIcon icon, MessageButtons buttons)
{
    return show(MessageRequest{std::move(caption), std::string(text), icon, buttons});
}

void MessageBoxes::ShowInfo(std::string_view text)
{
    ask("Informazione", text, MessageIcon::Information, MessageButtons::Ok);
}

void MessageBoxes::ShowWarning(std::string_view text)
{
    ask("Attenzione!", text, MessageIcon::Warning, MessageButtons::Ok);
}

void MessageBoxes::ShowError(std::string_view text) { ask("Errore!", text, MessageIcon::Error, MessageButtons::Ok); }

int MessageBoxes::AskYesNo(std::string_view text)
{
    // Before SetQuestionCaption is called this caption is empty, which a MessageRequest takes to
    // mean the program's name.
    return ask(m_questionCaption, text, MessageIcon::Question, MessageButtons::YesNo);
}

int MessageBoxes::AskYesNoCancel(std::string_view text)
{
    return ask(m_questionCaption, text, MessageIcon::Question, MessageButtons::YesNoCancel);
}

void MessageBoxes::ShowMessage(std::string_view text)
{
    ask(std::string(), text, MessageIcon::None, MessageButtons::Ok);
}

} // namespace kq
