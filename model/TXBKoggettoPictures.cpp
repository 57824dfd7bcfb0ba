// Contents written out to files, and the pictures of picture objects and
// placed pictures.

#include "model/TXBKoggetto.h"

#include "model/TXBKset.h"
#include "model/XBKdocumentFile.h"
#include "model/XBKpicture.h"
#include "model/uMsgDirBoxes.h"
#include "platform/BmpCodec.h"
#include "platform/Cp1252.h"
#include "platform/FileBytes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace kq {

namespace {

// Contents lying in the document file are copied in pieces of this size.
constexpr std::size_t kCopyChunk = std::size_t(1) << 20;

bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// One pixel over white.
std::uint32_t OverWhite(std::uint32_t p)
{
    const int a = alphaOf(p);
    auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return rgba(mix(redOf(p)), mix(greenOf(p)), mix(blueOf(p)));
}

} // namespace

namespace {

// Copies the content into the open stream: ContentReadError when it
// cannot be read (FileChangedError when another program rewrote the open
// document), false when it cannot be written.
bool copyContentInto(const TXBKoggetto& object, std::ofstream& out)
{
    auto put = [&out](const std::uint8_t* data, std::size_t size) {
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    };
    const std::string& external = object.ExternalFile();
    if (const std::vector<std::uint8_t>* memory = object.MainMemory()) {
        put(memory->data(), memory->size());
    } else if (object.MainContentInFile()) {
        const ContentReader* doc = object.Set() ? object.Set()->DocumentFile() : nullptr;
        const ContentBlob blob = object.GetMainBlob();
        // The record's fields are checked against the file before reading.
        if (!doc || blob.position < 0 || blob.size < 0
            || std::uint64_t(blob.position) + std::uint64_t(blob.size) > doc->Size())
            throw ContentReadError(doc ? doc->FileName() : std::string());
        std::vector<std::uint8_t> chunk;
        for (std::int64_t done = 0; done < blob.size;) {
            chunk.resize(std::size_t(std::min<std::int64_t>(blob.size - done, std::int64_t(kCopyChunk))));
            doc->Read(std::uint64_t(blob.position + done), chunk);
            put(chunk.data(), chunk.size());
            done += std::int64_t(chunk.size());
        }
    } else if (!external.empty()) {
        std::ifstream in(external, std::ios::binary);
        if (!in)
            throw ContentReadError(external);
        out << in.rdbuf();
        // An empty source leaves the stream's fail bit set without harm.
        out.clear(out.rdstate() & ~std::ios::failbit);
        if (in.bad())
            throw ContentReadError(external);
    }
    out.close();
    return bool(out);
}

} // namespace

bool TXBKoggetto::WriteContentToFile(const std::string& path) const
{
    std::string target = path;
    std::replace(target.begin(), target.end(), '\\', '/');
    const fs::path file(target);
    std::error_code ec;
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    if (ec)
        return false;
    // Copying the external file onto itself would empty it.
    if (!MainMemory() && !MainContentInFile() && !ExternalFile().empty() && SameFile(ExternalFile(), file))
        return true;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    // A file not written whole is no copy of the content: it goes.
    struct RemoveUnlessDone {
        const fs::path& file;
        bool done = false;
        ~RemoveUnlessDone()
        {
            std::error_code ignored;
            if (!done)
                fs::remove(file, ignored);
        }
    } partial{file};
    partial.done = copyContentInto(*this, out);
    return partial.done;
}

bool TXBKoggetto::SaveContentToFile(const std::string& path) const
{
    try {
        return WriteContentToFile(path);
    } catch (const ContentReadError&) {
        return false;
    }
}

std::string TXBKoggetto::ExtractContent()
{
    if (!HasMainContent())
        return ExternalFile();
    const std::string stored = GetFileName();
    std::string name;
    bool written = false;
    // A temporary folder that cannot be had, or a content that cannot be
    // read (another program rewrote or cut the book), is no matter of disk
    // space: its own message says what is wrong.
    std::string problem;
    if (m_set) {
        try {
            name = m_set->TempFileName(stored);
            written = WriteContentToFile(name);
        } catch (const TempFileError& error) {
            problem = error.what();
        } catch (const FileChangedError& error) {
            // Another program's bytes are neither shown nor kept.
            problem = error.what();
        } catch (const ContentReadError& error) {
            problem = std::string(kReadFileError) + error.fileName();
        }
    }
    if (!written) {
        if (!name.empty()) {
            std::error_code ec;
            fs::remove(name, ec);
        }
        Messages().ShowError(!problem.empty()
                                 ? problem
                                 : "Lo spazio su HD potrebbe essere insufficiente! Errore nella scorporazione file: "
                                       + (name.empty() ? cp1252ToUtf8(stored) : name));
        SetExternalFile(std::string());
        return std::string();
    }
    // While the content is unchanged the open document file stays its source.
    const bool wasInFile = MainContentInFile();
    DropMainContent();
    Attach().externalFile = name;
    m_attached->fileFallback = wasInFile;
    return name;
}

