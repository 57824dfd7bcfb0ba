/*
 * Walks a folder on a worker thread and reports the files whose names fit a mask as signals on the
 * object's own thread. Start ends the previous search, then launches Run with a generation number;
 * Run sends each hit and its own end as queued calls that carry that number. A call is acted on
 * only if its number still equals m_generation, which the worker never touches. Stop raises the
 * shared flag, joins the thread and moves the generation on.
 */
#include "writer/dialogs/search/FileFinder.h"

#include <QDir>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>

namespace kq {

namespace fs = std::filesystem;

namespace {

// Compares the whole path, so "/proc" matches and "/proc/1" does not. That is enough for the
// recursive walk, which turns back at the folder itself; Drives adds prefix tests for mounts
// deeper down.
bool skippedFolder(const fs::path& p)
{
    // Virtual file systems: endless or harmful to read.
    static const fs::path skipped[] = {"/proc", "/sys", "/dev"};
    return std::find(std::begin(skipped), std::end(skipped), p) != std::end(skipped);
}

} // namespace

FileFinder::FileFinder(QObject* parent) : QObject(parent) {}

FileFinder::~FileFinder() { Stop(); }

std::vector<fs::path> FileFinder::Drives()
{
    std::vector<fs::path> drives{fs::path(QDir::homePath().toStdString())};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const fs::path root(volume.rootPath().toStdString());
        if (skippedFolder(root) || root.string().starts_with("/proc/") || root.string().starts_with("/sys/") ||
            root.string().starts_with("/dev/") || root.string().starts_with("/run/"))
            continue;
        // The home folder is already in the list, so a volume mounted exactly there is not offered
        // twice.
        if (std::find(drives.begin(), drives.end(), root) == drives.end())
            drives.push_back(root);
    }
    return drives;
}

bool FileFinder::MatchesMask(const std::string& name, const std::vector<std::string>& masks)
{
    const QString file = QString::fromStdString(name);
    for (const std::string& mask : masks) {
        std::vector<std::string> forms{mask};
        // "*.htm" is tried as "*.htm" and then as "*.html"; a mask such as "*.xbk" keeps its
        // single form.
        if (mask.size() >= 4 && QString::fromStdString(mask.substr(mask.size() - 4)).compare(".htm", Qt::CaseInsensitive) == 0)
            forms.push_back(mask + "l");
        for (const std::string& form : forms) {
            // The converted wildcard is anchored at both ends, so "a.xbk" does not find "aa.xbk".
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(QString::fromStdString(form)),
                                        QRegularExpression::CaseInsensitiveOption);
            if (re.match(file).hasMatch())
                return true;
        }
    }
    return false;
}

void FileFinder::Start(fs::path folder, std::vector<std::string> masks, bool recurse)
{
    Stop();
    // With an empty folder the earlier search is still stopped, but none starts and Finished is
    // not emitted.
    if (folder.empty())
        return;
    m_stop = std::make_shared<std::atomic<bool>>(false);
    m_running = true;
    // On a new object Stop has just made the generation 1, so the first search runs as 2; a later
    // Stop makes it 3 and calls still queued with 2 are ignored.
    const unsigned generation = ++m_generation;
    m_thread = std::thread([this, folder = std::move(folder), masks = std::move(masks), recurse, generation] {
        Run(folder, masks, recurse, generation);
    });
}

void FileFinder::Stop()
{
    if (m_stop)
        m_stop->store(true);
    // A std::thread destroyed while joinable ends the program, so the destructor relies on this
    // join too.
    if (m_thread.joinable())
        m_thread.join();
    // What the stopped search posted and has not arrived is dropped.
    ++m_generation;
    m_running = false;
}

void FileFinder::Run(fs::path folder, std::vector<std::string> masks, bool recurse, unsigned generation)
{
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    auto post = [this, generation](QString path) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, path = std::move(path)] {
                if (generation == m_generation)
                    emit Found(path);
            },
            Qt::QueuedConnection);
    };
    auto visit = [&](const fs::directory_entry& entry) {
        std::error_code ec;
        if (!entry.is_regular_file(ec) || ec)
            return;
        const std::string name = entry.path().filename().string();
        if (name != "." && name != ".." && MatchesMask(name, masks))
            post(QString::fromStdString(entry.path().string()));
    };
    std::error_code ec;
    if (recurse) {
        // Folder links are not followed (no loops); unreadable folders are passed over.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator() && !stop->load(); it.increment(ec)) {
            if (skippedFolder(it->path())) {
                // Must come before the increment that "continue" leads to, since that step would
                // otherwise enter the folder.
                it.disable_recursion_pending();
                continue;
            }
            visit(*it);
        }
    } else {
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::directory_iterator() && !stop->load(); it.increment(ec))
            visit(*it);
    }
    // Posted after the hits to the same receiver, so it arrives last. A start folder that cannot
    // be opened also ends here, with no hits.
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != m_generation)
                return;
            if (m_thread.joinable())
                m_thread.join();
            m_running = false;
            emit Finished();
        },
        Qt::QueuedConnection);
}

} // namespace kq
