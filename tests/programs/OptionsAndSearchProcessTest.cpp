// The real writer on a virtual screen, on a copy of the example e-book,
// driven by xdotool through its menus: the program options dialog switches
// on the left strip and reopens where it was left; the keyword search finds
// "ipertesto" and lists its pages. Screenshots are kept in the test's
// folder while it runs. Without xvfb-run, xdotool or import the test fails
// and names the package to install.
#include "model/u3UtilsOptions.h"
#include "tests/support/DesktopScript.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"

#include <QImage>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Helpers every driving script starts with: the writer on the book, a
// stop that ends it with a step's code, one screen pixel as hex and waits
// that poll instead of sleeping.
constexpr const char* kPrelude = R"sh(set -u
quorin="$1"; book="$2"; out="$3"
"$quorin" "$book" & pid=$!
stop() { import -window root "$out/failed.png"; kill "$pid"; wait "$pid"; exit "$1"; }
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n '2s/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p'; }
# Polls for up to 10 s until pixel $1,$2 is ("=") or is not ("!=") colour $4.
waitpixel() { for i in $(seq 50); do p=$(pixel "$1" "$2"); [ "$p" "$3" "$4" ] && return 0; sleep 0.2; done; return 1; }
find() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
gone() { for i in $(seq 50); do [ -z "$(xdotool search --onlyvisible --name "$1")" ] && return 0; sleep 0.2; done; return 1; }
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^esempio' | head -n 1); [ -n "$main" ] || stop 3
# Alt+X; a question about saving, when one comes, is answered No.
ends() { xdotool windowfocus --sync "$main"; xdotool key --clearmodifiers alt+x
  for i in $(seq 75); do kill -0 "$pid" 2>/dev/null || break
    [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -gt 1 ] && touch "$out/asked" && xdotool key --clearmodifiers alt+n
    sleep 0.2; done
  kill -0 "$pid" 2>/dev/null && stop 90; wait "$pid"; }
)sh";

// Strumenti > Opzioni del programma: "Bordo a sinistra" (twelve tabs from
// the first control) checked, OK; then the dialog is moved, cancelled and
// opened again. The pixel at 5,400 lies on the editor's white page until
// the strip covers it.
constexpr const char* kOptionsScript = R"sh(
options() { xdotool windowfocus --sync "$main"; xdotool key --clearmodifiers alt+s o; find '^Opzioni del programma$'; }
waitpixel 15 400 = FFFFFF || stop 4
import -window root "$out/before.png"
d=$(options); [ -n "$d" ] || stop 5
xdotool getwindowgeometry --shell "$d" > "$out/first.txt"
xdotool windowfocus --sync "$d"
for i in $(seq 12); do xdotool key Tab; done
xdotool key space Return
gone '^Opzioni del programma$' || stop 6
waitpixel 15 400 != FFFFFF || stop 7
import -window root "$out/after.png"
d=$(options); [ -n "$d" ] || stop 8
xdotool windowmove --sync "$d" 230 140
xdotool windowfocus --sync "$d"; xdotool key Escape
gone '^Opzioni del programma$' || stop 9
d=$(options); [ -n "$d" ] || stop 10
xdotool getwindowgeometry --shell "$d" > "$out/reopened.txt"
import -window root "$out/reopened.png"
xdotool key Escape; gone '^Opzioni del programma$' || stop 11
ends
)sh";

// Cerca > Cerca per parola chiave: "iper" typed and Return on the keyword
// tab; the window's geometry and the screen before and after are kept.
constexpr const char* kKeywordScript = R"sh(
xdotool windowfocus --sync "$main"; xdotool key --clearmodifiers alt+c h
w=$(find '^Cerca:$'); [ -n "$w" ] || stop 5
xdotool getwindowgeometry --shell "$w" > "$out/search.txt"
import -window root "$out/empty.png"
xdotool windowfocus --sync "$w"; xdotool type --delay 20 iper; xdotool key Return
eval "$(cat "$out/search.txt")"
# The pages' list, in the window's lower part, stops being blank.
list="$((WIDTH - 60))x$((HEIGHT / 4))+$((X + 20))+$((Y + HEIGHT * 2 / 3))"
for i in $(seq 50); do
  m=$(import -window root -crop "$list" -format '%[fx:mean<0.97]' info:); [ "$m" = 1 ] && break; sleep 0.2
done; [ "$m" = 1 ] || stop 6
import -window root "$out/found.png"
xdotool key Escape; gone '^Cerca:$' || stop 7
ends
)sh";

