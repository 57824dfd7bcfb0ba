// "Salva ebook autoinstallante" on the example: the package is the stub,
// its length and a zip of the reader, the setup text and the document;
// stopping or closing the setup-text dialog builds nothing.
#include "model/MessageBoxRecorder.h"
#include "model/qt/ProgramServices.h"
#include "model/u3UtilsOptions.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "writer/FileChooser.h"
#include "writer/StartWriter.h"
#include "writer/TFErr.h"
#include "tests/support/FileText.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using kq::writer::TFErr;
using kq::writer::TMainForm;

// Triggers the writer's package command inside the test process and checks the file it makes both
// byte by byte and with outside zip readers. The fixture supplies recorded message boxes, a
// scripted file chooser and folders below a temporary configuration. A test that expects the
// dialog queues its action first and triggers the command afterwards, because the checks that
// follow count on the trigger having run the dialog to its end. The helper below returns a
// command's output followed by its status.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        // pclose returns the wait status and not the bare exit code, so a command that exits with
        // 1 adds "exit 256" on Linux. Zero reads the same either way. If popen fails, the string
        // stays empty, without any "exit".
        out += "exit " + std::to_string(::pclose(p));
    }
    return out;
}

// Answers the writer's file questions without opening a window. Only the package question can get
// a path, and it also records what was proposed; the others return an empty optional, as does the
// package question while answer is unset.
class PackageChooser final : public kq::writer::FileChooser {
public:
    std::optional<fs::path> answer;
    fs::path folderAsked;
    std::string proposed;
    int asked = 0;

    std::optional<fs::path> chooseOpenFile(QWidget*, const fs::path&) override { return std::nullopt; }
    std::optional<kq::writer::SaveChoice> chooseSaveFile(QWidget*, const fs::path&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> askEditPassword(QWidget*) override { return std::nullopt; }
    std::optional<fs::path> choosePackageFile(QWidget*, const fs::path& folder, const std::string& name) override
    {
        ++asked;
        folderAsked = folder;
        proposed = name;
        return answer;
    }
};

class PackageCommand : public testing::Test {
protected:
    PackageCommand()
    {
        // The default initialisers of the members have already run here, so boxes exists. These
        // settings reach the writer only through env, which is handed over in StartWriter; a test
        // that changes env must do so before that call.
        auto services = kq::MakeProgramServices(kq::writer::kProgramName);
        services->messages = boxes;
        env.services = services;
        env.launcher = std::make_shared<kq::RecordingLauncher>();
        kq::test::StoreUserName();
    }

    TMainForm& start(const fs::path& document)
    {
        kq::WriteOption("AtStartBlank", "1");
        runner = kq::writer::StartWriter({document.string()}, env);
        TMainForm& form = *runner->mainForm();
        auto scripted = std::make_unique<PackageChooser>();
        // The plain pointer is taken before the move, since the form receives the ownership. It
        // may be used only as long as the form keeps this chooser.
        chooser = scripted.get();
        form.SetFileChooser(std::move(scripted));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        return form;
    }

    fs::path example(const std::string& name)
    {
        fs::create_directories(books);
        fs::copy_file(kq::test::exampleBook(), books / name, fs::copy_options::overwrite_existing);
        return books / name;
    }

    // Does what is asked with the setup-text dialog once it shows.
    void whenDialogShows(std::function<void(TFErr&)> act)
    {
        // Looks again every 10 ms until a visible dialog turns up, then stops, so one call serves
        // one dialog. The timer can fire while the dialog runs its own event loop, which is why
        // this must be queued before the trigger. act is captured by value because the retries
        // outlive the call.
        QTimer::singleShot(10, [this, act] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<TFErr*>(w); dialog && dialog->isVisible()) {
                    // Taken before act runs, since act may close the dialog.
                    dialogCaption = dialog->windowTitle().toStdString();
                    act(*dialog);
                    return;
                }
            whenDialogShows(act);
        });
    }

    // A failed assertion leaves only this helper, and the calling test carries on with its own
    // checks.
    static void trigger(TMainForm& form)
    {
        QAction* a = form.action("SaveSFXebook1");
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
    }

    // Must stay ahead of data, temp and books, whose paths are built from its folder: members are
    // initialised in the order of declaration. Destruction goes the other way, so runner is gone
    // before the folder it worked in.
    kq::test::TempConfig config;
    kq::test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    kq::test::ScopedEnv temp{"TMPDIR", (config.folder() / "tmp").string()};
    fs::path books = config.folder() / "libri";
    std::shared_ptr<kq::MessageBoxRecorder> boxes = std::make_shared<kq::MessageBoxRecorder>();
    kq::writer::WriterEnvironment env;
    std::unique_ptr<kq::writer::WriterRun> runner;
    PackageChooser* chooser = nullptr;
    std::string dialogCaption;
};

