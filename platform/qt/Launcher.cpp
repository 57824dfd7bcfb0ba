#include "platform/qt/Launcher.h"

#include "platform/ProcessSpawn.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace kq {

namespace {

constexpr int kOpenerStartMs = 5000;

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

DesktopLauncher::DesktopLauncher(QString opener) : m_opener(std::move(opener)) {}

bool DesktopLauncher::openWithDesktop(const QString& target, OpenFailed failed)
{
    if (target.isEmpty())
        return false;
    // A file whose name has a colon in it is still a file.
    const QFileInfo file(target);
    QString argument;
    if (file.exists())
        argument = file.absoluteFilePath();
    else if (isAddress(target))
        argument = QString::fromLatin1(QUrl(target).toEncoded());
    else
        return false;
    auto* opener = new QProcess;
    opener->setProgram(m_opener);
    opener->setArguments({argument});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failed = std::move(failed), alive = std::weak_ptr<int>(m_alive)](
                         int code, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         if ((code != 0 || status != QProcess::NormalExit) && failed && !alive.expired())
                             failed();
                     });
    opener->start();
    // Only the start is waited for: the opener may run as long as it likes.
    if (!opener->waitForStarted(kOpenerStartMs)) {
        delete opener;
        return false;
    }
    return true;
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

qint64 DesktopLauncher::startWatchedProgram(const QString& program, const QStringList& args, const QString& folder)
{
    std::vector<std::string> argv{program.toStdString()};
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    return SpawnProgram(argv, folder.toStdString());
}

} // namespace kq
