#include "reader/MacroServer.h"

#include "model/uMsgDirFiles.h"
#include "reader/MacroCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace kq::reader {

namespace {

constexpr int kRetryMs = 100;
// A connection that sends nothing for this long is dropped.
constexpr int kIdleMs = 5000;
// Texts kept while busy; a flood beyond them is dropped.
constexpr std::size_t kMaxPending = 16;
constexpr const char* kBuffer = "kqMacroText";
constexpr const char* kDone = "kqMacroDone";

} // namespace

QString MacroServer::DefaultSocketPath()
{
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    program = program.left(program.indexOf(QLatin1Char('.')));
    if (program.isEmpty())
        program = QStringLiteral("velmar");
    // Qt answers only a folder of this user's own with mode 0700; without
    // one, the temporary folder is shared, so our own private folder in it.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        try {
            folder = QString::fromStdString(GetTempDir());
        } catch (const TempFolderError&) {
            return {}; // no name: no server, and no other user's either
        }
    }
    return QDir(folder).filePath(program);
}

MacroServer::MacroServer(Hooks hooks, const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
    , m_path(socketPath.isEmpty() ? DefaultSocketPath() : socketPath)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] { accept(); });
    // A live reader keeps its name; one left by a reader that ended badly is taken over.
    QLocalSocket probe;
    if (!m_path.isEmpty())
        probe.connectToServer(m_path);
    if (m_path.isEmpty() || probe.waitForConnected(200)) {
        probe.abort();
    } else {
        QLocalServer::removeServer(m_path);
        m_server->listen(m_path);
    }
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { runPending(); });
}

MacroServer::~MacroServer() = default;

bool MacroServer::Listening() const { return m_server->isListening(); }

void MacroServer::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket); });
        QTimer::singleShot(kIdleMs, socket, [this, socket] { finish(socket); });
        read(socket);
    }
}

void MacroServer::read(QLocalSocket* socket)
{
    if (socket->property(kDone).toBool())
        return;
    QByteArray text = socket->property(kBuffer).toByteArray();
    const qint64 room = qint64(kMacroReadLimit) - text.size();
    text += socket->read(room);
    socket->setProperty(kBuffer, text);
    // Only the first line counts: a line break or a full buffer ends the text.
    if (text.contains('\n') || text.size() >= qsizetype(kMacroReadLimit))
        finish(socket);
}

void MacroServer::finish(QLocalSocket* socket)
{
    if (socket->property(kDone).toBool())
        return;
    socket->setProperty(kDone, true);
    QByteArray text = socket->property(kBuffer).toByteArray();
    if (text.size() < qsizetype(kMacroReadLimit))
        text += socket->read(qint64(kMacroReadLimit) - text.size());
    socket->abort();
    socket->deleteLater();
    if (m_pending.size() < kMaxPending)
        m_pending.emplace_back(text.constData(), std::size_t(text.size()));
    runPending();
}

void MacroServer::runPending()
{
    if (m_hooks.busy && m_hooks.busy()) {
        m_retry.start();
        return;
    }
    m_retry.stop();
    // A text may open a dialog: the rest wait for it.
    while (!m_pending.empty() && !(m_hooks.busy && m_hooks.busy())) {
        const std::string text = std::move(m_pending.front());
        m_pending.pop_front();
        if (m_hooks.execute)
            m_hooks.execute(text);
    }
    if (!m_pending.empty())
        m_retry.start();
}

} // namespace kq::reader
