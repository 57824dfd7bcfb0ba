// The shared folder of the e-book's road: every stage of the run reads and
// writes below one work folder, laid out as the run's scripts expect.
#pragma once

#include "tests/support/FileText.h"

#include <QColor>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace kq::test::ebook {

namespace fs = std::filesystem;

struct Work {
    fs::path root;
    fs::path home() const { return root / "home"; }
    fs::path data() const { return home() / ".local/share"; }
    fs::path config() const { return home() / ".config"; }
    fs::path settings() const { return config() / "KQ"; }
    fs::path books() const { return root / "libri"; }
    fs::path book() const { return books() / "Viaggio.xbk"; }
    fs::path pictures() const { return root / "immagini"; }
    fs::path html() const { return root / "html"; }
    fs::path shots() const { return root / "shots"; }
    fs::path out() const { return root / "out"; }
};

// The map the author draws for the cover, found again on screens and prints.
constexpr unsigned kMapSea = 0xFF1E6FB4;
constexpr unsigned kMapLand = 0xFF3C9A3C;
constexpr unsigned kMapRoute = 0xFFD02020;

using kq::test::lines;
using kq::test::readFile;

// Each stage prepares what its script needs before the run, and checks what
// it left afterwards.
void prepareWriting(const Work& work);
void checkWriting(const Work& work);
void prepareComposing(const Work& work);
void checkComposing(const Work& work);
void prepareFinishing(const Work& work);
void checkFinishing(const Work& work);
void prepareReading(const Work& work);
void checkReading(const Work& work);

// Two colours the same but for the rounding of a screenshot or a print.
inline bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 24;
}

} // namespace kq::test::ebook
