/*
 * Answers, in the user's place, whatever the program asks through its service interfaces. The
 * classes hold references to one FuzzRng and mostly to one AnswerFiles, so both must outlive them.
 * An answer is drawn at the moment of the question, and a draw moves the generator on: adding,
 * dropping or reordering one changes what a given seed leads to from there. File questions end in
 * AnswerFiles::open() or save(), typed ones in RandomTexts(). Cancel is an empty optional, or
 * false from the printer dialog. Answers go to the InputLog, except colours and the edit password.
 */
#pragma once
// Every question the programs put to the user answered at random from the
// run's generator: message boxes, input boxes, colours, files to open and
// save, the edit password and the printer dialog. The files offered are the
// run's own: books good and bad, pages, texts and pictures in its folder,
// and names not there yet. Printing goes to PDF files in the folder.

#include "model/uMsgDirBoxes.h"
#include "printing/FrameSetPagePrinter.h"
#include "tests/windowfuzz/InputLog.h"
#include "tests/windowfuzz/RandomInput.h"
#include "writer/FileChooser.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/FormPlacement.h"

#include <QPrinter>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kq::test {

// The run's files: what an open question may be answered with.
struct AnswerFiles {
    std::filesystem::path folder;
    // What open() picks from; save() does not add the names it makes.
    std::vector<std::filesystem::path> existing;
    // Numbers the names made, for saves and printed PDFs together: after salvato-1.xbk the next
    // print is stampa-2.pdf.
    int made = 0;

    // Nothing for Cancel, 30 in 100; of the rest a tenth name a file that is not there, so about 7
    // in 100 overall and 63 for an existing file. With no files to offer the answer is Cancel and
    // no draw is spent.
    std::optional<std::filesystem::path> open(FuzzRng& rng)
    {
        if (existing.empty() || rng.percent(30))
            return std::nullopt;
        if (rng.percent(10))
            return folder / "non-esiste.xbk";
        return rng.pick(existing);
    }
    // A null extension means the caller wants none in particular. The result is only a name:
    // nothing is created here.
    std::optional<std::filesystem::path> save(FuzzRng& rng, const char* extension)
    {
        if (rng.percent(30))
            return std::nullopt;
        // Overwrites one of the run's own files, whatever its extension: 15 of the 70 in 100 not
        // cancelled, about 10 overall.
        if (!existing.empty() && rng.percent(15))
            return rng.pick(existing);
        static const char* const kExtensions[] = {".xbk", ".htm", ".txt", ".rtf", ".pdf", ".xbd", ""};
        // The draw comes before the null test, so it is spent either way. Without a wanted
        // extension, or in 30 of 100 cases with one, any of the list is taken, the empty one
        // giving a name with no extension.
        const char* ext = rng.percent(70) && extension ? extension : kExtensions[rng.below(std::size(kExtensions))];
        return folder / ("salvato-" + std::to_string(++made) + ext);
    }
};

// Built on the first call and shared after it, so callers may keep the reference. The texts sit at
// edges: empty, blank, negative, one past the largest signed 32-bit number (2147483648), both
// decimal signs, paths that climb out of a folder, markup characters and 300 letters in a row.
inline const std::vector<QString>& RandomTexts()
{
    static const std::vector<QString> texts = {
        "", "1", "3", "0", "-1", "999999", "2147483648", "abc", "Pagina nuova", "àèéìòù €", "..", "/",
        "../../fuori", "a\\b", "http://www.example.org/", "mailto:x@example.org", "<$00000000>", "\"'<>&",
        QString(300, 'x'), "Indice", "  ", "1.5", "1,5", "#FF0000", "Titolo 1"};
    return texts;
}

class RandomMessageBoxes final : public MessageBoxes {
public:
    explicit RandomMessageBoxes(FuzzRng& rng) : m_rng(rng) {}
    int show(const MessageRequest& request) override
    {
        ++shown;
        // Stands for every button set other than the two below, and costs no draw.
        int answer = kIdOk;
        if (request.buttons == MessageButtons::YesNo)
            answer = m_rng.percent(50) ? kIdYes : kIdNo;
        else if (request.buttons == MessageButtons::YesNoCancel)
            answer = std::vector<int>{kIdYes, kIdNo, kIdCancel}[m_rng.below(3)];
        // The log line gets at most 80 bytes of the text, as its buffers are fixed; the whole text
        // goes into texts.
        InputLog::instance().add("box \"%.80s\" answered %d", request.text.c_str(), answer);
        texts.push_back(request.text);
        return answer;
    }
    int shown = 0;
    // Every box's text in order, so a failed step can say what the program told.
    std::vector<std::string> texts;

private:
    FuzzRng& m_rng;
};

