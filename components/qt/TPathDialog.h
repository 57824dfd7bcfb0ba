#pragma once
// The desktop's folder chooser as a dialog object: Directory in, the chosen
// folder out.

#include <QFlags>
#include <QString>

#include <functional>

class QWidget;

namespace kq {

enum TPathFlag {
    pfBrowseForComputer = 0x1000,
    pfBrowseForPrinter = 0x2000,
    pfDontGoBelowDomain = 2,
    pfReturnFSancestors = 8,
    pfReturnOnlyFSDirs = 1,
    pfStatusText = 4,
};
Q_DECLARE_FLAGS(TPathOptions, TPathFlag)

class TPathDialog {
public:
    // Shows the chooser; an empty answer means Cancel.
    using Chooser = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;

    explicit TPathDialog(QWidget* parent = nullptr, Chooser chooser = {});

    TPathOptions Options() const { return m_options; }
    void SetOptions(TPathOptions options) { m_options = options; }
    QString StatusText() const { return m_statusText; }
    void SetStatusText(const QString& text) { m_statusText = text; }
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString& directory) { m_directory = directory; }

    // True when a folder was confirmed, now in Directory; false keeps Directory.
    bool Execute();

private:
    QWidget* m_parent;
    Chooser m_chooser;
    TPathOptions m_options = TPathOptions(pfReturnOnlyFSDirs) | pfStatusText;
    QString m_statusText;
    QString m_directory;
};

} // namespace kq

Q_DECLARE_OPERATORS_FOR_FLAGS(kq::TPathOptions)
