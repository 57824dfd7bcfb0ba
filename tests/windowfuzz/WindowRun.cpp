/*
 * Prepares the files that random answers may open, then runs the scenes one by one and keeps their
 * totals for a closing summary. Each scene reseeds the one generator that the input and the
 * message boxes share, feeds the input while the watchdog is armed, puts the kept places back and
 * only then calls the caller's check. The counters add up over the scenes and are printed when the
 * object is destroyed.
 */
#include "tests/windowfuzz/WindowRun.h"

#include "tests/support/ExampleBook.h"
#include "tests/support/XbkFileWalk.h"

#include <QImage>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace kq::test {

namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty vector, not an error.
std::vector<std::uint8_t> bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

} // namespace

WindowRun::WindowRun()
{
    files.folder = folder() / "files";
    fs::create_directories(files.folder);
    const fs::path example = exampleBook();
    fs::copy_file(example, files.folder / "altro.xbk");
    // Read whole because the cut copy is its first third, rounded down: 3001 bytes leave 1000.
    const auto bytes = bytesOf(example);
    // A book cut short and an empty one: bad input is told, never a crash.
    std::ofstream(files.folder / "tronco.xbk", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() / 3));
    writeText(files.folder / "vuoto.xbk", "");
    // The relative link and picture name the files written below into the same folder, so they
    // resolve from there.
    writeText(files.folder / "pagina.htm",
              "<html><head><title>Pagina</title></head><body><h1>Titolo</h1><p>Testo <b>grassetto</b> e "
              "<a href=\"altra.htm\">un collegamento</a>.</p><table><tr><td>1</td><td>2</td></tr></table>"
              "<img src=\"immagine.png\"></body></html>");
    writeText(files.folder / "altra.htm", "<html><body><p>Altra pagina</p></body></html>");
    writeText(files.folder / "testo.txt", "Una riga di testo.\r\nUn'altra riga, con à è é ì ò ù.\r\n");
    writeText(files.folder / "testo.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Testo {\\b RTF}\\par}");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.save(QString::fromStdString((files.folder / "immagine.png").string()));
    picture.save(QString::fromStdString((files.folder / "immagine.bmp").string()));
    for (const char* name : {"altro.xbk", "tronco.xbk", "vuoto.xbk", "pagina.htm", "altra.htm", "testo.txt",
                             "testo.rtf", "immagine.png", "immagine.bmp"})
        files.existing.push_back(files.folder / name);
    // The folder itself goes in as well, so the existing paths hold a directory besides the nine
    // files.
    files.existing.push_back(files.folder);
}

WindowRun::~WindowRun()
{
    // With 12 scenes and 2 names in neverOpened, 10 count as shown. A scene without an opener
    // never enters that list, so it counts among them.
    std::printf("%d windows, %d of them shown %d times, %ld inputs\n", scenes, scenes - int(neverOpened.size()),
                opened, steps);
    for (const std::string& name : neverOpened)
        std::printf("  %s showed no window of its own\n", name.c_str());
    std::fflush(stdout);
}

void WindowRun::scene(const std::string& name, QWidget* base, std::function<void()> open, double usualSeconds,
                      const std::function<void(const std::string& name)>& check)
{
    const RunSettings& settings = RunSettings::get();
    if (!settings.runs(name))
        return;
    // Reseeding for each window keeps its draws independent of how many the earlier scenes used; a
    // window run alone starts from the same seed as in a full run.
    const std::uint64_t seed = WindowSeed(settings.seed, name);
    rng.s = seed;
    InputLog::instance().setHeading("%s, run seed %llu (window seed %llu)", name.c_str(),
                                    (unsigned long long)settings.seed, (unsigned long long)seed);
    RandomInput::Scene scene;
    scene.name = name;
    scene.base = base;
    // The parameter is empty or unspecified after the move, so later code must test scene.open
    // instead.
    scene.open = std::move(open);
    scene.seconds = settings.seconds(usualSeconds);
    scene.maxSteps = settings.steps;
    const auto start = std::chrono::steady_clock::now();
    // Armed around the input alone, so the putting back and the check don't count as the window's
    // work.
    m_watchdog.arm(true);
    const RandomInput::Result result = input.run(scene);
    m_watchdog.arm(false);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: seed %llu, %ld inputs in %.1f s, window shown %d times, longest work so far %ld ms\n",
                name.c_str(), (unsigned long long)seed, result.steps, took, result.opened, m_watchdog.longestWait());
    // Flushed before the check, so the seed is already out if the check crashes.
    std::fflush(stdout);
    ++scenes;
    opened += result.opened;
    steps += result.steps;
    if (scene.open && result.opened == 0)
        neverOpened.push_back(name);
    // Must come before the check, which may look for the book at its usual place.
    for (const std::string& line : places.putBack())
        std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
    // The trace lasts to the end of the function, so failures inside the check carry the window,
    // the run seed and the input count.
    SCOPED_TRACE(name + " (run seed " + std::to_string(settings.seed) + ", " + std::to_string(result.steps) +
                 " inputs)");
    check(name);
}

std::vector<std::string> WindowRun::walkProblems(const fs::path& file)
{
    return XbkFileWalk(bytesOf(file)).problems();
}

} // namespace kq::test
