/*
 * Runs the office program as a child process to convert documents, and keeps the outcome of a
 * trial conversion as a stored mode. OfficeConvert handles one file per run and OfficeConvertAll
 * many; ConvertToRtf loops over the first, ConvertRtfToDoc batches through the second and retries
 * what failed. WordDetection converts a tiny text file, either beside the event loop or waited
 * for, and its finish stores the result. The runs share a profile folder below the given temporary
 * folder, so they must not overlap there. Success is judged by the file on disk, which is why old
 * outputs are deleted before a run.
 */
#include "writer/dialogs/exchange/WordConversion.h"

#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"

#include <QCursor> // before BusyCursor.h, which needs it

#include "platform/qt/BusyCursor.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace kq {

namespace {

QString qpathWordConversion(const fs::path& path) { return QString::fromStdString(path.string()); }

// Lets pending events such as repaints and process notices run during a long blocking loop. User
// input stays queued, so no click can start another action halfway through; without an application
// object there is nothing to pump.
void settle()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The error code overload keeps a missing or locked file from throwing; callers go on either way.
void removeQuietlyWordConversion(const fs::path& file)
{
    std::error_code ec;
    fs::remove(file, ec);
}

// One headless conversion with a private profile: a running office of the
// user is never touched.
QStringList officeArguments(const fs::path& tempFolder, const QString& filter, const fs::path& outFolder,
                            const std::vector<fs::path>& sources)
{
    // The office expects the profile location as a file URL, not as a plain path.
    const QString profile = QUrl::fromLocalFile(qpathWordConversion(tempFolder / "officeprofile")).toString();
    QStringList arguments {QStringLiteral("-env:UserInstallation=") + profile,
                           QStringLiteral("--headless"),
                           QStringLiteral("--convert-to"),
                           filter,
                           QStringLiteral("--outdir"),
                           qpathWordConversion(outFolder)};
    for (const fs::path& source : sources)
        arguments << qpathWordConversion(source);
    return arguments;
}

QString officeFilter(const QString& format)
{
    // Only the filter argument gets the long form; file names are built from the short format, so
    // convertedName must be given "doc" and not this text.
    return format == QLatin1String("doc") ? QStringLiteral("doc:MS Word 97") : format;
}

fs::path convertedName(const fs::path& outFolder, const fs::path& source, const QString& format)
{
    // Predicts the name the office gives its output. Only the last extension changes: "a.b.rtf"
    // becomes "a.b.doc". Sources with the same stem therefore share one output in the same folder.
    fs::path target = outFolder / source.filename();
    target.replace_extension("." + format.toStdString());
    return target;
}

// Into the target folder, which may be on another file system.
bool moveFile(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    // A rename cannot cross file systems, hence the copy below as a second way. If that fails too,
    // the partial target is removed and the source stays.
    fs::rename(from, to, ec);
    if (!ec)
        return true;
    ec.clear();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        removeQuietlyWordConversion(to);
        return false;
    }
    removeQuietlyWordConversion(from);
    return true;
}

bool writtenFile(const fs::path& file)
{
    std::error_code ec;
    // An empty file counts as not written.
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0;
}

} // namespace

int StoredWordMode()
{
    const std::string text = ReadOption(kWordOption);
    int mode = kWordNotTested;
    // The whole text must be a number: "2" gives 2, while "2x" stops before the end and gives
    // kWordNotTested.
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
    const fs::path target = convertedName(outFolder, source, format);
    // An output left by an earlier run would otherwise pass the final writtenFile test.
    removeQuietlyWordConversion(target);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, officeArguments(tempFolder, officeFilter(format), outFolder, std::vector<fs::path> {source}));
    if (!process.waitForStarted())
        return false;
    if (!process.waitForFinished(kConvertTimeoutMs)) {
        // The killed process is waited for, so that it has ended before the QProcess object is
        // destroyed.
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && writtenFile(target);
}