// The values of `xdotool getwindowgeometry --shell`.
std::map<std::string, int> geometry(const fs::path& file)
{
    std::map<std::string, int> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            out[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    return out;
}

// Pixels of a rectangle of a screenshot that are not white.
int inked(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

class OptionsAndSearchProcess : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool", "import"}));
        fs::copy_file(kq::test::exampleBook(), book);
        kq::test::StoreUserName(config);
        // The writer has looked for the office before: no office test beside these steps.
        const kq::test::ScopedEnv root("KQ_CONFIG_ROOT", config.string());
        kq::WriteOption("LastDetWordN", "0");
    }

    // Runs the script on the writer; its exit code (the failing step's).
    int drive(const char* steps)
    {
        std::ofstream(folder.path() / "drive.sh") << kPrelude << steps;
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("KQ_CONFIG_ROOT"), QString::fromStdString(config.string()));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((folder.path() / "data").string()));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("xvfb-run"),
                  {QStringLiteral("-a"), QStringLiteral("-s"), kq::test::XvfbServerOptions(),
                   QStringLiteral("bash"), QString::fromStdString((folder.path() / "drive.sh").string()),
                   QString::fromLatin1(KQ_BIN_DIR) + QStringLiteral("/quorin"), QString::fromStdString(book.string()),
                   QString::fromStdString(folder.path().string())});
        if (!run.waitForStarted(10000))
            return -1;
        const bool finished = run.waitForFinished(55000);
        if (!finished) {
            run.kill();
            run.waitForFinished();
        }
        // Also when it ran out of time: what the writer printed says where.
        output = run.readAll().toStdString();
        return finished ? run.exitCode() : -1;
    }

    QImage shot(const char* name) const { return QImage(QString::fromStdString((folder.path() / name).string())); }

    kq::test::TempFolder folder;
    fs::path book = folder.path() / "esempio.xbk";
    fs::path config = folder.path() / "config";
    std::string output;
};

TEST_F(OptionsAndSearchProcess, LeftStripShowsAfterOkAndTheDialogReopensWhereItWasLeft)
{
    // 3: no window; 4-11: the step that failed; 90: Alt+X left it open.
    ASSERT_EQ(drive(kOptionsScript), 0) << output;

    // The strip: nine pixels at the editor's left edge where the page was white.
    const QImage before = shot("before.png");
    const QImage after = shot("after.png");
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    const auto firstWhite = [](const QImage& image, int y) {
        for (int x = 0; x < 60; ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                return x;
        return -1;
    };
    ASSERT_GE(firstWhite(before, 400), 0);
    EXPECT_EQ(firstWhite(after, 400) - firstWhite(before, 400), 9);
    const QRgb strip = after.pixel(firstWhite(before, 400) + 4, 400);
    EXPECT_NE(strip, qRgb(255, 255, 255));

    const std::map<std::string, int> first = geometry(folder.path() / "first.txt");
    const std::map<std::string, int> reopened = geometry(folder.path() / "reopened.txt");
    EXPECT_EQ(reopened.at("X"), 230) << "where it was moved to";
    EXPECT_EQ(reopened.at("Y"), 140);
    EXPECT_EQ(reopened.at("WIDTH"), first.at("WIDTH"));
    EXPECT_EQ(reopened.at("HEIGHT"), first.at("HEIGHT"));

    EXPECT_FALSE(fs::exists(folder.path() / "asked")) << "the options leave the document unmodified";

    const kq::test::ScopedEnv root("KQ_CONFIG_ROOT", config.string());
    EXPECT_EQ(kq::ReadOption("BordoSx"), "1");
}

TEST_F(OptionsAndSearchProcess, KeywordTabFindsIpertestoAndListsItsPages)
{
    // 3: no window; 5-7: the step that failed; 90: Alt+X left it open.
    ASSERT_EQ(drive(kKeywordScript), 0) << output;
    const std::map<std::string, int> window = geometry(folder.path() / "search.txt");
    const QImage empty = shot("empty.png");
    const QImage found = shot("found.png");
    ASSERT_FALSE(empty.isNull());
    ASSERT_FALSE(found.isNull());
    // The lower third holds the pages' list: blank before, icons and titles after.
    const QRect pages(window.at("X") + 20, window.at("Y") + window.at("HEIGHT") * 2 / 3,
                      window.at("WIDTH") - 60, window.at("HEIGHT") / 4);
    const int area = pages.width() * pages.height();
    EXPECT_LT(inked(empty, pages), area / 50) << "only the list's frame";
    EXPECT_GT(inked(found, pages), area / 20);
}

} // namespace
