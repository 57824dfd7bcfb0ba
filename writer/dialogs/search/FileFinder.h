#pragma once
// A recursive file search on a worker thread. Names reach the main thread
// by queued calls in the order they were found; Stop() joins the thread and
// drops whatever it posted and has not arrived yet.

#include <QObject>
#include <QString>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kq {

class FileFinder : public QObject {
    Q_OBJECT
public:
    explicit FileFinder(QObject* parent = nullptr);
    ~FileFinder() override;

    // masks: "*.xbk", "esempio.xbk"... compared without regard to case; a
    // mask ending in ".htm" also finds ".html".
    void Start(std::filesystem::path folder, std::vector<std::string> masks, bool recurse);
    void Stop();
    bool Running() const { return m_running; }

    // The folders a search may start from: the home folder first, then the
    // mounted roots.
    static std::vector<std::filesystem::path> Drives();
    static bool MatchesMask(const std::string& name, const std::vector<std::string>& masks);

signals:
    void Found(const QString& path);
    // The search ended by itself.
    void Finished();

private:
    void Run(std::filesystem::path folder, std::vector<std::string> masks, bool recurse, unsigned generation);

    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_stop;
    unsigned m_generation = 0;
    bool m_running = false;
};

} // namespace kq
