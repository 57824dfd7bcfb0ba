#pragma once
// A launcher for tests: records every request, starts nothing, and answers
// what the test has set.

#include "platform/qt/Launcher.h"

#include <vector>

namespace kq {

class RecordingLauncher final : public Launcher {
public:
    struct Start {
        QString program;
        QStringList args;
        QString folder;
        bool operator==(const Start&) const = default;
    };

    bool openWithDesktop(const QString& target, OpenFailed failed = {}) override
    {
        opened.push_back(target);
        openFailures.push_back(std::move(failed));
        return openResult;
    }
    bool startProgram(const QString& program, const QStringList& args, const QString& folder) override
    {
        started.push_back({program, args, folder});
        return startResult;
    }

    qint64 startWatchedProgram(const QString& program, const QStringList& args, const QString& folder) override
    {
        started.push_back({program, args, folder});
        return watchedPid;
    }

    std::vector<QString> opened;
    // What each opening would call if its opener failed later.
    std::vector<OpenFailed> openFailures;
    std::vector<Start> started;
    bool openResult = true;
    bool startResult = true;
    qint64 watchedPid = -1; // what a watched start answers: nothing started
};

} // namespace kq