class RandomDialogServices final : public DialogServices {
public:
    RandomDialogServices(FuzzRng& rng, MessageBoxes& boxes, AnswerFiles& files, Product product)
        : m_rng(rng), m_boxes(boxes), m_files(files), m_product(product)
    {
    }
    MessageBoxes& Messages() override { return m_boxes; }
    FormPlacementStore& Placements() override { return m_placements; }
    Product ProductOf() const override { return m_product; }
    // Cancel in 30 of 100, the proposed value kept in 14, a text from the pool in 56. An empty
    // text is an answer, not a Cancel.
    std::optional<QString> InputBox(QWidget*, const QString& caption, const QString&, const QString& value) override
    {
        std::optional<QString> answer;
        if (!m_rng.percent(30))
            answer = m_rng.percent(20) ? value : m_rng.pick(RandomTexts());
        // The temporary byte arrays live until the end of this statement, so the pointers hold
        // while add() formats them. Cutting at 40 characters keeps the long text from filling the
        // line.
        InputLog::instance().add("input box \"%s\" answered \"%s\"", caption.toUtf8().constData(),
                                 answer ? answer->left(40).toUtf8().constData() : "(cancel)");
        return answer;
    }
    std::optional<QColor> ChooseColour(QWidget*, const QColor&) override
    {
        if (m_rng.percent(30))
            return std::nullopt;
        // The mask keeps the 24 bits of red, green and blue; fromRgb() makes the colour opaque.
        return QColor::fromRgb(QRgb(m_rng.next() & 0xFFFFFF));
    }
    // The filter and start folder are ignored, so a question for a picture may well be answered
    // with a book.
    std::optional<std::filesystem::path> ChooseOpenFile(QWidget*, const QString& title, const QString&,
                                                        const std::filesystem::path&) override
    {
        auto file = m_files.open(m_rng);
        InputLog::instance().add("open \"%s\": %s", title.toUtf8().constData(), file ? file->c_str() : "(cancel)");
        return file;
    }
    std::optional<std::filesystem::path> ChooseSaveFile(QWidget*, const QString& title, const QString&,
                                                        const std::filesystem::path& proposed) override
    {
        // A proposal with an extension asks for no particular one here and is handled below; one
        // without asks for .xbk.
        auto file = m_files.save(m_rng, proposed.has_extension() ? nullptr : ".xbk");
        // With a.pdf proposed, salvato-3.txt becomes salvato-3.pdf in 70 of 100 cases and
        // otherwise keeps its mismatched ending. An existing file that was picked has its ending
        // exchanged too, which can turn it into a new name.
        if (file && proposed.has_extension() && m_rng.percent(70))
            file->replace_extension(proposed.extension());
        InputLog::instance().add("save \"%s\": %s", title.toUtf8().constData(), file ? file->c_str() : "(cancel)");
        return file;
    }

private:
    FuzzRng& m_rng;
    MessageBoxes& m_boxes;
    AnswerFiles& m_files;
    Product m_product;
    FormPlacementStore m_placements;
};

class RandomFileChooser final : public writer::FileChooser {
public:
    RandomFileChooser(FuzzRng& rng, AnswerFiles& files) : m_rng(rng), m_files(files) {}
    std::optional<std::filesystem::path> chooseOpenFile(QWidget*, const std::filesystem::path&) override
    {
        auto file = m_files.open(m_rng);
        InputLog::instance().add("open a book: %s", file ? file->c_str() : "(cancel)");
        return file;
    }
    std::optional<writer::SaveChoice> chooseSaveFile(QWidget*, const std::filesystem::path&,
                                                     const std::string&) override
    {
        auto file = m_files.save(m_rng, ".xbk");
        InputLog::instance().add("save the book: %s", file ? file->c_str() : "(cancel)");
        if (!file)
            return std::nullopt;
        // The filter is drawn apart from the name, so the native one may come with a .txt or .pdf
        // name.
        return writer::SaveChoice{*file, m_rng.percent(80) ? writer::kFilterNative : writer::kFilterOther};
    }
    std::optional<std::string> askEditPassword(QWidget*) override
    {
        if (m_rng.percent(50))
            return std::nullopt;
        // May be the empty text, which differs from the Cancel above.
        return m_rng.pick(RandomTexts()).toStdString();
    }

private:
    FuzzRng& m_rng;
    AnswerFiles& m_files;
};

// Never a real printer: a PDF in the run's folder, or Cancel.
class RandomPrinterDialog final : public PrinterDialog {
public:
    RandomPrinterDialog(FuzzRng& rng, AnswerFiles& files) : m_rng(rng), m_files(files) {}
    bool Execute(QPrinter& printer) override
    {
        // On Cancel the printer is left as it was handed in.
        const bool ok = !m_rng.percent(40);
        InputLog::instance().add("printer dialog: %s", ok ? "ok" : "cancel");
        if (ok) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString((m_files.folder / ("stampa-" + std::to_string(++m_files.made) + ".pdf")).string()));
        }
        return ok;
    }

private:
    FuzzRng& m_rng;
    AnswerFiles& m_files;
};

} // namespace kq::test
