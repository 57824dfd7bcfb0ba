/*
 * Writes files into a zip archive that the user can stop midway. ZipFiles hands the writer a
 * progress function that calls the record's callback; the one InitZipParams sets runs ZipProgress,
 * which handles events and then reads the abort flag.
 */
#include "writer/ZipBinding.h"

#include "model/uMsgDirBoxes.h"
#include "platform/qt/BusyCursor.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace kq::writer {

ZipParams InitZipParams(QWidget* owner)
{
    ZipParams params;
    params.owner = owner;
    params.level = 9;
    // Captures the shared pointer, not the record, so the flag stays valid when the record is
    // copied or gone.
    params.callback = [abort = params.abort](const ZipCallbackRecord& record) { return ZipProgress(record, *abort); };
    return params;
}

int ZipProgress(const ZipCallbackRecord&, const std::atomic_bool& abort)
{
    QCoreApplication::processEvents();
    return abort ? -1 : 0;
}

ZipOutcome ZipFiles(const std::filesystem::path& archive, const ZipParams& params,
                    const std::vector<std::filesystem::path>& files, MessageBoxes& messages)
{
    std::vector<ZipInput> inputs;
    for (const auto& file : files)
        inputs.push_back({file, file.filename().string()});
    // Clears the flag on every way out, exceptions included, or the next run with this record
    // would stop at once.
    struct ClearAbort {
        std::atomic_bool& flag;
        ~ClearAbort() { flag = false; }
    } clear{*params.abort};
    const ZipProgressCallback progress = [&](ZipAction action, std::uint64_t size) {
        if (*params.abort)
            return -1;
        return params.callback ? params.callback(ZipCallbackRecord{action, size}) : 0;
    };
    try {
        BusyCursor cursor;
        return WriteZipArchive(archive, inputs, params.level, progress) ? ZipOutcome::Built : ZipOutcome::Stopped;
    } catch (const ZipError& e) {
        std::error_code ec;
        // The error code keeps a failed removal from throwing before the message is shown.
        std::filesystem::remove(archive, ec);
        messages.ShowMessage(std::string(kZipFatalError) + "\n" + e.what());
        return ZipOutcome::Failed;
    }
}

} // namespace kq::writer
