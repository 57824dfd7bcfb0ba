// What the e-book's road leaves after its "Reading" stage: the package made,
// installed, read, searched, printed and removed on a machine that also holds
// another program's menu entry, a file type default and a user's own file.
#include "model/MessageBoxRecorder.h"
#include "model/DocumentServices.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/Cp1252.h"
#include "platform/Picture.h"
#include "platform/Registry.h"
#include "tests/ebook/EbookRun.h"
#include "tests/support/TempConfig.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace kq::test::ebook {

namespace {

const std::string kOtherEntry = "[Desktop Entry]\nType=Application\nName=Altro editor\nExec=true\n";
const std::string kDefaults = "[Default Applications]\ntext/plain=altro-editor.desktop\n";
const std::string kUserNote = "da rileggere\n";

fs::path stageFile(const Work& work, const std::string& name) { return work.out() / ("read-" + name); }

// Every live object of a kind in the book, as the model reads the file.
template <class Visit>
void forEachObject(const fs::path& book, int kind, Visit visit)
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::make_shared<MessageBoxRecorder>();
    TXBKset document(services);
    ASSERT_TRUE(document.LoadFromFile(book)) << book;
    document.ForEachLive(kind, [&](TXBKoggetto& object) { visit(object); });
}

// The words of a page's markup a printout must show: its text outside tags,
// entities left out, in UTF-8. The page by its title, or the cover.
std::vector<std::string> pageWords(const fs::path& book, const std::string& title)
{
    std::string markup;
    bool found = false;
    std::int32_t cover = -1;
    {
        auto services = std::make_shared<DocumentServices>();
        services->messages = std::make_shared<MessageBoxRecorder>();
        TXBKset document(services);
        if (document.LoadFromFile(book))
            cover = document.GetCoverPage();
    }
    forEachObject(book, testoHtml, [&](TXBKoggetto& page) {
        if (title.empty() ? page.Index() != cover : cp1252ToUtf8(page.GetName()) != title)
            return;
        const std::vector<std::uint8_t> bytes = page.ReadMainContent();
        markup = cp1252ToUtf8(std::string(bytes.begin(), bytes.end()));
        found = true;
    });
    EXPECT_TRUE(found) << "no page " << title;
    const std::string text = std::regex_replace(markup, std::regex("<[^>]*>|&[#A-Za-z0-9]+;"), " ");
    std::vector<std::string> words;
    const std::regex word("[A-Za-z\\x80-\\xff]{3,}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back(it->str());
    return words;
}

// The strongly coloured pixels of each picture in the book (white, black
// and greys are the page's and the text's too).
std::vector<std::set<QRgb>> pictureColours(const fs::path& book)
{
    std::vector<std::set<QRgb>> pictures;
    forEachObject(book, immagine, [&](TXBKoggetto& object) {
        const std::vector<std::uint8_t> bytes = object.ReadMainContent();
        const Picture picture = Picture::decode(bytes);
        if (picture.frames().empty())
            return;
        std::set<QRgb> colours;
        for (const std::uint32_t p : picture.frames().front().image.pixels) {
            const int r = redOf(p), g = greenOf(p), b = blueOf(p);
            if (alphaOf(p) == 255 && std::max({r, g, b}) - std::min({r, g, b}) > 80)
                colours.insert(qRgb(r, g, b));
        }
        if (!colours.empty())
            pictures.push_back(std::move(colours));
    });
    return pictures;
}

// A window's place as `xdotool getwindowgeometry --shell` wrote it.
QRect windowRect(const fs::path& file)
{
    std::map<std::string, int> v;
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            v[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    return QRect(v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]);
}

int pixelsOf(const QImage& shot, const QRect& area, const std::set<QRgb>& colours)
{
    int n = 0;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += colours.count(shot.pixel(x, y) | 0xff000000u) ? 1 : 0;
    return n;
}

// Each hive of a settings copy as "key\\value=data" lines; a key left
// empty holds no setting.
std::set<std::string> hiveLines(const fs::path& settings, RegRoot root)
{
    const ScopedEnv env("KQ_CONFIG_ROOT", settings.string());
    std::set<std::string> out;
    std::function<void(const std::string&)> walk = [&](const std::string& path) {
        const auto key = RegKey::open(root, path);
        if (!key)
            return;
        for (const std::string& name : key->valueNames())
            out.insert(path + "\\" + name + "="
                       + (key->valueType(name) == RegValueType::String ? key->readString(name)
                                                                       : std::to_string(key->readInteger(name))));
        for (const std::string& sub : key->subkeyNames())
            walk(path.empty() ? sub : path + "\\" + sub);
    };
    walk("");
    return out;
}

} // namespace

void prepareReading(const Work& work)
{
    std::ofstream(work.data() / "applications" / "altro-editor.desktop") << kOtherEntry;
    std::ofstream(work.config() / "mimeapps.list") << kDefaults;
    fs::create_directories(work.home() / "Documenti");
    std::ofstream(work.home() / "Documenti" / "nota.txt") << kUserNote;
}