TEST_F(PackageCommand, BuildsStubLengthAndZipOfReaderSetupTextAndDocument)
{
    TMainForm& form = start(example("Il mio libro.xbk"));
    chooser->answer = books / "Il_mio_libro.run";
    std::string shownText;
    whenDialogShows([&](TFErr& dialog) {
        shownText = dialog.Memo2()->toPlainText().toStdString();
        EXPECT_EQ(dialog.Label1()->text(), "Modifica il tuo messaggio di licenza qui:");
        EXPECT_TRUE(dialog.Bload()->isVisible());
        EXPECT_EQ(dialog.Bload()->text(), "&Apri");
        EXPECT_EQ(dialog.BSave()->text(), "&Salva");
        dialog.Memo2()->setPlainText("Licenza mia: è vietato copiarlo.");
        QTest::mouseClick(dialog.Button1(), Qt::LeftButton);
    });
    trigger(form);
    EXPECT_EQ(dialogCaption, "Licenza Ebook");
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(shownText.rfind("Questo ebook", 0), 0u) << shownText; // the template without its start line
    // The book was opened with spaces in its name, yet it must now be on disk with underscores,
    // the name the setup line and the zip entry use too.
    EXPECT_TRUE(fs::exists(books / "Il_mio_libro.xbk"));
    EXPECT_EQ(chooser->folderAsked, books);
    EXPECT_EQ(chooser->proposed, "Il_mio_libro.run");
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes->calls().empty()) << boxes->calls().front().text;
    EXPECT_TRUE(form.statusBar()->currentMessage().isEmpty());

    const fs::path package = books / "Il_mio_libro.run";
    const std::string bytes = kq::test::readFile(package);
    const std::string stub = kq::test::readFile(fs::path(KQ_BIN_DIR) / ".." / "data" / "RozizUrida" / "tandrel");
    // Stops the test here if the package is too short, because the reads below index eight bytes
    // past the stub.
    ASSERT_GT(bytes.size(), stub.size() + 8);
    EXPECT_EQ(bytes.substr(0, stub.size()), stub);
    std::uint64_t length = 0;
    // The length is stored with its lowest byte first, so the loop starts from the highest. Bytes
    // 34 12 followed by six zeros stay 0 until i is 1, which gives 0x12, and i = 0 then gives
    // 0x1234. Without the cast to an unsigned byte, a char of 0x80 or more could be negative and
    // would set all the upper bits.
    for (int i = 7; i >= 0; --i)
        length = (length << 8) | std::uint8_t(bytes[stub.size() + std::size_t(i)]);
    // The stored number covers the whole package: the stub, these eight bytes and the zip.
    EXPECT_EQ(length, bytes.size());
    EXPECT_EQ(fs::status(package).permissions() & fs::perms::all, fs::perms(0755));
    // The start line, which the dialog did not show, is back in front of the edited text. Lines
    // end in CR LF and the accented letter takes two UTF-8 bytes.
    const std::string setup = "a=velmar /INIT Il_mio_libro.xbk\r\nLicenza mia: \xC3\xA8 vietato copiarlo.\r\n";
    EXPECT_EQ(kq::test::readFile(config.folder() / "data/KQ/quorin/RozizUrida/!!licenseE.txt"), setup);

    EXPECT_TRUE(kq::test::RequirePrograms({"unzip", "python3"}));
    // Zip readers look for the directory at the end of the file, so the stub in front does not
    // hide the archive.
    const std::string unzip = run("unzip -t '" + package.string() + "' 2>&1");
    EXPECT_NE(unzip.find("No errors detected"), std::string::npos) << unzip;
    // Prints the entries in the order of the archive's directory, so the comparison fixes their
    // order as well as their names. Type 8 is deflate in the zip format.
    const std::string listing = run("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                                    "[print(i.filename, i.compress_type) for i in z.infolist()]; "
                                    "sys.stdout.write(z.read('!!licenseE.txt').decode())\" '"
                                    + package.string() + "'");
    EXPECT_EQ(listing, "velmar 8\n!!licenseE.txt 8\nIl_mio_libro.xbk 8\n" + setup + "exit 0");
    // No archive is left in the temporary folder.
    const fs::path own = config.folder() / "tmp" / ("kq-" + std::to_string(::geteuid()));
    EXPECT_FALSE(fs::exists(own / "Il_mio_libro.zip"));
}

