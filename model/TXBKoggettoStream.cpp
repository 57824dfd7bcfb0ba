// The object stream of TXBKoggetto. Reading checks every size against what
// is left before taking anything, and changes the object only once the
// whole stream has been read.

#include "model/ObjectStream.h"

#include "model/TXBKoggetto.h"
#include "model/uMsgDirBoxes.h"

#include "platform/RecordView.h"

#include <optional>

namespace kq {

// Ties the constant to the layout written below: four bytes of index, one of kind, then the
// record.
static_assert(kObjectStreamFixedSize == 4 + 1 + std::size_t(kRecordBufferSize));

ObjectStreamError::ObjectStreamError(const std::string& detail)
    : std::runtime_error("Oggetto incompleto o danneggiato: " + detail)
{
}

namespace {

// Writes the lowest byte first whatever the machine's own order, so 513 becomes 01 02 00 00.
void appendI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// Reads forward through a borrowed stream. The position never passes the end: the constructor
// checks the start and take() each step, so left() cannot wrap below zero.
class StreamCursor {
public:
    StreamCursor(std::span<const std::uint8_t> bytes, std::size_t pos) : m_bytes(bytes), m_pos(pos)
    {
        if (pos > bytes.size())
            throw ObjectStreamError("posizione fuori dal flusso");
    }

    std::size_t pos() const { return m_pos; }
    std::size_t left() const { return m_bytes.size() - m_pos; }

    std::span<const std::uint8_t> take(std::size_t n, const char* what)
    {
        // Comparing with what is left, instead of adding n to the position, cannot overflow.
        if (n > left())
            throw ObjectStreamError(std::string(what) + " oltre la fine");
        const auto part = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return part;
    }
    std::uint8_t u8(const char* what) { return take(1, what)[0]; }
    std::int32_t i32(const char* what) { return ConstRecordView(take(4, what)).i32(0); }
    // A size field followed by that many bytes.
    std::size_t size(const char* what)
    {
        // The sign is tested before the conversion to an unsigned size. Zero is allowed, and the
        // bytes themselves are not taken yet.
        const std::int32_t n = i32(what);
        if (n < 0 || std::size_t(n) > left())
            throw ObjectStreamError(std::string(what) + ": dimensione non valida");
        return std::size_t(n);
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos;
};

} // namespace

// Builds the whole object in a local buffer and appends it at the end, so an exception on the way
// leaves the caller's stream as it was.
void TXBKoggetto::SaveToStream(std::vector<std::uint8_t>& out)
{
    std::vector<std::uint8_t> bytes;
    appendI32(bytes, m_index);
    bytes.push_back(m_kind);
    const ObjectRecord::Bytes record = m_record.Image();
    bytes.insert(bytes.end(), record.begin(), record.end());
    const std::string& external = ExternalFile();
    appendI32(bytes, std::int32_t(external.size()));
    bytes.insert(bytes.end(), external.begin(), external.end());
    // No size is written here, so WriteMainContent has to put the two 4-byte fields that
    // LoadFromStream expects in front of the content.
    WriteMainContent(bytes, true);
    appendI32(bytes, m_aux ? std::int32_t(m_aux->size()) : 0);
    WriteAuxContent(bytes);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

bool TXBKoggetto::LoadFromStream(std::span<const std::uint8_t> stream)
{
    std::size_t pos = 0;
    return LoadFromStream(stream, pos);
}

bool TXBKoggetto::LoadFromStream(std::span<const std::uint8_t> stream, std::size_t& pos)
{
    StreamCursor in(stream, pos);
    // The fields must be read in the order SaveToStream writes them. Up to the assignment of pos
    // nothing but the cursor moves, so a damaged stream throws with the object and pos unchanged.
    const std::int32_t index = in.i32("indice");
    const std::uint8_t kind = in.u8("tipo");
    if (!IsListKind(kind))
        throw ObjectStreamError("tipo " + std::to_string(kind) + " sconosciuto");
    const auto record = in.take(std::size_t(kRecordBufferSize), "record");
    const auto fileName = in.take(in.size("nome file"), "nome file");
    const std::size_t mainSize = in.size("contenuto");
    (void)in.take(4, "contenuto");
    // The size was checked while the following 4-byte field still counted as left, so it is
    // checked again once that field has been skipped.
    if (mainSize > in.left())
        throw ObjectStreamError("contenuto oltre la fine");
    const auto main = in.take(mainSize, "contenuto");
    const auto aux = in.take(in.size("contenuto ausiliario"), "contenuto ausiliario");
    pos = in.pos();

    // A refusal comes after pos has moved past this object, so the caller can go on with what
    // follows it.
    if (m_registered && kind != m_kind) {
        // Taking it would leave a record of one kind in the list of another.
        Messages().ShowError("In un TXBKoggetto registrato si pu\xC3\xB2 caricare solo un TXBKoggetto dello stesso tipo!");
        return false;
    }
    // A registered object keeps its own index and takes just the contents.
    if (!m_registered) {
        m_index = index;
        m_kind = kind;
    }
    m_record.Load(record);
    // An object already attached takes even an empty name, which replaces the old one.
    if (m_attached || !fileName.empty())
        Attach().externalFile.assign(fileName.begin(), fileName.end());
    if (!main.empty())
        SetMainContent(std::vector<std::uint8_t>(main.begin(), main.end()));
    if (!aux.empty())
        SetAuxContent(std::vector<std::uint8_t>(aux.begin(), aux.end()));
    return true;
}

} // namespace kq