void checkReading(const Work& work)
{
    const fs::path apps = work.data() / "applications";
    const fs::path installed = work.data() / "KQ" / "ebooks";

    // Installed: both menu entries, the book itself beside the reader.
    const std::set<std::string> entries = lines(stageFile(work, "apps.installed"));
    EXPECT_TRUE(entries.count("kq-Ebooks-Viaggio.desktop"));
    EXPECT_TRUE(entries.count("kq-Ebooks-Uninstall_20Viaggio.desktop"));
    EXPECT_TRUE(readFile(stageFile(work, "installed.xbk")) == readFile(work.book()))
        << "the installed book differs from the packed one";
    EXPECT_EQ(readFile(stageFile(work, "reader.name")), "Viaggio.xbk - KQ FREE Velmar\n");

    // The reader's window shows the cover's picture.
    const QImage reader(QString::fromStdString((work.shots() / "reader.png").string()));
    ASSERT_FALSE(reader.isNull());
    const QRect window = windowRect(stageFile(work, "reader.geometry"));
    const std::vector<std::set<QRgb>> pictures = pictureColours(work.book());
    ASSERT_FALSE(pictures.empty()) << "the book holds no coloured picture";
    int shown = 0;
    for (const std::set<QRgb>& colours : pictures)
        shown = std::max(shown, pixelsOf(reader, window, colours));
    EXPECT_GT(shown, 200) << "no picture of the book in the reader's window";

    // The printed cover shows the map: its sea and land among the pixels
    // of the PDF's page as a PDF viewer draws it.
    QProcess render;
    const QString coverPrint = QString::fromStdString((work.out() / "cover-print").string());
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"),
                                              QString::fromStdString((work.out() / "cover.pdf").string()), coverPrint});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage printedCover(coverPrint + QStringLiteral(".png"));
    ASSERT_FALSE(printedCover.isNull()) << "the cover's printout does not render";
    int sea = 0, land = 0;
    for (int y = 0; y < printedCover.height(); ++y)
        for (int x = 0; x < printedCover.width(); ++x) {
            const QRgb p = printedCover.pixel(x, y);
            sea += near(p, kMapSea);
            land += near(p, kMapLand);
        }
    // The map is 240 x 160 on the screen; printed at 72 dots per inch it
    // keeps a good part of that.
    EXPECT_GT(sea, 240 * 160 / 20) << "no sea of the map in the printed cover";
    EXPECT_GT(land, 240 * 160 / 10) << "no land of the map in the printed cover";

    // The search window stands over the reader, and the page it found is the
    // one printed: every word of "Tappe" is in the PDF's text.
    const QImage search(QString::fromStdString((work.shots() / "search.png").string()));
    ASSERT_FALSE(search.isNull());
    EXPECT_EQ(readFile(stageFile(work, "search.name")), "Cerca:\n");
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QString::fromStdString((work.out() / "tappe.pdf").string()),
                                             QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const std::string printed = text.readAllStandardOutput().toStdString();
    const std::vector<std::string> words = pageWords(work.book(), "Tappe");
    EXPECT_FALSE(words.empty());
    for (const std::string& word : words)
        EXPECT_NE(printed.find(word), std::string::npos) << word << " is not in the printout:\n" << printed;
    // Only the shown page: some word of the cover's own is missing.
    std::vector<std::string> coverOnly;
    for (const std::string& word : pageWords(work.book(), ""))
        if (std::find(words.begin(), words.end(), word) == words.end())
            coverOnly.push_back(word);
    EXPECT_TRUE(coverOnly.empty() || std::any_of(coverOnly.begin(), coverOnly.end(), [&](const std::string& w) {
                    return printed.find(w) == std::string::npos;
                })) << "the cover was printed too";

    // Removed: the home as before the install, but for what stays on purpose.
    std::map<std::string, std::string> before, after;
    for (auto [file, map] : {std::pair{"files.before", &before}, std::pair{"files.after", &after}})
        for (const std::string& line : lines(stageFile(work, file)))
            (*map)[line.substr(34).substr(work.home().string().size())] = line.substr(0, 32);
    for (const auto& [file, sum] : before) {
        // The file type's default and the desktop's recent documents grow on purpose.
        if (file == "/.config/mimeapps.list" || file == "/.local/share/recently-used.xbel")
            continue;
        EXPECT_EQ(after[file], sum) << file << " changed or went";
    }
    // Only the type database the desktop rebuilt, without the type.
    for (const auto& [file, sum] : after) {
        if (!before.count(file)) {
            EXPECT_TRUE(file.starts_with("/.local/share/mime/") && !file.starts_with("/.local/share/mime/packages/"))
                << file << " stayed";
        }
    }
    EXPECT_FALSE(fs::exists(installed)) << "the book's folder stayed";
    EXPECT_EQ(readFile(apps / "altro-editor.desktop"), kOtherEntry);
    EXPECT_EQ(readFile(work.home() / "Documenti" / "nota.txt"), kUserNote);
    // Nothing names the reader that went as the type's program.
    EXPECT_EQ(readFile(work.config() / "mimeapps.list"), kDefaults);

    // Settings: the machine's keys and the file types as before, the
    // writer's own untouched.
    const fs::path settingsBefore = stageFile(work, "settings.before");
    const fs::path settingsAfter = stageFile(work, "settings.after");
    EXPECT_EQ(hiveLines(settingsAfter, RegRoot::LocalMachine), hiveLines(settingsBefore, RegRoot::LocalMachine));
    EXPECT_EQ(hiveLines(settingsAfter, RegRoot::ClassesRoot), hiveLines(settingsBefore, RegRoot::ClassesRoot));
    auto writer = [](const std::set<std::string>& all) {
        std::set<std::string> own;
        std::copy_if(all.begin(), all.end(), std::inserter(own, own.end()),
                     [](const std::string& l) { return QString::fromStdString(l).startsWith(
                                                    QStringLiteral("SOFTWARE\\KQ\\Quorin_"), Qt::CaseInsensitive); });
        return own;
    };
    EXPECT_EQ(writer(hiveLines(settingsAfter, RegRoot::CurrentUser)),
              writer(hiveLines(settingsBefore, RegRoot::CurrentUser)));
}

} // namespace kq::test::ebook
