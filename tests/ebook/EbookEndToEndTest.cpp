// An author who has never seen the programs writes a small e-book, grows it
// with a form, a page of another book, a floating frame and an index, packs it,
// and a reader installs, reads, searches, prints and removes it, on a virtual
// screen in a throwaway home. A desktop tool missing fails it, naming the
// package to install.
#include "tests/ebook/EbookRun.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace kq::test::ebook {

namespace {

TEST(EbookEndToEnd, WrittenPackedInstalledReadPrintedAndRemoved)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import", "xmllint", "pdftotext", "pdftoppm", "convert"}));
    TempFolder folder;
    const Work work{folder.path()};
    for (const fs::path& dir : {work.home(), work.data() / "applications", work.config(), work.books(),
                                work.pictures(), work.html(), work.shots(), work.out(), work.root / "tmp"})
        fs::create_directories(dir);
    prepareWriting(work);
    prepareFinishing(work);
    prepareComposing(work);
    prepareReading(work);

    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    // A bare server resets as its last client leaves and drops a connection
    // still being made: the reader's copy connects just as the reader that
    // started it ends. A desktop's server never resets.
    kq::test::StartInOwnGroup(
        run, QStringLiteral("xvfb-run"),
        {QStringLiteral("-a"), QStringLiteral("-s"), kq::test::XvfbServerOptions("1280x900x24"), QStringLiteral("bash"),
         QStringLiteral(KQ_FIXTURES "/ebook_e2e.sh"), QStringLiteral(KQ_BIN_DIR), QStringLiteral(KQ_BIN_DIR "/../tests"),
         QString::fromStdString(work.root.string()), QStringLiteral("write"), QStringLiteral("finish"),
         QStringLiteral("compose"), QStringLiteral("read")});
    ASSERT_TRUE(run.waitForStarted(10000));
    const bool finished = run.waitForFinished(540000 * kq::test::WorkSlowdown());
    if (!finished)
        kq::test::EndGroup(run);
    const std::string output = run.readAll().toStdString();
    // The screenshots stay beside the build for the README and for a look,
    // with the screen of a failed step and what the programs printed; runs
    // side by side each name their own folder.
    const fs::path keep = qEnvironmentVariableIsSet("KQ_SHOTS")
                              ? fs::path(qEnvironmentVariable("KQ_SHOTS").toStdString())
                              : fs::path(KQ_BIN_DIR) / ".." / "tests" / "ebook-shots";
    fs::create_directories(keep);
    for (const auto& shot : fs::directory_iterator(work.shots()))
        fs::copy_file(shot.path(), keep / shot.path().filename(), fs::copy_options::overwrite_existing);
    for (const auto& seen : fs::directory_iterator(work.out()))
        if (seen.path().extension() == ".png" || seen.path().extension() == ".out")
            fs::copy_file(seen.path(), keep / ("out-" + seen.path().filename().string()),
                          fs::copy_options::overwrite_existing);
    ASSERT_TRUE(finished) << output;
    ASSERT_NE(output.find("DONE"), std::string::npos) << output;

    checkWriting(work);
    checkFinishing(work);
    checkComposing(work);
    checkReading(work);
}

} // namespace
} // namespace kq::test::ebook