std::vector<bool> OfficeConvertAll(const QString& program, const std::vector<fs::path>& sources,
                                   const fs::path& outFolder, const QString& format, const fs::path& tempFolder,
                                   const std::function<void()>& waiting)
{
    // One entry per source, in the same order. The early returns leave them all false, so a caller
    // sees a run that never started as a failure of each file.
    std::vector<bool> written(sources.size(), false);
    if (program.isEmpty() || sources.empty())
        return written;
    std::error_code ec;
    fs::create_directories(outFolder, ec);
    for (const fs::path& source : sources)
        removeQuietlyWordConversion(convertedName(outFolder, source, format));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, officeArguments(tempFolder, officeFilter(format), outFolder, sources));
    if (!process.waitForStarted())
        return written;
    // The first start with a fresh profile, then each file.
    const QDeadlineTimer deadline(kConvertTimeoutMs + qint64(sources.size()) * kConvertTimeoutMs / 10);
    // Waits in slices of 100 ms to let the caller show progress. The time limit grows with the
    // batch: 10 files get 180000 + 10 * 18000 = 360000 ms.
    while (!process.waitForFinished(100)) {
        // The callback may pump events and so take in the end of the process; waitForFinished then
        // answers false for a process that is already gone, and without this test the loop would
        // run on to the deadline.
        if (process.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            // After a timeout even files already complete are reported as not written.
            process.kill();
            process.waitForFinished();
            return written;
        }
        if (waiting)
            waiting();
    }
    // The office may report one bad file by its exit code: the others still count.
    if (process.exitStatus() != QProcess::NormalExit)
        return written;
    for (std::size_t i = 0; i < sources.size(); ++i)
        written[i] = writtenFile(convertedName(outFolder, sources[i], format));
    return written;
}

// The temporary object has no running test when it is destroyed, since Detect waits for the end.
bool DetectWord(bool viewerMode, const fs::path& tempFolder) { return WordDetection().Detect(viewerMode, tempFolder); }

WordDetection::WordDetection(int timeoutMs) : m_timeoutMs(timeoutMs) {}

WordDetection::~WordDetection()
{
    if (!m_process)
        return;
    // Disconnecting comes first: the kill would otherwise reach finish, which would store
    // kWordNone for a test that was merely cut short.
    m_process->disconnect();
    m_process->kill();
    m_process->waitForFinished();
    removeQuietlyWordConversion(m_text);
    removeQuietlyWordConversion(m_rtf);
}

