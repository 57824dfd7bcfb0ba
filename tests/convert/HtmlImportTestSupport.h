/*
 * Gives each import test a temporary site folder, an empty document and a converter linked to it,
 * with message boxes recorded instead of shown. A test writes its pages with page or file, imports
 * them, and then looks at the objects in doc and the calls in boxes. markupOf does the whole path
 * for a single page and returns its markup. SetUp must have run first, since it sets the folders
 * and links the converter to the document.
 */
#pragma once
// A folder of HTML files imported into a new document.

#include "convert/HtmlReader.h"
#include "convert/TXBKtoTxt.h"
#include "model/MessageBoxRecorder.h"
#include "platform/GifCodec.h"
#include "tests/convert/ConvertTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kq::test {

class HtmlImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name keeps the folders of different tests apart, and removing the folder
        // first clears what an interrupted run left behind.
        folder = std::filesystem::temp_directory_path()
                 / ("kq_htmlimp_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "site");
        site = folder / "site";
        converter.SetLinkedXBKset(&doc.set);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string file(const std::filesystem::path& path, std::string_view bytes)
    {
        // Parent folders are made on demand, so a name such as "sub/a.htm" needs no preparation.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // A small GIF picture file.
    std::string picture(const std::filesystem::path& path)
    {
        const Bytes gif = encodeGif(gifFromRgba(RgbaImage(4, 3, 0xFF0000FFu)));
        return file(path, std::string_view(reinterpret_cast<const char*>(gif.data()), gif.size()));
    }
    std::string page(const std::string& name, std::string_view html) { return file(site / name, html); }

    HtmlImportOutcome import(const std::vector<std::string>& files, HtmlImportOptions options = {})
    {
        return ImportHtmlFiles(converter, boxes, files, options);
    }

    // The markup of the page imported from html, without its 0 byte.
    std::string markupOf(std::string_view html, HtmlImportOptions options = {})
    {
        const HtmlImportOutcome outcome = import({page("p.htm", html)}, options);
        // This does not stop the helper, so the missing page is caught below and gives an empty
        // string.
        EXPECT_GE(outcome.firstPage, 0);
        TXBKoggetto* imported = doc.set.GetObject(testoHtml, outcome.firstPage);
        if (!imported)
            return {};
        std::string text = contentOf(*imported);
        if (!text.empty() && text.back() == '\0')
            text.pop_back();
        return text;
    }

    NewDocument doc;
    MessageBoxRecorder boxes;
    // Declared after doc and boxes, so both outlive the converter that refers to them.
    TXBKtoTxt converter {boxes};
    std::filesystem::path folder;
    std::filesystem::path site;
};

// The default run format of a paragraph start.
inline const std::string kRun = "<Y c000000 F\"Times New Roman\" s12 y0 p0 >";

} // namespace kq::test
