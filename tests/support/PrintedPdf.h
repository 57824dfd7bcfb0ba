#pragma once
// A printed PDF as a reader of the paper sees it: every sheet rendered to an
// image (pdftoppm) with the boxes of its words (pdftotext -bbox), and the
// box of the picture on it: the coloured pixels that no word covers.

#include "tests/support/RequirePrograms.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace kq::test {

struct PrintedWord {
    QString text;
    QRectF box; // pixels of the rendered sheet
};

struct PrintedSheet {
    QImage image;
    std::vector<PrintedWord> words;
    QRect picture; // empty when the sheet shows no picture

    // The union of the boxes of the words, in order, that spell `line`.
    QRectF LineBox(const QString& line) const
    {
        const QStringList wanted = line.split(' ', Qt::SkipEmptyParts);
        for (std::size_t i = 0; i + wanted.size() <= words.size(); ++i) {
            QRectF box;
            bool all = true;
            for (qsizetype k = 0; k < wanted.size() && all; ++k) {
                all = words[i + std::size_t(k)].text == wanted[k];
                box = box.united(words[i + std::size_t(k)].box);
            }
            if (all)
                return box;
        }
        return {};
    }
};

inline bool Colourful(QRgb c)
{
    const int hi = std::max({qRed(c), qGreen(c), qBlue(c)});
    const int lo = std::min({qRed(c), qGreen(c), qBlue(c)});
    return hi - lo > 60;
}

// The words whose boxes the sheet's picture covers.
inline QStringList WordsUnderPicture(const PrintedSheet& sheet)
{
    QStringList covered;
    // A pixel of anti-aliasing on either side is no overlap.
    const QRectF picture = QRectF(sheet.picture).adjusted(1, 1, -1, -1);
    for (const PrintedWord& w : sheet.words)
        if (picture.intersects(w.box))
            covered << w.text;
    return covered;
}

// The first sheet with a line of words.
inline const PrintedSheet* SheetWith(const std::vector<PrintedSheet>& sheets, const QString& line)
{
    for (const PrintedSheet& sheet : sheets)
        if (!sheet.LineBox(line).isEmpty())
            return &sheet;
    return nullptr;
}

// The sheets of a PDF at `dpi`; the images go into `folder`.
inline std::vector<PrintedSheet> ReadPrintedPdf(const std::filesystem::path& pdf, int dpi,
                                                const std::filesystem::path& folder)
{
    EXPECT_TRUE(RequirePrograms({"pdftoppm", "pdftotext"}));
    std::filesystem::create_directories(folder);
    const QString file = QString::fromStdString(pdf.string());
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), file,
                                              QString::fromStdString((folder / "sheet").string())});
    render.waitForFinished(60000);
    QProcess words;
    words.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    words.waitForFinished(60000);
    const QString html = QString::fromUtf8(words.readAllStandardOutput());

    std::vector<PrintedSheet> sheets;
    const QStringList images =
        QDir(QString::fromStdString(folder.string())).entryList({QStringLiteral("sheet-*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : images) {
        PrintedSheet sheet;
        sheet.image = QImage(QString::fromStdString(folder.string()) + '/' + name).convertToFormat(QImage::Format_RGB32);
        sheets.push_back(std::move(sheet));
    }
    const double scale = dpi / 72.0;
    const QStringList pages = html.split(QStringLiteral("<page "), Qt::SkipEmptyParts);
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::size_t index = 0;
    for (const QString& page : pages) {
        if (!page.startsWith(QStringLiteral("width")))
            continue;
        if (index >= sheets.size())
            break;
        PrintedSheet& sheet = sheets[index++];
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QRectF box(QPointF(m.captured(1).toDouble() * scale, m.captured(2).toDouble() * scale),
                             QPointF(m.captured(3).toDouble() * scale, m.captured(4).toDouble() * scale));
            QString text = m.captured(5);
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            sheet.words.push_back({text, box});
        }
        // The picture: coloured pixels outside every word (coloured words
        // are text, not picture).
        int left = sheet.image.width(), top = sheet.image.height(), right = -1, bottom = -1;
        for (int y = 0; y < sheet.image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(sheet.image.constScanLine(y));
            for (int x = 0; x < sheet.image.width(); ++x) {
                if (!Colourful(row[x]))
                    continue;
                bool inWord = false;
                for (const PrintedWord& w : sheet.words)
                    // A link's underline runs just below its word.
                    inWord = inWord || w.box.adjusted(-2, -2, 2, 4).contains(QPointF(x, y));
                if (inWord)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right >= 0)
            sheet.picture = QRect(QPoint(left, top), QPoint(right, bottom));
    }
    return sheets;
}

} // namespace kq::test
