#include "platform/qt/Launcher.h"
#include "platform/qt/RecordingLauncher.h"

#include "tests/support/TempConfig.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace kq {
namespace {

// Takes what the desktop would be asked to open, for the length of a test.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(std::vector<QString> schemes) : m_schemes(std::move(schemes))
    {
        for (const QString& s : m_schemes)
            QDesktopServices::setUrlHandler(s, this, "open");
    }
    ~UrlCatcher() override
    {
        for (const QString& s : m_schemes)
            QDesktopServices::unsetUrlHandler(s);
    }
    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.push_back(url); }

private:
    std::vector<QString> m_schemes;
};

TEST(Launcher, StartsProgramWithArgumentsAsTheyAre)
{
    test::TempFolder folder;
    const QString dir = QString::fromStdString(folder.path().string());
    // Would be three commands and a substitution to a shell.
    const QString name = QStringLiteral("a b;touch x $(echo y)|z");
    DesktopLauncher launcher;
    ASSERT_TRUE(launcher.startProgram(QStringLiteral("touch"), {name}, dir));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir + '/' + name), 5000);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/x")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/y")));
}

TEST(Launcher, RefusesWhatCannotStart)
{
    DesktopLauncher launcher;
    EXPECT_FALSE(launcher.startProgram(QString(), {}, QString()));
    EXPECT_FALSE(launcher.startProgram(QStringLiteral("/nonexistent/kq-program"), {}, QString()));
    EXPECT_FALSE(launcher.openWithDesktop(QString()));
    EXPECT_FALSE(launcher.openWithDesktop(QStringLiteral("/nonexistent/kq file.xbk")));
}

TEST(Launcher, HandsFilesAndAddressesToTheDesktopWhole)
{
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "libro con spazi;$x.xbk";
    const std::filesystem::path colon = folder.path() / "note:2024.txt";
    QFile(QString::fromStdString(colon.string())).open(QIODevice::WriteOnly);
    QFile(QString::fromStdString(file.string())).open(QIODevice::WriteOnly);
    UrlCatcher catcher({QStringLiteral("file"), QStringLiteral("https"), QStringLiteral("mailto")});
    DesktopLauncher launcher;
    EXPECT_TRUE(launcher.openWithDesktop(QString::fromStdString(file.string())));
    EXPECT_TRUE(launcher.openWithDesktop(QStringLiteral("https://example.org/a b?x=1&y=2")));
    EXPECT_TRUE(launcher.openWithDesktop(QStringLiteral("mailto:posta@example.org")));
    // One letter before a colon is a drive, not a scheme: a missing file.
    EXPECT_FALSE(launcher.openWithDesktop(QStringLiteral("C:\\manca.xbk")));
    ASSERT_EQ(catcher.urls.size(), 3u);
    {
        // A name with a colon, given relative to the current folder, is a file.
        const QString old = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(folder.path().string()));
        EXPECT_TRUE(launcher.openWithDesktop(QStringLiteral("note:2024.txt")));
        QDir::setCurrent(old);
        ASSERT_EQ(catcher.urls.size(), 4u);
        EXPECT_EQ(catcher.urls[3].toLocalFile().toStdString(), colon.string());
    }
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), file.string());
    EXPECT_EQ(catcher.urls[1], QUrl(QStringLiteral("https://example.org/a%20b?x=1&y=2")));
    EXPECT_EQ(catcher.urls[2].scheme(), QStringLiteral("mailto"));
}

TEST(Launcher, RecordingDoubleRecordsAndAnswers)
{
    RecordingLauncher launcher;
    launcher.startResult = false;
    EXPECT_FALSE(launcher.startProgram("prog", {"a b", "c"}, "/tmp"));
    EXPECT_TRUE(launcher.openWithDesktop("/tmp/a b.xbk"));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0], (RecordingLauncher::Start{"prog", {"a b", "c"}, "/tmp"}));
    EXPECT_EQ(launcher.opened, std::vector<QString>{"/tmp/a b.xbk"});
}

} // namespace
} // namespace kq

#include "LauncherTest.moc"
