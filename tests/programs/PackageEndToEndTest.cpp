// The e-book's whole road with the real programs on a virtual screen, in a
// throwaway home seeded with a stored user name and sentinels: the writer's
// File menu builds two packages, each installs its e-book, the menu entry
// opens one, the uninstall entries remove both: after the first the type's
// default still opens a book, after the last nothing names the reader. Without xvfb-run, xdotool or
// import it fails, naming the package to install.
#include "model/u3UtilsOptions.h"
#include "platform/Edition.h"
#include "platform/Registry.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/FileText.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using kq::test::ScopedEnv;

// Down presses from the File menu's first item to "Salva ebook autoinstallante": the
// keyboard passes over disabled items (Nuovo ebook, Nuovo da..., Apri ebook, Importa/apri pagine...,
// Aggiungi nuova pagina, Trova file..., Salva ebook, here).
constexpr int kMenuSteps = 7;

using kq::test::lines;
using kq::test::readFile;

// An option of a program as a copy of the settings holds it.
std::string option(const fs::path& snapshot, bool reader, const char* name)
{
    const ScopedEnv root("KQ_CONFIG_ROOT", (snapshot / "KQ").string());
    kq::setReaderEdition(reader);
    const std::string value = kq::ReadOption(name);
    kq::setReaderEdition(false);
    return value;
}

