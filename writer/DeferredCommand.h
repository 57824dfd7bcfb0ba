#pragma once
// The program the uninstall step leaves to run once the writer has ended (the
// uninstaller, with the folder to remove).

#include <QString>
#include <QStringList>

namespace kq {
class Launcher;
}

namespace kq::writer {

struct DeferredCommand {
    QString program;
    QStringList params; // nothing runs while this is empty
};

// Starts the program without waiting for it; false when nothing was to run
// or it could not be started.
bool RunDeferredCommand(const DeferredCommand& command, Launcher& launcher);

} // namespace kq::writer
