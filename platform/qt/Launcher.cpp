#include "platform/qt/Launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace kq {

namespace {

// "http://a", "mailto:x" and "file:///p" are addresses; "/home/a.xbk",
// "a b.txt" and "C:\x" (one letter before the colon) are files.
bool isAddress(const QString& target)
{
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    if (colon < 2)
        return false;
    const QUrl url(target);
    return url.isValid() && url.scheme().size() == colon;
}

} // namespace

bool DesktopLauncher::openWithDesktop(const QString& target)
{
    if (target.isEmpty())
        return false;
    // A file whose name has a colon in it is still a file.
    const QFileInfo file(target);
    if (file.exists())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    return isAddress(target) && QDesktopServices::openUrl(QUrl(target));
}

bool DesktopLauncher::startProgram(const QString& program, const QStringList& args, const QString& folder)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    // Nothing of ours (our standard input, our console) goes with it.
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace kq
