#pragma once
// Helpers of the RTF writer tests: documents with styles and pages, and
// checks on the RTF text.

#include "convert/TXBKtortf.h"
#include "model/MessageBoxRecorder.h"
#include "model/XBKheader.h"
#include "platform/FileBytes.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

namespace kq::test {

inline std::size_t countOf(std::string_view text, std::string_view part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Whether the groups of an RTF text are balanced (escaped braces aside).
inline bool balanced(std::string_view rtf)
{
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// A paragraph style registered at the next free index.
inline TXBKoggetto* addStyle(TXBKset& set, std::string_view name, std::string_view font = "Arial", int size = 12)
{
    TXBKoggetto* style = addObject(set, stileParagrafo);
    style->SetName(name);
    style->Record().Style().SetFontName(font);
    style->Record().Style().SetFontSize(std::int16_t(size));
    return style;
}

inline void setHeader(TXBKset& set, const std::function<void(XBKheader&)>& change)
{
    XBKheader header = XBKheader::read(set.Header().bytes());
    change(header);
    header.write(set.Header().bytes());
}

// A folder of its own for each test, removed afterwards.
class RtfFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path()
                 / (std::string("kq_rtf_") + info->test_suite_name() + "_" + info->name() + "_"
                    + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        converter.SetLinkedXBKset(&doc.set);
        converter.SetExportPath(folder.string());
        converter.SetExportFileName((folder / "out.rtf").string());
        converter.now = [] { return std::time_t(0); };
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    NewDocument doc;
    MessageBoxRecorder boxes;
    TXBKtortf converter {boxes};
    std::filesystem::path folder;
};

} // namespace kq::test
