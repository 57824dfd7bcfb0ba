#include "writer/dialogs/exchange/WordConversion.h"

#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"

#include <QCursor> // before BusyCursor.h, which needs it

#include "platform/qt/BusyCursor.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <charconv>
#include <fstream>

namespace fs = std::filesystem;

namespace kq {

namespace {

// Long enough for the suite's first start with a fresh profile.
constexpr int kConvertTimeoutMs = 180000;

QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

void settle()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void removeQuietly(const fs::path& file)
{
    std::error_code ec;
    fs::remove(file, ec);
}

} // namespace

int StoredWordMode()
{
    const std::string text = ReadOption(kWordOption);
    int mode = kWordNotTested;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mode);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return kWordNotTested;
    return mode;
}

void StoreWordMode(int mode) { WriteOption(kWordOption, std::to_string(mode)); }

QString ConnectWord() { return QStandardPaths::findExecutable(QString::fromLatin1(kOfficeProgram)); }

bool OfficeConvert(const QString& program, const fs::path& source, const fs::path& outFolder, const QString& format,
                   const fs::path& tempFolder)
{
    if (program.isEmpty())
        return false;
    std::error_code ec;
    fs::create_directories(outFolder, ec);
    fs::path target = outFolder / source.filename();
    target.replace_extension("." + format.toStdString());
    removeQuietly(target);
    // A private profile: a running office of the user is never touched.
    const QString profile = QUrl::fromLocalFile(qpath(tempFolder / "officeprofile")).toString();
    QString filter = format;
    if (format == QLatin1String("doc"))
        filter = QStringLiteral("doc:MS Word 97");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                            QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), qpath(outFolder),
                            qpath(source)});
    if (!process.waitForStarted())
        return false;
    if (!process.waitForFinished(kConvertTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
           && fs::is_regular_file(target, ec) && fs::file_size(target, ec) > 0;
}

bool DetectWord(bool viewerMode, const fs::path& tempFolder)
{
    int mode = StoredWordMode();
    if (viewerMode || mode != kWordNotTested)
        return mode > 0;
    mode = kWordNone;
    const fs::path text = tempFolder / "test.txt";
    fs::path rtf = text;
    rtf.replace_extension(".rtf");
    const QString program = ConnectWord();
    if (!program.isEmpty()) {
        std::error_code ec;
        fs::create_directories(tempFolder, ec);
        {
            std::ofstream out(text, std::ios::binary | std::ios::trunc);
            out << "test";
        }
        if (OfficeConvert(program, text, tempFolder, QStringLiteral("rtf"), tempFolder))
            mode = kWordApplication;
        settle();
    }
    StoreWordMode(mode);
    removeQuietly(text);
    removeQuietly(rtf);
    return mode > 0;
}

void StartWordDetection(QObject* parent, const fs::path& tempFolder)
{
    if (StoredWordMode() != kWordNotTested)
        return;
    const QString program = ConnectWord();
    const fs::path text = tempFolder / "test.txt";
    fs::path rtf = text;
    rtf.replace_extension(".rtf");
    if (program.isEmpty()) {
        StoreWordMode(kWordNone);
        return;
    }
    std::error_code ec;
    fs::create_directories(tempFolder, ec);
    {
        std::ofstream out(text, std::ios::binary | std::ios::trunc);
        out << "test";
    }
    auto* process = new QProcess(parent);
    const QString profile = QUrl::fromLocalFile(qpath(tempFolder / "officeprofile")).toString();
    auto finish = [process, text, rtf](bool ok) {
        std::error_code e;
        ok = ok && fs::is_regular_file(rtf, e) && fs::file_size(rtf, e) > 0;
        StoreWordMode(ok ? kWordApplication : kWordNone);
        removeQuietly(text);
        removeQuietly(rtf);
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, finish](int code, QProcess::ExitStatus status) {
                         finish(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    process->start(program, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                             QStringLiteral("--convert-to"), QStringLiteral("rtf"), QStringLiteral("--outdir"),
                             qpath(tempFolder), qpath(text)});
}

std::vector<std::string> ConvertRtfToDoc(const fs::path& sourceFolder, const fs::path& targetFolder,
                                         const std::vector<std::string>& names, MessageBoxes& boxes,
                                         const fs::path& tempFolder, const WordProgress& progress)
{
    std::vector<std::string> done;
    std::error_code ec;
    fs::create_directories(targetFolder, ec);
    BusyCursor busy;
    const int count = int(names.size());
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress(i, count);
        const fs::path source = sourceFolder / fs::u8path(names[std::size_t(i)]);
        // Connecting again for the second try finds an office installed meanwhile.
        bool ok = OfficeConvert(ConnectWord(), source, targetFolder, QStringLiteral("doc"), tempFolder);
        settle();
        if (!ok)
            ok = OfficeConvert(ConnectWord(), source, targetFolder, QStringLiteral("doc"), tempFolder);
        if (!ok) {
            boxes.ShowError(kWordFailed);
            StoreWordMode(kWordNotTested);
            break;
        }
        done.push_back(names[std::size_t(i)]);
    }
    return done;
}

std::vector<fs::path> ConvertToRtf(const std::vector<fs::path>& sources, const std::vector<fs::path>& targets,
                                   MessageBoxes& boxes, const fs::path& tempFolder, const WordProgress& progress)
{
    std::vector<fs::path> done;
    BusyCursor busy;
    const int count = int(std::min(sources.size(), targets.size()));
    const QString program = ConnectWord();
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress(i, count);
        const fs::path& target = targets[std::size_t(i)];
        if (!OfficeConvert(program, sources[std::size_t(i)], target.parent_path(), QStringLiteral("rtf"),
                           tempFolder)) {
            boxes.ShowError(kWordFailed);
            StoreWordMode(kWordNotTested);
            break;
        }
        done.push_back(target);
        settle();
    }
    return done;
}

} // namespace kq
