/*
 * Passes a postponed command to the launcher, and starts nothing when its parameter list is empty.
 */
#include "writer/DeferredCommand.h"

#include "platform/qt/Launcher.h"

namespace kq::writer {

bool RunDeferredCommand(const DeferredCommand& command, Launcher& launcher)
{
    if (command.params.isEmpty())
        return false;
    return launcher.startProgram(command.program, command.params, QString());
}

} // namespace kq::writer
