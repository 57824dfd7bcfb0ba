// The document loader on arbitrary file contents: it must refuse or load,
// never crash, hang or allocate beyond the file. What loads is read through
// and, now and then, saved and loaded again.

#include "model/FrameLayoutStream.h"
#include "model/ObjectRef.h"
#include "model/ObjectStates.h"
#include "model/TXBKset.h"
#include "platform/SystemInfo.h"
#include "tests/support/CraftedXbk.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Documents here show no boxes: nobody would answer them.
std::shared_ptr<const kq::DocumentServices> silentServices()
{
    // Built once at the first call and shared by every document here; it is filled in before it is
    // handed out as const.
    static const auto services = [] {
        auto made = std::make_shared<kq::DocumentServices>();
        made->messages = std::make_shared<kq::SilentMessageBoxes>();
        return made;
    }();
    return services;
}

namespace fs = std::filesystem;

// A private temporary folder, removed with its contents when the process ends normally. An abort
// skips static destructors, so the input.xbk that caused it stays on disk.
struct Scratch {
    fs::path folder;
    Scratch()
    {
        // mkdtemp writes the chosen name over the X's, so it needs the string's own writable
        // buffer.
        std::string pattern = (fs::temp_directory_path() / "kqfuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            folder = pattern;
    }
    ~Scratch()
    {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Scratch& scratch()
{
    static Scratch s;
    return s;
}

void write(const fs::path& file, const std::uint8_t* data, size_t size)
{
    // Truncation matters because the same name is used for every input: a shorter one must not
    // keep the tail of the one before.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::vector<std::uint8_t> read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
}

// Contents are read only when asked for, so a document that loaded can still hold one that does
// not read. That is allowed, and is caught per object so that the walk goes on to the others.
void readEverything(const kq::TXBKset& set)
{
    for (int kind = 0; kind < kq::kKindCount; ++kind)
        set.ForEachLive(kind, [](kq::TXBKoggetto& object) {
            try {
                (void)object.ReadMainContent();
                (void)object.GetName();
            } catch (const kq::ContentReadError&) {
            }
        });
}

// Counts the inputs that loaded, not those tried; it decides which of them are saved again.
unsigned g_loaded = 0;

// Tables nested in a page's cells, floating frames showing pages that hold
// floating frames, and a frame map fanning one page out over many frames.
std::vector<std::uint8_t> nestedPagesDocument()
{
    kq::TXBKset set(silentServices());
    set.New();
    // The kind is set before Clear(), and the object is marked in use before Register() takes it
    // over; the pointer returned is used from then on.
    auto add = [&](std::uint8_t kind) {
        auto o = std::make_unique<kq::TXBKoggetto>(&set);
        (void)o->SetType(kind);
        o->Clear();
        o->SetInUse();
        return kq::TXBKoggetto::Register(std::move(o));
    };
    // Two characters, eight digits, the bracket and the closing 0 take 12 of the 16 bytes.
    auto tag = [](const kq::TXBKoggetto* o) {
        char text[16];
        std::snprintf(text, sizeof text, "<$%08x>", unsigned(kq::MakeRef(o->Kind(), o->Index())));
        return std::string(text);
    };
    auto page = [&](const std::string& text) {
        kq::TXBKoggetto* p = add(kq::testoHtml);
        std::string bytes = "<Z S0 >" + text;
        bytes.push_back('\0');
        p->SetMainContent(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        return p;
    };
    // Built from the inside out: the first pass gives a table around "fondo", and each later one
    // puts all the text so far in the single cell of a new table. The sixth table made is
    // therefore the outermost. One row and one column need just one cell text before <T>.
    std::string cells = "fondo";
    for (int level = 0; level < 6; ++level) {
        kq::TXBKoggetto* t = add(kq::tabellaHtml);
        auto f = t->Record().Table();
        f.SetRows(1);
        f.SetColumns(1);
        f.SetWidthMode(1);
        f.SetWidthPercent(100);
        cells = tag(t) + "<Z S0 >" + cells + "<T>";
    }
    kq::TXBKoggetto* first = page(cells);
    // All four pages are made before any gets its frames, because a frame needs the index of the
    // page it shows.
    std::vector<kq::TXBKoggetto*> chain;
    for (int level = 0; level < 4; ++level)
        chain.push_back(page("livello"));
    // Each page but the last gets three frames showing the next one. Opened fully, the first page
    // leads to 3 + 9 + 27 = 39 frames, and the last page, left plain, ends the chain.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        kq::TXBKoggetto* frame = add(kq::inputStat);
        frame->Record().view().setU8(4, kq::StaticFieldStates::FloatingFrame);
        frame->Record().view().setI32(108, chain[i + 1]->Index());
        std::string text = "livello" + tag(frame) + tag(frame) + tag(frame);
        text.push_back('\0');
        chain[i]->SetMainContent(std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    kq::FrameNode root {kq::FrameRecord::Defaults(1), {}};
    // Twelve frames, numbered 2 to 13 after the root's 1, all show the first page of the chain.
    // With 39 floating frames under each, a small file asks for 12 * 39 = 468 of them.
    for (int i = 0; i < 12; ++i) {
        kq::FrameNode leaf {kq::FrameRecord::Defaults(i + 2), {}};
        leaf.record.SetKind(i < 11 ? kq::kFrameTop : kq::kFrameRestBelow);
        leaf.record.SetPageNumber(chain.front()->Index());
        root.children.push_back(leaf);
    }
    kq::TXBKoggetto* map = add(kq::mappaFrame);
    // The record size is stored with the map, and has to agree with the records written as its
    // content on the next line.
    map->Record().FrameLayout().SetReaderParam(std::int32_t(kq::kFrameRecordSize));
    map->SetMainContent(kq::WriteFrameLayoutRecords(root));
    first->Record().Page().SetFrameLayout(map->Index());
    const fs::path file = scratch().folder / "nested.xbk";
    // A failed save gives an empty seed instead of stopping the run.
    return set.SaveToFile(file) ? read(file) : std::vector<std::uint8_t>{};
}

} // namespace

std::vector<std::vector<std::uint8_t>> FuzzSeeds()
{
    // A small document of the program's own with a few kinds and contents.
    kq::TXBKset set(silentServices());
    set.New();
    // An empty vector means that the content is not set at all, so the keyword object below has
    // neither a main nor an auxiliary one.
    auto add = [&](std::uint8_t kind, std::vector<std::uint8_t> main, std::vector<std::uint8_t> aux) {
        auto o = std::make_unique<kq::TXBKoggetto>(&set);
        (void)o->SetType(kind);
        o->Clear();
        o->SetInUse();
        if (!main.empty())
            o->SetMainContent(std::move(main));
        if (!aux.empty())
            o->SetAuxContent(std::move(aux));
        kq::TXBKoggetto::Register(std::move(o));
    };
    add(kq::testoHtml, {'<', 'Z', ' ', 'S', '0', ' ', '>', 'x', 0}, {'a'});
    add(kq::genLink, std::vector<std::uint8_t>(40, 'z'), {});
    add(kq::immagine, std::vector<std::uint8_t>(30, 'g'), {});
    add(kq::tabellaHtml, std::vector<std::uint8_t>(16, 1), {'t'});
    add(kq::speclink, {'s'}, {'S'});
    add(kq::multiMedia, {'m'}, {'M'});
    add(kq::keyword, {}, {});
    const fs::path file = scratch().folder / "seed.xbk";
    std::vector<std::vector<std::uint8_t>> seeds;
    if (set.SaveToFile(file))
        seeds.push_back(read(file));
    // A document holding only what New() puts there. It reuses the file name, which is fine
    // because the first seed's bytes were already read into memory.
    kq::TXBKset empty(silentServices());
    empty.New();
    if (empty.SaveToFile(file))
        seeds.push_back(read(file));
    // Small forms of the hostile files the loader and the saver were mended for.
    const kq::test::FileBytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                                     0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 1, 0, 0x3B};
    seeds.push_back(kq::test::spareKindRecords());
    seeds.push_back(kq::test::recordsSharingOneSpan(50, 2048));
    seeds.push_back(kq::test::tagsNamingOneDataObject(40, 2048));
    seeds.push_back(kq::test::pictureDocument(kq::test::hugeScreenGif(), "enorme.gif"));
    seeds.push_back(kq::test::oldSizeFilesOfOneName(20));
    seeds.push_back(kq::test::version1FreeStateMapsAndFiles(gif));
    seeds.push_back(kq::test::version1LargeTableNamed(300));
    seeds.push_back(nestedPagesDocument());
    // Page records stored with one byte each.
    kq::test::CraftedXbk oneByte;
    oneByte.setRecordSize(kq::testoHtml, 1);
    // 200 records whose single byte runs from 0 to 199.
    for (int i = 0; i < 200; ++i)
        oneByte.add(kq::testoHtml).bytes()[0] = std::uint8_t(i);
    seeds.push_back(oneByte.bytes());
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const fs::path input = scratch().folder / "input.xbk";
    write(input, data, size);
    kq::TXBKset set(silentServices());
    // A refusal is a good result; only a crash, a hang or excess memory counts against the loader.
    if (!set.LoadFromFile(input))
        return 0;
    readEverything(set);
    // Saving flushes to disk: the seeds and then only now and then.
    if (++g_loaded <= 64 || g_loaded % 64 == 0) {
        const fs::path again = scratch().folder / "again.xbk";
        if (!set.SaveToFile(again))
            std::abort(); // what loads must save
        kq::TXBKset reloaded(silentServices());
        // The saver's own output must load: a refusal here is a failure, unlike one of the raw
        // input.
        if (!reloaded.LoadFromFile(again))
            std::abort();
        readEverything(reloaded);
    }
    return 0;
}
