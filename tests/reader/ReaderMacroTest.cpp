// Another program makes the running reader show a page: the macro text,
// the local server it arrives through, and macros that wait for a dialog.
#include "ReaderFixture.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "reader/MacroCommand.h"
#include "reader/MacroServer.h"

#include <QDialog>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace {

namespace fs = std::filesystem;
using kq::reader::MacroQuilAddress;
using kq::reader::TMainForm;

TEST(MacroText, BecomesAQuilAddressOnlyForItsTwoCommands)
{
    const std::string long130(130, 'p');
    struct Case {
        std::string text;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {"show /libri/a.xbk 3", "quil:///libri/a.xbk|3"},
        {"SHOW /libri/a.xbk 3\nVISUALIZZA /b.xbk 1", "quil:///libri/a.xbk|3"},
        {"Visualizza /libri/a.xbk\r\n", "quil:///libri/a.xbk|/libri/a.xbk"}, // the page repeats the file
        {"SHOW /libri/il mio.xbk 2", "quil:///libri/il|mio.xbk 2"},           // a blank ends the file
        {"SHOW \"/libri/il mio.xbk\" 2", "quil:///libri/il mio.xbk|2"},        // unless the path is quoted
        {"SHOW \"/libri/il mio.xbk\"", "quil:///libri/il mio.xbk|/libri/il mio.xbk"},
        {"SHOW \"/libri/il mio.xbk 2", "quil://\"/libri/il|mio.xbk 2"},        // no closing quote
        {"SHOW libro.xbk Capitolo uno", "quil://libro.xbk|Capitolo uno"},
        {"SHOW città.xbk 1", "quil://città.xbk|1"},
        {"SHOW  3", "quil://|3"},
        {"SHOW " + long130, "quil://" + long130.substr(0, 127) + "|" + long130.substr(0, 127)},
        {"APRI /libri/a.xbk 3", std::nullopt},
        {"SHOW", std::nullopt},
        {"SHOW\n/libri/a.xbk 3", std::nullopt},
        {"", std::nullopt},
        {"SHOWS a 1", std::nullopt},
        {std::string(2 * kq::reader::kMacroReadLimit, 'x'), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MacroQuilAddress(c.text), c.address) << c.text.substr(0, 60);
}

class ReaderMacro : public kq::test::ReaderFixture {
protected:
    ReaderMacro()
    {
        fs::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
    }

    TMainForm& startOn(const fs::path& book)
    {
        kq::reader::ReaderEnvironment env = environment();
        env.hooks.macroSocket = socketPath();
        run = kq::reader::StartReader({book.string()}, env);
        TMainForm& form = *run->mainForm();
        form.show();
        kq::test::pumpEvents(50);
        return form;
    }
    QString socketPath() const { return QString::fromStdString((runtime / "velmar").string()); }

    // Sends text as a second program would, and waits until the reader has read it.
    void send(const QByteArray& text)
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        ASSERT_TRUE(socket.waitForConnected(2000)) << socket.errorString().toStdString();
        socket.write(text);
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
        kq::test::pumpEvents(150);
    }

    fs::path runtime = config.folder() / "run";
};