TEST_F(PackageCommand, ClosingTheDialogOrStoppingTheArchiveLeavesAnOlderPackageAsItWas)
{
    TMainForm& form = start(example("Il_mio_libro.xbk"));
    const fs::path package = books / "Il_mio_libro.run";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the command runs.
    std::ofstream(package, std::ios::binary) << "older package";
    chooser->answer = package;

    whenDialogShows([](TFErr& dialog) { dialog.reject(); });
    trigger(form);
    EXPECT_EQ(dialogCaption, "Licenza Ebook");
    EXPECT_EQ(kq::test::readFile(package), "older package");

    // "Interrompi" once the first step has shown.
    dialogCaption.clear();
    bool stopped = false;
    whenDialogShows([&](TFErr& dialog) {
        // Being a child of the dialog, the timer goes when the dialog does. It is started before
        // the click on Button1, because the build may keep that click from returning.
        auto* poll = new QTimer(&dialog);
        QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog, &stopped] {
            if (!stopped && !dialog.Memo1()->text().isEmpty() && dialog.BInterrompi()->isVisible()) {
                // Set before the click, so that a poll firing during it does not click twice.
                stopped = true;
                QTest::mouseClick(dialog.BInterrompi(), Qt::LeftButton);
            }
        });
        poll->start(0);
        QTest::mouseClick(dialog.Button1(), Qt::LeftButton);
    });
    trigger(form);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(kq::test::readFile(package), "older package");
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(PackageCommand, WithoutTheStubAnErrorNamesItAndNoFileIsMade)
{
    const fs::path utilities = config.folder() / "utilities";
    fs::create_directories(utilities);
    fs::copy_file(fs::path(KQ_BIN_DIR) / ".." / "data" / "RozizUrida" / "velmar", utilities / "velmar");
    // Only velmar was copied to this folder, which leaves tandrel as the file to be missed. The
    // hook is set before start, which passes env on.
    env.hooks.utilitiesFolders = {utilities};
    TMainForm& form = start(example("libro.xbk"));
    // A usable answer is given, so the absent package cannot be put down to a cancelled choice.
    chooser->answer = books / "libro.run";
    trigger(form);
    ASSERT_EQ(boxes->calls().size(), 1u);
    EXPECT_NE(boxes->calls()[0].text.find("tandrel"), std::string::npos) << boxes->calls()[0].text;
    EXPECT_FALSE(fs::exists(books / "libro.run"));
    EXPECT_TRUE(dialogCaption.empty());
}

TEST_F(PackageCommand, AnUntitledDocumentBuildsNothing)
{
    kq::WriteOption("AtStartBlank", "1");
    // start() would hand over a path; the empty list is what leaves the document untitled.
    runner = kq::writer::StartWriter({}, env);
    TMainForm& form = *runner->mainForm();
    auto scripted = std::make_unique<PackageChooser>();
    chooser = scripted.get();
    form.SetFileChooser(std::move(scripted));
    trigger(form);
    EXPECT_EQ(chooser->asked, 0);
}

} // namespace