void WordDetection::Start(const fs::path& tempFolder, Priority priority)
{
    // A stored result or a running test makes this call do nothing, so Detect can call it without
    // checking.
    if (m_process || StoredWordMode() != kWordNotTested)
        return;
    const QString program = ConnectWord();
    if (program.isEmpty()) {
        // Without a program the answer is known at once; no process is created and Running stays
        // false.
        StoreWordMode(kWordNone);
        return;
    }
    m_text = tempFolder / "test.txt";
    m_rtf = tempFolder / "test.rtf";
    std::error_code ec;
    fs::create_directories(tempFolder, ec);
    {
        // The stream's own block closes it, so the text is on disk before the office opens it.
        std::ofstream out(m_text, std::ios::binary | std::ios::trunc);
        out << "test";
    }
    m_process = std::make_unique<QProcess>();
    QProcess* process = m_process.get();
    process->setProcessChannelMode(QProcess::MergedChannels);
    // The process is also the context object of these connections and of the timer below, so they
    // end with it.
    QObject::connect(process, &QProcess::finished, process, [this](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [this](QProcess::ProcessError error) {
        // A process that fails to start emits no finished signal, so it is handled here. A crash
        // emits both signals and is left to finished, which keeps finish from running twice.
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    // A hung office fails the test: killed, it ends through finished.
    QTimer::singleShot(m_timeoutMs, process, [process] { process->kill(); });
    // The office's start costs seconds of every core it gets: beside the
    // window starting up it gives way to the user's work.
    if (priority == Priority::Background)
        process->setChildProcessModifier([] { [[maybe_unused]] const int niceness = ::nice(kBackgroundOfficeNice); });
    // Repeats the timer's limit for Detect: while that blocks in waitForFinished the event loop
    // does not run and the timer cannot fire.
    m_deadline = QDeadlineTimer(m_timeoutMs);
    process->start(program, officeArguments(tempFolder, QStringLiteral("rtf"), tempFolder, std::vector<fs::path> {m_text}));
}

bool WordDetection::Detect(bool viewerMode, const fs::path& tempFolder)
{
    // Viewer mode relies on the stored value alone; an untested -10 counts as no.
    if (viewerMode)
        return StoredWordMode() > 0;
    Start(tempFolder, Priority::Waited);
    // Joins the test with the time it has left, at least 1 ms. The wait can deliver the finished
    // signal and so run finish, which empties m_process; hence the second look at the pointer here
    // and again after the kill.
    if (m_process && !m_process->waitForFinished(int(std::max<qint64>(m_deadline.remainingTime(), 1))) && m_process) {
        m_process->kill();
        m_process->waitForFinished();
        if (m_process)
            finish(false);
    }
    settle();
    return StoredWordMode() > 0;
}

void WordDetection::finish(bool ok)
{
    // The output is examined before it is deleted below; a good exit code without a file still
    // counts as no office.
    StoreWordMode(ok && writtenFile(m_rtf) ? kWordApplication : kWordNone);
    removeQuietlyWordConversion(m_text);
    removeQuietlyWordConversion(m_rtf);
    // Called from the process's own signal: it goes once that returns.
    QProcess* process = m_process.release();
    // A later signal would call finish again with m_process already empty.
    process->disconnect();
    process->deleteLater();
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
    if (count == 0)
        return done;
    const fs::path staging = tempFolder / "doctmp";
    // Clears what an interrupted export may have left, so that the staging folder holds this run's
    // files only.
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    const QString doc = QStringLiteral("doc");
    std::vector<fs::path> sources;
    // The names are taken as UTF-8.
    for (const std::string& name : names)
        sources.push_back(sourceFolder / fs::u8path(name));
    auto staged = [&](std::size_t i) { return convertedName(staging, sources[i], doc); };
    // The progress follows the files the office has written so far.
    auto waiting = [&] {
        if (progress) {
            int ready = 0;
            for (std::size_t i = 0; i < sources.size(); ++i)
                ready += writtenFile(staged(i)) ? 1 : 0;
            // Held below the count while the office runs: with 3 files all written it reports 2 of
            // 3.
            progress(std::min(ready, count - 1), count);
        }
        settle();
    };
    if (progress)
        progress(0, count);
    std::vector<bool> written = OfficeConvertAll(ConnectWord(), sources, staging, doc, tempFolder, waiting);
    settle();
    std::vector<fs::path> again;
    std::vector<std::size_t> againAt;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (!written[i]) {
            // againAt remembers where each retried file belongs: if files 1 and 3 failed,
            // retried[1] goes back to written[3]. The second run deletes only the outputs of its
            // own sources, so the files staged by the first remain.
            again.push_back(sources[i]);
            againAt.push_back(i);
        }
    // Connecting again for the second try finds an office installed meanwhile.
    if (!again.empty()) {
        const std::vector<bool> retried = OfficeConvertAll(ConnectWord(), again, staging, doc, tempFolder, waiting);
        for (std::size_t k = 0; k < again.size(); ++k)
            written[againAt[k]] = retried[k];
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (progress)
            progress(int(i), count);
        const fs::path target = convertedName(targetFolder, sources[i], doc);
        // Removed even when the conversion failed, so that an older document is not mistaken for
        // the new one.
        removeQuietlyWordConversion(target);
        // Files are delivered in the order of names up to the first failure. If the second of
        // three fails twice, only the first is moved and returned; the third is dropped with the
        // staging folder, even if it was converted.
        if (!written[i] || !moveFile(staged(i), target)) {
            boxes.ShowError(kWordFailed);
            // Resetting the mode makes the next detection test the office again.
            StoreWordMode(kWordNotTested);
            break;
        }
        done.push_back(names[i]);
    }
    fs::remove_all(staging, ec);
    return done;
}

std::vector<fs::path> ConvertToRtf(const std::vector<fs::path>& sources, const std::vector<fs::path>& targets,
                                   MessageBoxes& boxes, const fs::path& tempFolder, const WordProgress& progress)
{
    std::vector<fs::path> done;
    BusyCursor busy;
    // Extra entries in the longer list are ignored.
    const int count = int(std::min(sources.size(), targets.size()));
    const QString program = ConnectWord();
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress(i, count);
        const fs::path& target = targets[std::size_t(i)];
        // Only the target's folder is passed on; the file name comes from the source, so a target
        // named differently would be reported without existing. Each file has its own office run
        // and no second try, and a missing program fails at the first file.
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
