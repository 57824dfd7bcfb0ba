#pragma once
// Native document files built byte by byte, as an attacker or an old program
// would write them: any record size and count per kind, records naming any
// place of the content area. The hostile-file tests, the loader's fuzz seeds
// and the loading benchmark share them.

#include "model/ObjectRecord.h"
#include "model/XBKheader.h"
#include "model/XBKlayout.h"
#include "platform/RecordView.h"

#include <algorithm>
#include <array>
#include <cstddef>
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
    // Records of the kind given as they are stored: recordSize bytes each,
    // after those added through add().
    void addStored(int kind, const FileBytes& stored)
    {
        auto& raw = m_rows[std::size_t(kind)].stored;
        raw.insert(raw.end(), stored.begin(), stored.end());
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
            const std::size_t stored = row.recordSize > 0 ? row.stored.size() / std::size_t(row.recordSize) : 0;
            table.setI32(at + XBKlayout::RowCountAt, std::int32_t(row.records.size() + stored));
            for (const ObjectRecord& record : row.records)
                for (std::int32_t i = 0; i < row.recordSize; ++i)
                    records.push_back(std::size_t(i) < ObjectRecord::kSize ? record.At(std::size_t(i)) : 0);
            records.insert(records.end(), row.stored.begin(),
                           row.stored.begin() + std::ptrdiff_t(stored * std::size_t(row.recordSize)));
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
        FileBytes stored;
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

inline std::string repeatedText(std::string_view piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// --- one file per fault found with hostile and unusual documents

// Records in the spare kinds 14 and 15, which persist nothing.
inline FileBytes spareKindRecords()
{
    CraftedXbk file;
    craftedPage(file, "<Z S0 >testo");
    for (int kind : {spazio4, spazio5}) {
        file.setRecordSize(kind, 93);
        file.add(kind).SetMainOffset(0);
        file.add(kind).SetMainOffset(0);
    }
    return file.bytes();
}

// Nine-byte special-link records (offset, state, size) all naming one span.
inline FileBytes recordsSharingOneSpan(int records, std::size_t span)
{
    CraftedXbk file;
    const std::int32_t at = file.addContent(std::string(span, 'x'));
    file.setRecordSize(speclink, 9);
    for (int i = 0; i < records; ++i) {
        auto link = file.add(speclink).SpecialLink();
        link.SetMainOffset(at);
        link.SetState(SpecialLinkStates::ToTarget);
        link.SetMainSize(std::int32_t(span));
    }
    return file.bytes();
}

// A page whose markup names one data object many times.
inline FileBytes tagsNamingOneDataObject(int tags, std::size_t span)
{
    CraftedXbk file;
    const std::int32_t at = file.addContent(std::string(span, 'd'));
    auto data = file.add(dbloc).DataObject();
    data.SetMainOffset(at);
    data.SetState(DataObjectStates::InUse);
    data.SetMainSize(std::int32_t(span));
    data.SetAuxOffset(-1);
    data.SetAuxSize(0);
    craftedPage(file, "<Z S0 >" + repeatedText("<$0d000000>", tags));
    return file.bytes();
}

// A document holding one picture of these bytes.
inline FileBytes pictureDocument(const FileBytes& picture, std::string_view name)
{
    CraftedXbk file;
    craftedPicture(file, picture, name);
    return file.bytes();
}

// Packed files and pictures in their old record sizes, all of one name.
inline FileBytes oldSizeFilesOfOneName(int each)
{
    CraftedXbk file;
    file.setRecordSize(genLink, 92);
    file.setRecordSize(immagine, 666);
    for (int i = 0; i < each; ++i) {
        auto packed = file.add(genLink).PackedFile();
        packed.SetMainOffset(0);
        packed.SetState(PackedFileStates::InUse);
        packed.SetFileName("dati.zip");
        packed.SetMainSize(0);
        craftedPicture(file, {}, "DATI.ZIP");
    }
    return file.bytes();
}

// A version-1 file: three image maps and two old packed files whose state
// bytes read as free in their new kinds, and a page of old markup naming them.
inline FileBytes version1FreeStateMapsAndFiles(const FileBytes& picture)
{
    CraftedXbk file;
    file.header().version = 1;
    for (int i = 0; i < 3; ++i)
        craftedPicture(file, picture, "mappa" + std::to_string(i) + ".gif", mappaClic).SetState(PictureStates::Free);
    for (int i = 0; i < 2; ++i) {
        auto packed = file.add(zipLink).PackedFile();
        packed.SetMainOffset(0);
        packed.SetState(PackedFileStates::Free);
        packed.SetFileName("vecchio" + std::to_string(i) + ".zip");
        packed.SetMainSize(0);
    }
    craftedPage(file, "<$06000000><$06000001><$06000002><$02000001>").Page().SetTextVersion(1);
    return file.bytes();
}

// A version-1 page of old markup naming a table of 255 x 255 cells many times.
inline FileBytes version1LargeTableNamed(int times)
{
    CraftedXbk file;
    file.header().version = 1;
    auto table = file.add(tabellaHtml).Table();
    table.SetMainOffset(0);
    table.SetState(TableStates::InUse);
    table.SetContentFlag(0);
    table.SetRows(255);
    table.SetColumns(255);
    table.SetAuxOffset(-1);
    table.SetAuxSize(0);
    craftedPage(file, repeatedText("<$08000000>", times)).Page().SetTextVersion(1);
    return file.bytes();
}

// count page records stored with one byte each (record i holds i's low
// byte): about count bytes of records, so 1,048,576 of them make a 1 MB file.
inline FileBytes tinyPageRecords(int count)
{
    CraftedXbk file;
    file.setRecordSize(testoHtml, 1);
    FileBytes stored(std::size_t(std::max(count, 0)));
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = std::uint8_t(i);
    file.addStored(testoHtml, stored);
    return file.bytes();
}

// One page whose markup reads "Prima pagina", then count internet-link
// records stored with one byte each (record i holds i's low byte): links
// keep every stored byte through a save.
inline FileBytes pageBeforeTinyLinkRecords(int count)
{
    CraftedXbk file;
    craftedPage(file, "<Z S0 >Prima pagina", "Prima");
    file.setRecordSize(internetLink, 1);
    FileBytes stored(std::size_t(std::max(count, 0)));
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = std::uint8_t(i);
    file.addStored(internetLink, stored);
    return file.bytes();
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