TEST_F(ReaderMacro, ShowOpensTheBookOnThePageAndOtherTextsDoNothing)
{
    const fs::path first = exampleCopy("primo.xbk");
    const fs::path second = exampleCopy("secondo.xbk");
    TMainForm& form = startOn(first);
    ASSERT_TRUE(form.NeedHelp()->Listening());
    ASSERT_EQ(form.mainXBKset().XBKFileName(), fs::weakly_canonical(first));

    send(QByteArray("show ") + second.string().c_str() + " 3");
    EXPECT_EQ(form.mainXBKset().XBKFileName(), fs::weakly_canonical(second));
    EXPECT_EQ(form.Editor().MainPageNumber(), 3);

    for (const QByteArray& nothing : {QByteArray("APRI ") + first.string().c_str() + " 3", QByteArray("SHOW"),
                                      QByteArray("\n"), QByteArray(1 << 20, 'x')}) {
        send(nothing);
        EXPECT_EQ(form.mainXBKset().XBKFileName(), fs::weakly_canonical(second));
        EXPECT_EQ(form.Editor().MainPageNumber(), 3);
    }
    // A missing file opens nothing; the server still answers afterwards.
    send(QByteArray("SHOW ") + (config.folder() / "manca.xbk").string().c_str() + " 1");
    EXPECT_EQ(form.mainXBKset().XBKFileName(), fs::weakly_canonical(second));
    send(QByteArray("VISUALIZZA ") + first.string().c_str());
    EXPECT_EQ(form.mainXBKset().XBKFileName(), fs::weakly_canonical(first));
    EXPECT_EQ(form.Editor().MainPageNumber(), 0);
    // A folder with a blank in its name is sent quoted.
    fs::create_directories(config.folder() / "i miei libri");
    const fs::path blank = config.folder() / "i miei libri" / "terzo libro.xbk";
    fs::copy_file(second, blank);
    send(QByteArray("SHOW \"") + blank.string().c_str() + "\" 2");
    EXPECT_EQ(form.mainXBKset().XBKFileName(), fs::weakly_canonical(blank));
    EXPECT_EQ(form.Editor().MainPageNumber(), 2);
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(ReaderMacro, AMacroSentWhileADialogIsOpenWaitsForItToClose)
{
    const fs::path book = exampleCopy();
    TMainForm& form = startOn(book);
    QDialog dialog(&form);
    int pageWhileOpen = -2;
    QTimer::singleShot(0, &dialog, [&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        socket.waitForConnected(2000);
        socket.write(QByteArray("SHOW ") + book.string().c_str() + " 4\n");
        socket.waitForBytesWritten(2000);
        kq::test::pumpEvents(300);
        pageWhileOpen = form.Editor().MainPageNumber();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(pageWhileOpen, 0) << "carried out under the dialog";
    kq::test::pumpEvents(300);
    EXPECT_EQ(form.Editor().MainPageNumber(), 4);
}

TEST_F(ReaderMacro, ASecondReaderLeavesTheFirstOneItsName)
{
    TMainForm& form = startOn(exampleCopy());
    ASSERT_TRUE(form.NeedHelp()->Listening());
    kq::reader::MacroServer second({}, socketPath());
    EXPECT_FALSE(second.Listening());
    // A name left by a reader that ended badly is taken over.
    run.reset();
    QFile stale(socketPath());
    stale.open(QIODevice::WriteOnly);
    stale.close();
    kq::reader::MacroServer third({}, socketPath());
    EXPECT_TRUE(third.Listening());
}


// Without XDG_RUNTIME_DIR, and with the runtime folder Qt would make taken
// by another user (or a file in its place): the socket lives in a folder of
// this user's own that nobody else may enter, never in the shared temporary
// folder where another user's socket waits.
TEST(MacroSocket, WithoutARuntimeFolderTheSocketIsInAPrivateFolderOfOurOwn)
{
    struct Unset {
        std::optional<std::string> old;
        Unset()
        {
            if (const char* v = std::getenv("XDG_RUNTIME_DIR"))
                old = v;
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        ~Unset()
        {
            if (old)
                ::setenv("XDG_RUNTIME_DIR", old->c_str(), 1);
        }
    } unset;
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    for (const bool otherUser : {false, true}) {
        if (otherUser && ::geteuid() != 0)
            continue; // only the superuser can make another user's folder
        kq::test::TempFolder tmp;
        kq::test::ScopedEnv tmpdir("TMPDIR", tmp.path().string());
        const fs::path runtime = tmp.path() / ("runtime-" + std::string(me->pw_name));
        if (otherUser) {
            fs::create_directory(runtime);
            ASSERT_EQ(::chown(runtime.c_str(), 65534, 65534), 0);
        } else {
            std::ofstream(runtime) << "x";
        }
        const QString path = kq::reader::MacroServer::DefaultSocketPath();
        ASSERT_FALSE(path.isEmpty());
        const fs::path folder = fs::path(path.toStdString()).parent_path();
        struct stat st {};
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
        EXPECT_EQ(st.st_uid, ::geteuid()) << folder;
        EXPECT_EQ(st.st_mode & 077, 0u) << folder;
        EXPECT_NE(fs::weakly_canonical(folder), fs::weakly_canonical(tmp.path())) << "the shared folder";

        // Another user's server under the name in the shared folder is not
        // taken as a reader of ours.
        QLocalServer theirs;
        ASSERT_TRUE(theirs.listen(QString::fromStdString((tmp.path() / fs::path(path.toStdString()).filename()).string())));
        kq::reader::MacroServer ours({});
        EXPECT_TRUE(ours.Listening()) << otherUser;
        EXPECT_EQ(ours.SocketPath(), path);
    }
}

} // namespace
