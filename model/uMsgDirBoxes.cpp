#include "model/uMsgDirBoxes.h"

#include <iostream>

namespace kq {

std::string QuestionCaption;

namespace {

// Without a screen nobody can answer: report on standard error and take the
// answer that changes nothing.
class FallbackBoxes final : public MessageBoxes {
public:
    int show(const MessageRequest& request) override
    {
        std::cerr << '[' << request.caption << "] " << request.text << std::endl;
        switch (request.buttons) {
        case MessageButtons::Ok: return kIdOk;
        case MessageButtons::YesNo: return kIdNo;
        case MessageButtons::YesNoCancel: return kIdCancel;
        }
        return kIdCancel;
    }
};

FallbackBoxes g_fallback;
MessageBoxes* g_current = nullptr;

int show(std::string caption, std::string_view text, MessageIcon icon, MessageButtons buttons)
{
    return CurrentMessageBoxes().show(MessageRequest{std::move(caption), std::string(text), icon, buttons});
}

} // namespace

MessageBoxes& CurrentMessageBoxes()
{
    return g_current ? *g_current : g_fallback;
}

MessageBoxes* SetMessageBoxes(MessageBoxes* boxes)
{
    MessageBoxes* previous = g_current;
    g_current = boxes;
    return previous;
}

void ShowInfo(std::string_view text)
{
    show("Informazione", text, MessageIcon::Information, MessageButtons::Ok);
}

void ShowWarning(std::string_view text)
{
    show("Attenzione!", text, MessageIcon::Warning, MessageButtons::Ok);
}

void ShowError(std::string_view text)
{
    show("Errore!", text, MessageIcon::Error, MessageButtons::Ok);
}

int AskYesNo(std::string_view text)
{
    return show(QuestionCaption, text, MessageIcon::Question, MessageButtons::YesNo);
}

int AskYesNoCancel(std::string_view text)
{
    return show(QuestionCaption, text, MessageIcon::Question, MessageButtons::YesNoCancel);
}

void ShowMessage(std::string_view text)
{
    show(std::string(), text, MessageIcon::None, MessageButtons::Ok);
}

} // namespace kq
