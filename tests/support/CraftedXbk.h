#pragma once
// Native document files built byte by byte, as an attacker or an old program
// would write them: any record size and count per kind, records naming any
// place of the content area. The hostile-file tests, the loader's fuzz seeds
// and the loading benchmark share them.

#include "model/ObjectRecord.h"
#include "model/XBKheader.h"
#include "model/XBKlayout.h"
#include "platform/RecordView.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq::test {

using FileBytes = std::vector<std::uint8_t>;

class CraftedXbk {
public:
    CraftedXbk()
    {
        m_header = NewDocumentHeader();
        m_header.highestKind = XBKheader::SavedHighestKind;
        m_header.version = XBKheader::CurrentVersion;
        for (int kind = 0; kind < kStoredKindCount; ++kind)
            m_rows[std::size_t(kind)].recordSize = RecordSizeOfKind(std::uint8_t(kind));
    }

    XBKheader& header() { return m_header; }
    // Records of the kind are stored with this many bytes each.
    void setRecordSize(int kind, std::int32_t size) { m_rows[std::size_t(kind)].recordSize = size; }
    // A record of the kind, 0xFF throughout; fill it through the views.
    ObjectRecord& add(int kind)
    {
        return m_rows[std::size_t(kind)].records.emplace_back();
    }
    // Appends bytes to the content area; where they start.
    std::int32_t addContent(std::string_view bytes)
    {
        const auto at = std::int32_t(m_contents.size());
        m_contents.insert(m_contents.end(), bytes.begin(), bytes.end());
        return at;
    }
    std::int32_t addContent(const FileBytes& bytes)
    {
        return addContent(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    FileBytes bytes() const
    {
        const int rows = m_header.highestKind + 1;
        FileBytes out(XBKlayout::RecordAreaAt(m_header.highestKind), 0);
        m_header.write(out);
        RecordView table(out);
        FileBytes records;
        for (int kind = 0; kind < rows && kind < kStoredKindCount; ++kind) {
            const Row& row = m_rows[std::size_t(kind)];
            const std::size_t at = XBKlayout::RowAt(kind);
            table.setI32(at + XBKlayout::RowOffsetAt, std::int32_t(records.size()));
            table.setI32(at + XBKlayout::RowRecordSizeAt, row.recordSize);
            table.setI32(at + XBKlayout::RowCountAt, std::int32_t(row.records.size()));
            for (const ObjectRecord& record : row.records)
                for (std::int32_t i = 0; i < row.recordSize; ++i)
                    records.push_back(std::size_t(i) < record.bytes().size() ? record.bytes()[std::size_t(i)] : 0);
        }
        table.setI32(XBKlayout::RecordAreaSizeAt(m_header.highestKind), std::int32_t(records.size()));
        out.insert(out.end(), records.begin(), records.end());
        out.insert(out.end(), m_contents.begin(), m_contents.end());
        return out;
    }

private:
    struct Row {
        std::int32_t recordSize = 0;
        std::vector<ObjectRecord> records;
    };
    XBKheader m_header;
    std::array<Row, kStoredKindCount> m_rows;
    FileBytes m_contents;
};

// A page whose markup is the given text (with its closing 0).
inline ObjectRecord& craftedPage(CraftedXbk& file, std::string_view markup, std::string_view title = "Pagina")
{
    std::string text(markup);
    text += '\0';
    const std::int32_t at = file.addContent(text);
    ObjectRecord& r = file.add(testoHtml);
    auto page = r.Page();
    page.SetMainOffset(at);
    page.SetMainSize(std::int32_t(text.size()));
    page.SetState(PageStates::InUse);
    page.SetTitle(title);
    page.SetTextVersion(2);
    page.SetAuxOffset(-1);
    page.SetAuxSize(0);
    return r;
}

// A picture object (or a version-1 image map) holding the given file bytes.
inline ObjectRecord& craftedPicture(CraftedXbk& file, const FileBytes& picture, std::string_view fileName,
                                    int kind = immagine)
{
    const std::int32_t at = file.addContent(picture);
    ObjectRecord& r = file.add(kind);
    auto p = r.Picture();
    p.SetMainOffset(at);
    p.SetMainSize(std::int32_t(picture.size()));
    p.SetState(PictureStates::Gif);
    p.SetName(fileName);
    p.SetFileName(fileName);
    p.SetOldMapIndex(-1);
    p.SetZonesFlag(0);
    return r;
}

// A GIF of a huge screen holding four 1 x 1 frames: 80 bytes that would
// decode to 1 GB.
inline FileBytes hugeScreenGif()
{
    FileBytes gif = {'G', 'I', 'F', '8', '9', 'a', 0x00, 0x20, 0x00, 0x20, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t frame[] = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x4C, 0x01, 0x00};
        gif.insert(gif.end(), std::begin(frame), std::end(frame));
    }
    gif.push_back(0x3B);
    return gif;
}

// A document of n objects: pages, links and special links in turns, each
// page with a small markup and each special link leading to a page.
inline FileBytes craftedDocumentOf(int n)
{
    CraftedXbk file;
    for (int i = 0; i < n; ++i) {
        switch (i % 3) {
        case 0: craftedPage(file, "<Z S0 >testo " + std::to_string(i)); break;
        case 1: {
            ObjectRecord& r = file.add(internetLink);
            r.Link().SetState(LinkStates::Web);
            r.Link().SetAddress("http://example.org/" + std::to_string(i));
            break;
        }
        default: {
            ObjectRecord& r = file.add(speclink);
            auto link = r.SpecialLink();
            link.SetState(SpecialLinkStates::ToTarget);
            link.SetMainOffset(0);
            link.SetMainSize(0);
            link.SetTarget(i / 3);
            link.SetAuxOffset(-1);
            link.SetAuxSize(0);
            break;
        }
        }
    }
    return file.bytes();
}

} // namespace kq::test
