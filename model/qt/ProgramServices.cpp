/*
 * Builds the services a program's documents use and connects them to Qt: message boxes, event
 * handling and the busy cursor.
 */
#include "model/qt/ProgramServices.h"

#include "model/qt/uMsgDirQtBoxes.h"
#include "platform/Edition.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace kq {

std::shared_ptr<DocumentServices> MakeProgramServices(const char* programName)
{
    auto services = std::make_shared<DocumentServices>();
    auto boxes = std::make_shared<QtMessageBoxes>();
    boxes->SetQuestionCaption(programName);
    services->messages = std::move(boxes);
    // User input is held back, so no click or key acts while the caller is still working.
    services->processPendingMessages = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    services->showBusyCursor = [](bool busy) {
        // Qt stacks override cursors, so each call with true needs one with false.
        if (busy)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    };
    return services;
}

std::shared_ptr<DocumentServices> InitProgramServices(const char* programName, bool readerEdition)
{
    setReaderEdition(readerEdition);
    std::shared_ptr<DocumentServices> services = MakeProgramServices(programName);
    // Captures the boxes by shared pointer, which keeps them alive for the reporter.
    setRegistryProblemReporter([boxes = services->messages](const std::string& text) { boxes->ShowWarning(text); });
    return services;
}

} // namespace kq
