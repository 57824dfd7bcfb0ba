// The real reader on a virtual screen: a click on a link whose target says
// onclick="print(1)" opens the printer dialog at once, no print command used
// before, offering the book's PDF; Enter writes it. Screenshots are kept in
// the test's folder while it runs. Without xvfb-run, xdotool or import the
// test fails and names the package to install.
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/views/ViewsTestSupport.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr const char* kReaderPrintLinkProcessScript = R"sh(set -u
velmar="$1"; book="$2"; pdf="$3"; out="$4"
"$velmar" "$book" & pid=$!
stop() { import -window root "$out/failed.png"; kill "$pid"; wait "$pid"; exit "$1"; }
find() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^libro' | head -n 1); [ -n "$main" ] || stop 3
# The splash goes by itself after its seconds.
for i in $(seq 100); do [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -le 1 ] && break; sleep 0.1; done
xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" 300 200 click 1
w=$(find '^Stampa$'); [ -n "$w" ] || stop 4
import -window root "$out/dialog.png"
xdotool windowfocus --sync "$w"; xdotool key Return
for i in $(seq 100); do [ -s "$pdf" ] && break; sleep 0.2; done; [ -s "$pdf" ] || stop 5
import -window root "$out/printed.png"
xdotool windowfocus --sync "$main"; xdotool key --clearmodifiers alt+x
for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && stop 90; wait "$pid"
)sh";

// A cover that is one long link to the second page, which prints when followed.
bool savePrintLinkBook(const fs::path& file)
{
    auto services = std::make_shared<kq::DocumentServices>();
    services->messages = std::make_shared<kq::MessageBoxRecorder>();
    kq::TXBKset doc(services);
    doc.New();
    kq::TXBKtesto* second = kq::views::addPage(doc, kq::views::pageMarkup("Seconda pagina"));
    second->SetName("Seconda");
    if (!second->SetHtmlAttr("onclick", "print(1)"))
        return false;
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Stampa la pagina ";
    const std::string link = kq::test::refTag(kq::MakeRef(kq::testoHtml, second->Index()));
    kq::TXBKtesto* cover = kq::views::addPage(doc, kq::views::pageMarkup(link + text + "<%>"));
    cover->SetName("Copertina");
    doc.Header().setI32(kq::XBKheader::CoverPageAt, cover->Index());
    return doc.SaveToFile(file);
}

TEST(ReaderPrintLinkProcess, APrintLinkOpensThePrinterDialogAndWritesThePdf)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import", "pdfinfo"}));
    kq::test::TempFolder folder;
    const fs::path book = folder.path() / "libro.xbk";
    const fs::path pdf = folder.path() / "libro.pdf";
    const fs::path config = folder.path() / "config";
    ASSERT_TRUE(savePrintLinkBook(book));
    kq::test::StoreUserName(config);
    std::ofstream(folder.path() / "drive.sh") << kReaderPrintLinkProcessScript;

    const kq::test::DesktopRun run = kq::test::RunDesktopScript(
        folder.path(), {QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/velmar"), QString::fromStdString(book.string()),
                        QString::fromStdString(pdf.string()), QString::fromStdString(folder.path().string())});
    // Kept for a look when asked.
    if (const QByteArray keep = qgetenv("KQ_SHOT"); !keep.isEmpty())
        for (const auto& kept : fs::directory_iterator(folder.path()))
            if (kept.path().extension() != ".sh" && fs::is_regular_file(kept.path()))
                fs::copy_file(kept.path(), fs::path(keep.toStdString()) / kept.path().filename(),
                              fs::copy_options::overwrite_existing);
    // 3: no window; 4: no printer dialog; 5: no PDF; 90: Alt+X left it open.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The job is the reader's, named after the page shown when the link was followed.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Velmar, pag: Copertina")));
    for (const char* shot : {"dialog.png", "printed.png"})
        EXPECT_FALSE(QImage(QString::fromStdString((folder.path() / shot).string())).isNull()) << shot;
}

} // namespace
