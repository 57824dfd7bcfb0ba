// Another program makes the running reader show a page: the macro server's
// text becomes a "quil:" address, and the reader comes to the front.
#include "reader/MainForm.h"

#include "reader/MacroCommand.h"
#include "reader/MacroServer.h"
#include "platform/Cp1252.h"

#include <QApplication>

namespace kq::reader {

void TMainForm::startMacroServer()
{
    MacroServer::Hooks hooks;
    hooks.execute = [this](const std::string& text) { NeedHelpExecuteMacro(text); };
    // Opening a document under a modal dialog or a print would pull it away from them.
    hooks.busy = [this] { return m_printDepth > 0 || QApplication::activeModalWidget() != nullptr; };
    m_macroServer = new MacroServer(std::move(hooks), m_hooks.macroSocket, this);
}

void TMainForm::NeedHelpExecuteMacro(const std::string& text)
{
    if (m_closed)
        return;
    const std::optional<std::string> address = MacroQuilAddress(text);
    if (!address)
        return;
    // Links are document text, in the document's code page.
    run([this, &address] { OpenQuilLink(utf8ToCp1252(*address)); });
    if (isMinimized())
        showMaximized();
    raise();
    activateWindow();
}

} // namespace kq::reader