TEST(PackageEndToEnd, BuildInstallOpenAndRemoveTwoEbooks)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import", "xdg-mime", "desktop-file-validate"}));
    kq::test::TempFolder work;
    const fs::path home = work.path() / "home";
    const fs::path data = home / ".local/share";
    const fs::path config = home / ".config";
    const fs::path apps = data / "applications";
    fs::create_directories(apps);
    fs::create_directories(work.path() / "libri");
    fs::create_directories(work.path() / "tmp");
    {
        const ScopedEnv root("KQ_CONFIG_ROOT", (config / "KQ").string());
        for (const bool reader : {false, true}) {
            kq::setReaderEdition(reader);
            kq::WriteSubOption("reg", "nome", "MARIO");
            kq::WriteSubOption("reg", "cognome", "ROSSI");
            kq::WriteSubOption("reg", "email", "mario@example.org");
            kq::WriteOption("sentinella", "1");
        }
        kq::setReaderEdition(false);
        kq::test::MarkPresentationShown();
    }
    const std::string otherEntry = "[Desktop Entry]\nType=Application\nName=Altro editor\nExec=true\n";
    std::ofstream(apps / "altro-editor.desktop") << otherEntry;
    const std::string mimeapps = "[Default Applications]\ntext/plain=altro-editor.desktop\n";
    std::ofstream(config / "mimeapps.list") << mimeapps;
    fs::copy_file(kq::test::exampleBook(), work.path() / "libri" / "Il mio libro.xbk");
    fs::copy_file(kq::test::exampleBook(), work.path() / "libri" / "Altro.xbk");

    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"), kq::test::XvfbServerOptions(),
               QStringLiteral("bash"), QStringLiteral(KQ_FIXTURES "/package_e2e.sh"), QStringLiteral(KQ_BIN_DIR),
               QStringLiteral(KQ_BIN_DIR "/../tests"), QString::fromStdString(work.path().string()),
               QString::number(kMenuSteps)});
    ASSERT_TRUE(run.waitForStarted(10000));
    ASSERT_TRUE(run.waitForFinished(300000 * kq::test::WorkSlowdown()));
    const std::string output = run.readAll().toStdString();
    ASSERT_NE(output.find("DONE"), std::string::npos) << output;
    const fs::path snap = work.path() / "snap";

    // Installed: the licence on the terminal, the type, the default, valid entries.
    EXPECT_NE(readFile(work.path() / "package.out").find("Questo ebook"), std::string::npos);
    EXPECT_EQ(readFile(work.path() / "mime.out"), "application/x-xbk\n");
    EXPECT_EQ(readFile(work.path() / "xdgmime.out"), "kq-velmar.desktop\n");
    EXPECT_NE(readFile(work.path() / "validate.out").find("validate 0"), std::string::npos)
        << readFile(work.path() / "validate.out");
    const std::set<std::string> installed = lines(work.path() / "apps.install1");
    EXPECT_TRUE(installed.count("kq-Ebooks-Il_20mio_20libro.desktop"));
    EXPECT_TRUE(installed.count("kq-Ebooks-Uninstall_20Il_20mio_20libro.desktop"));
    EXPECT_EQ(option(snap / "install1", true, "inst"), "1");
    EXPECT_EQ(option(snap / "install2", true, "inst"), "2");
    // Every entry shows the reader's picture, which lies beside it.
    const fs::path ebooks = data / "KQ" / "ebooks";
    EXPECT_EQ(readFile(work.path() / "icons.install1"), "Icon=" + (ebooks / "velmar.png").string() + "\nimage/png\n");

    // The first uninstall: its document and entries go.
    const std::set<std::string> left = lines(work.path() / "ebooks.deinst1");
    EXPECT_FALSE(left.count("Il_mio_libro.xbk"));
    EXPECT_TRUE(left.count("Altro.xbk"));
    EXPECT_FALSE(lines(work.path() / "apps.deinst1").count("kq-Ebooks-Il_20mio_20libro.desktop"));
    EXPECT_EQ(option(snap / "deinst1", true, "inst"), "1");
    // The type still opens with the reader still there (the script opened a book so).
    EXPECT_EQ(readFile(work.path() / "xdgmime.deinst1"), "kq-velmar.desktop\n");
    EXPECT_EQ(readFile(work.path() / "mime.deinst1"), "application/x-xbk\n");
    EXPECT_NE(readFile(work.path() / "validate.deinst1").find("validate 0"), std::string::npos)
        << readFile(work.path() / "validate.deinst1");

    // The second: every listed file; the user's note stays with its folder.
    std::vector<std::string> rest;
    for (const auto& e : fs::directory_iterator(ebooks))
        rest.push_back(e.path().filename().string());
    EXPECT_EQ(rest, std::vector<std::string>{"nota.txt"});
    EXPECT_EQ(option(snap / "deinst2", true, "inst"), "0");
    EXPECT_EQ(option(snap / "deinst2", true, "LastFile"), "Altro.xbk");
    EXPECT_EQ(option(snap / "deinst2", true, "sentinella"), "1");
    EXPECT_EQ(option(snap / "deinst2", false, "sentinella"), "1");

    // After against before the install: only what stays on purpose.
    std::set<std::string> added;
    const std::set<std::string> before = lines(work.path() / "files.built");
    for (const std::string& f : lines(work.path() / "files.after"))
        if (!before.count(f))
            added.insert(f.substr(home.string().size()));
    for (const std::string& f : before)
        EXPECT_TRUE(fs::exists(f)) << f << " went";
    // Only the type database the desktop rebuilt stays, without the type.
    for (const std::string& f : added)
        EXPECT_TRUE((f.starts_with("/.local/share/mime/") && !f.starts_with("/.local/share/mime/packages/"))
                    || f == "/.local/share/KQ/ebooks/nota.txt")
            << f;
    EXPECT_EQ(readFile(apps / "altro-editor.desktop"), otherEntry);
    EXPECT_EQ(readFile(config / "mimeapps.list"), mimeapps);
    // Nothing names the reader that went: no default, no entry, no type.
    EXPECT_EQ(readFile(work.path() / "xdgmime.deinst2"), "");
    for (const std::string& entry : lines(work.path() / "apps.deinst2"))
        EXPECT_FALSE(entry.starts_with("kq-")) << entry;
    EXPECT_NE(readFile(work.path() / "mime.deinst2"), "application/x-xbk\n");
    EXPECT_NE(readFile(work.path() / "validate.deinst2").find("validate 0"), std::string::npos)
        << readFile(work.path() / "validate.deinst2");
    // The machine keys and the class keys are gone.
    {
        const ScopedEnv root("KQ_CONFIG_ROOT", (snap / "deinst2" / "KQ").string());
        for (const char* key : {"App Paths\\velmar", "Uninstall\\velmar"})
            EXPECT_FALSE(kq::RegKey::exists(kq::RegRoot::LocalMachine,
                                            std::string("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\") + key))
                << key;
        for (const char* key : {".xbk", "velmar"})
            EXPECT_FALSE(kq::RegKey::exists(kq::RegRoot::ClassesRoot, key)) << key;
    }
    EXPECT_TRUE(fs::exists(work.path() / "tmp" / ("kq-" + std::to_string(::geteuid())) / "velmar"));
}

} // namespace
