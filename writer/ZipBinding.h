#pragma once
// The writer's zip binding: a parameter record, the archive call and its
// default progress callback. The abort flag belongs to the record, so two
// archives never stop each other.

#include "platform/ZipWriter.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace kq {
class MessageBoxes;
}

namespace kq::writer {

inline constexpr const char* kZipFatalError = "Fatal error in DLL";

// What the library tells the callback.
struct ZipCallbackRecord {
    ZipAction action = ZipAction::Total;
    std::uint64_t size = 0; // the total with ZipAction::Total
};

struct ZipParams {
    QPointer<QWidget> owner;
    std::function<int(const ZipCallbackRecord&)> callback;
    int level = 9;
    // Set by a Stop button; the next callback answers -1; cleared after each run.
    std::shared_ptr<std::atomic_bool> abort = std::make_shared<std::atomic_bool>(false);
};

enum class ZipOutcome { Built, Stopped, Failed };

ZipParams InitZipParams(QWidget* owner);

// Handles pending events (so a Stop button can be pressed); -1 once stopped.
int ZipProgress(const ZipCallbackRecord& record, const std::atomic_bool& abort);

// Builds the archive of the files, each entry by its base name, with the
// hourglass on. A failure shows "Fatal error in DLL" (its cause below it);
// a stopped run leaves no archive.
ZipOutcome ZipFiles(const std::filesystem::path& archive, const ZipParams& params,
                    const std::vector<std::filesystem::path>& files, MessageBoxes& messages);

} // namespace kq::writer
