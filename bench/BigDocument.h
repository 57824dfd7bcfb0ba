/*
 * Constructing a BigDocument fills a TXBKset in memory, saves it as one file in a fresh folder and
 * lets the set go, so only the file on disk remains for a benchmark to open. The destructor
 * removes the folder, so the object must outlive every use of its file. Every step that could
 * leave an incomplete document aborts the program, and a benchmark never measures a partial file.
 */
#pragma once
// A large document made in a temporary folder for the save and open
// benchmarks: 5,000 pages of 800 characters and 200 pictures of 500 KB
// (about 100 MB).

#include "model/uMsgDirBoxes.h"
#include "model/TXBKset.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kq::bench {

// Documents here show no boxes: nobody would answer them.
inline std::shared_ptr<const DocumentServices> silentServices()
{
    static const auto services = [] {
        auto made = std::make_shared<DocumentServices>();
        made->messages = std::make_shared<SilentMessageBoxes>();
        return made;
    }();
    return services;
}

struct BigDocument {
    std::filesystem::path folder;
    std::filesystem::path file;

    BigDocument()
    {
        // mkdtemp writes the chosen name over the X's in place, so the pattern must be a writable
        // string, and folder is taken from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "kqbench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        file = folder / "grande.xbk";
        TXBKset set(silentServices());
        set.New();
        set.SetKeepBackup(false);
        // Register takes over the object; the pointer it returns is what the loops below fill in.
        auto add = [&](std::uint8_t kind) {
            auto o = std::make_unique<TXBKoggetto>(&set);
            (void)o->SetType(kind);
            o->Clear();
            o->SetInUse();
            return TXBKoggetto::Register(std::move(o));
        };
        const std::string text(800, 'x');
        for (int i = 0; i < 5000; ++i) {
            TXBKoggetto* page = add(testoHtml);
            page->Record().Page().SetTitle("Pagina " + std::to_string(i));
            const std::string markup = "<Z S0 >Pagina " + std::to_string(i) + " " + text;
            std::vector<std::uint8_t> bytes(markup.begin(), markup.end());
            // The content ends with a zero byte that counts in its size: page 0 holds 16
            // characters of opening, 800 of text and this one, 817 bytes.
            bytes.push_back(0);
            page->SetMainContent(std::move(bytes));
        }
        for (int i = 0; i < 200; ++i) {
            TXBKoggetto* picture = add(immagine);
            picture->Record().Picture().SetFileName("img" + std::to_string(i) + ".gif");
            // The fill byte is the picture's number, 0 to 199, which fits a byte and makes each
            // picture's content different.
            picture->SetMainContent(std::vector<std::uint8_t>(500 * 1000, std::uint8_t(i)));
        }
        if (!set.SaveToFile(file))
            std::abort();
    }
    ~BigDocument()
    {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(folder, ec);
    }
    // A copy would remove the same folder a second time, while the other object still names it.
    BigDocument(const BigDocument&) = delete;
    BigDocument& operator=(const BigDocument&) = delete;
};

} // namespace kq::bench
