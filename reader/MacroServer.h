#pragma once
// The reader's macro server: another program of the same user connects to a
// local socket named after the reader and sends one text per connection (the
// first 4 KiB are read). A text that arrives while the reader is busy (a
// modal dialog, a print) waits until it is not.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace kq::reader {

class MacroServer : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Carries out one text (UTF-8).
        std::function<void(const std::string& text)> execute;
        // True while a text must wait.
        std::function<bool()> busy;
    };

    // socketPath empty: DefaultSocketPath().
    MacroServer(Hooks hooks, const QString& socketPath = {}, QObject* parent = nullptr);
    ~MacroServer() override;

    // "<runtime folder>/<program file name up to its first '.'>"; the runtime
    // folder is $XDG_RUNTIME_DIR (or Qt's own), else the user's private
    // temporary folder; empty when there is none.
    static QString DefaultSocketPath();
    // False when another reader of this user serves the name.
    bool Listening() const;
    QString SocketPath() const { return m_path; }

private:
    void accept();
    void read(QLocalSocket* socket);
    void finish(QLocalSocket* socket);
    void runPending();

    Hooks m_hooks;
    QString m_path;
    QLocalServer* m_server;
    std::deque<std::string> m_pending;
    QTimer m_retry;
};

} // namespace kq::reader