std::shared_ptr<const TXBKpicture> TXBKoggetto::GetPicture()
{
    if (m_kind == immagineNew) {
        if (OwnPicture())
            return OwnPicture();
        TXBKoggetto* picture = m_set ? m_set->GetObject(immagine, m_record.PlacedPicture().Picture()) : nullptr;
        return picture ? picture->GetPicture() : nullptr;
    }
    if (m_kind != immagine)
        return nullptr;
    if (m_set) {
        if (auto cached = m_set->CachedPicture(*this))
            return cached;
        if (auto shown = m_set->LivePicture(*this))
            return shown;
    }
    auto picture = std::make_shared<TXBKpicture>();
    // A content that cannot be written out or decoded gives an empty picture.
    const std::string file = ExtractContent();
    if (!m_set) {
        picture->SetImageNameL(file);
    } else {
        picture->SetImageNameL(file, m_set->Pictures().Room());
        // Cached pictures no view shows make room before this one is refused.
        if (picture->OverBudget() && m_set->DropUnshownPictures())
            picture->SetImageNameL(file, m_set->Pictures().Room());
    }
    m_record.Picture().SetWidth(std::uint16_t(picture->Width()));
    m_record.Picture().SetHeight(std::uint16_t(picture->Height()));
    // A picture over budget is tried again when it is next shown.
    if (m_set && !picture->OverBudget())
        m_set->CachePicture(*this, picture);
    return picture;
}

std::shared_ptr<const TXBKpicture> TXBKoggetto::GetShownPicture(int width, int height)
{
    if (m_kind == immagineNew) {
        if (OwnPicture())
            return OwnPicture();
        TXBKoggetto* picture = m_set ? m_set->GetObject(immagine, m_record.PlacedPicture().Picture()) : nullptr;
        return picture ? picture->GetShownPicture(width, height) : nullptr;
    }
    if (m_kind != immagine || !m_set || width <= 0 || height <= 0)
        return GetPicture();
    if (auto cached = m_set->CachedPicture(*this))
        return cached;
    if (auto live = m_set->LivePicture(*this))
        return live;
    if (auto shown = m_set->Pictures().FindShown(this, width, height))
        return shown;
    auto picture = std::make_shared<TXBKpicture>();
    const std::string file = ExtractContent();
    picture->SetImageNameL(file, m_set->Pictures().Room(), width, height);
    if (picture->OverBudget() && m_set->DropUnshownPictures())
        picture->SetImageNameL(file, m_set->Pictures().Room(), width, height);
    m_record.Picture().SetWidth(std::uint16_t(picture->Width()));
    m_record.Picture().SetHeight(std::uint16_t(picture->Height()));
    if (picture->Reduced())
        m_set->Pictures().HoldShown(this, picture, width, height);
    else if (!picture->OverBudget())
        m_set->CachePicture(*this, picture);
    return picture;
}

std::shared_ptr<const TXBKpicture> TXBKoggetto::GetAltPicture()
{
    if (m_kind != immagineNew || !m_set)
        return nullptr;
    TXBKoggetto* picture = m_set->GetObject(immagine, m_record.PlacedPicture().AltPicture());
    return picture ? picture->GetPicture() : nullptr;
}

std::shared_ptr<const TXBKpicture> TXBKoggetto::GetShownAltPicture(int width, int height)
{
    if (m_kind != immagineNew || !m_set)
        return nullptr;
    TXBKoggetto* picture = m_set->GetObject(immagine, m_record.PlacedPicture().AltPicture());
    return picture ? picture->GetShownPicture(width, height) : nullptr;
}

bool TXBKoggetto::PictureOpaque()
{
    const auto picture = GetPicture();
    return !picture || picture->IsOpaque();
}

bool TXBKoggetto::SaveAsBitmap(const std::string& path)
{
    if (m_kind != immagine && m_kind != immagineNew)
        return false;
    const auto picture = GetPicture();
    if (!picture || picture->Empty())
        return false;
    const Picture& graphic = picture->Graphic();
    RgbaImage bitmap(graphic.width(), graphic.height(), rgba(255, 255, 255));
    // Metafiles have nothing to draw yet: they stay white.
    if (!graphic.frames().empty()) {
        const RgbaImage& frame = graphic.frames().front().image;
        for (int y = 0; y < std::min(frame.height, bitmap.height); ++y)
            for (int x = 0; x < std::min(frame.width, bitmap.width); ++x)
                bitmap.pixel(x, y) = OverWhite(frame.pixel(x, y));
    }
    fs::path target(path);
    target.replace_extension(".bmp");
    writeFileAtomically(target, encodeBmp(bitmap));
    // The picture shown may be that of the placed picture's picture object.
    if (m_set) {
        TXBKoggetto* owner = m_kind == immagine ? this : m_set->GetObject(immagine, m_record.PlacedPicture().Picture());
        if (owner)
            m_set->UncachePicture(*owner);
    }
    return true;
}

bool TXBKoggetto::SetPictureTransparency(bool transparent)
{
    if (m_kind != immagine)
        return false;
    const auto shown = GetPicture();
    if (!shown)
        return false;
    // Views keep the picture they were given; the change goes to a new one.
    auto changed = std::make_shared<TXBKpicture>(*shown);
    if (!changed->SetGifTransparency(transparent))
        return false;
    m_record.Picture().SetTransparency(transparent ? -1 : -2);
    if (m_set) {
        m_set->UncachePicture(*this);
        m_set->CachePicture(*this, changed);
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> TXBKoggetto::PictureBytes() const
{
    if (HasMainContent())
        return ReadMainContent();
    if (ExternalFile().empty())
        return std::nullopt;
    try {
        return readFileBytes(ExternalFile());
    } catch (const FileError&) {
        return std::nullopt;
    }
}

} // namespace kq
