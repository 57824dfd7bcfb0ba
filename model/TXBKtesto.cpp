#include "model/TXBKtesto.h"

#include "model/PageMarkup.h"
#include "model/PageViews.h"
#include "model/TXBKset.h"

#include "platform/CaseFold.h"
#include "platform/RecordView.h"

#include <algorithm>

namespace kq {

namespace {

// Kinds whose objects a page's markup embeds and that belong to the page.
bool isOwnedEmbeddedKind(int kind)
{
    return kind == tabellaHtml || kind == speclink || kind == shortObj || kind == dbloc || kind == immagineNew
           || (kind >= inputStat && kind <= multiMedia);
}

} // namespace

TXBKtesto::TXBKtesto() : TXBKtesto(nullptr) {}

TXBKtesto::TXBKtesto(TXBKset* set) : TXBKoggetto(set)
{
    (void)SetType(testoHtml);
}

TXBKtesto::~TXBKtesto()
{
    FreeHeaderFooter();
    FreeLocalObjects();
}

void TXBKtesto::FreeLocalObjects()
{
    for (TXBKoggetto*& object : PageLocalObjects()) {
        if (!object)
            continue;
        if (!object->Registered())
            delete object;  // the list owns what is not registered
        else if (object->Kind() == speclink || object->Kind() == shortObj)
            object->Clear();
        object = nullptr;
    }
    PageLocalObjects().clear();
}

void TXBKtesto::Clear()
{
    if (Registered() && HasMainContent() && Set()) {
        std::vector<std::uint8_t> markup;
        try {
            markup = ReadMainContent();
        } catch (const ContentReadError&) {
            markup.clear();
        }
        for (const PageMarkupRef& tag : PageMarkupRefs(AsText(markup))) {
            if (!isOwnedEmbeddedKind(RefKind(tag.ref)))
                continue;
            if (TXBKoggetto* object = Set()->ObjectByRef(tag.ref); object && object != this)
                object->Clear();
        }
    }
    m_importName.reset();
    TXBKoggetto::Clear();
}

void TXBKtesto::FreeHeaderFooter()
{
    m_header.reset();
    m_footer.reset();
}

void TXBKtesto::SetInlineRef(std::size_t position, std::int32_t index, std::uint8_t kind)
{
    if (m_inlinePositions.empty() || position >= m_inlinePositions.size() || !MainMemory())
        return;
    std::vector<std::uint8_t> content = *MainMemory();
    const std::size_t at = m_inlinePositions[position];
    if (at > content.size() || content.size() - at < 8)
        return;
    std::string digits(AsText(content).substr(at, 8));
    WriteRefDigits(digits, 0, MakeRef(kind, index));
    std::copy(digits.begin(), digits.end(), content.begin() + std::ptrdiff_t(at));
    SetMainContent(std::move(content));
}

TXBKoggetto* TXBKtesto::AdoptObject(std::unique_ptr<TXBKoggetto> object)
{
    if (!object)
        return nullptr;
    object->SetContainerPage(this);
    m_embedded.push_back(std::move(object));
    return m_embedded.back().get();
}

bool TXBKtesto::OwnsObject(const TXBKoggetto* object) const
{
    return std::any_of(m_embedded.begin(), m_embedded.end(), [&](const auto& owned) { return owned.get() == object; });
}

template <class Make>
void TXBKtesto::PlaceInlineObjects(Make make)
{
    for (TXBKtesto* instance : {this, m_header.get(), m_footer.get()}) {
        if (!instance)
            continue;
        for (std::size_t i = 0; i < instance->m_inlineObjects.size(); ++i) {
            const std::int32_t index = make(*instance->m_inlineObjects[i]);
            instance->SetInlineRef(i, index, kInlineTag);
        }
        instance->m_inlineObjects.clear();
        instance->m_inlinePositions.clear();
    }
}

QObject* TXBKtesto::CreateControl(QObject* pageView)
{
    PageViews* views = GetPageViews();
    if (!views || !pageView)
        return nullptr;
    if (View()) {
        DisposeView(View());
        SetView(nullptr);
    }
    QObject* box = views->MakePageBox(*this, pageView);
    if (!box)
        return nullptr;
    PlaceInlineObjects([&](TXBKoggetto& object) {
        object.CreateControl(pageView);
        return object.GetInlineIndex();
    });
    views->LoadPageText(box, *this);
    SetView(box);
    return box;
}

QObject* TXBKtesto::CreatePrintControl(QObject* owner)
{
    PageViews* views = GetPageViews();
    if (PrintView()) {
        DisposeView(PrintView());
        SetPrintView(nullptr);
    }
    m_printObjects.clear();
    if (!views || !owner)
        return nullptr;
    QObject* box = views->MakePrintBox(*this, owner);
    if (!box)
        return nullptr;
    PlaceInlineObjects([&](TXBKoggetto& object) {
        const auto position = std::int32_t(m_printObjects.size());
        m_printObjects.push_back(&object);
        object.CreatePrintControl(owner);
        object.SetPrintIndex(position);
        return position;
    });
    views->LoadPrintText(box, *this);
    SetPrintView(box);
    return box;
}

QObject* TXBKtesto::GetPrintObject(std::int32_t index) const
{
    if (index < 0 || std::size_t(index) >= m_printObjects.size())
        return nullptr;
    return m_printObjects[std::size_t(index)]->PrintView();
}

namespace {

// The neighbour in the page's group: before (the largest order number
// below its own) or after (the smallest above). Pages out of any sequence
// (negative order) are nobody's neighbour.
std::int32_t neighbourPage(const TXBKoggetto& page, bool after)
{
    const auto own = page.Record().Page();
    if (own.OrderNumber() < 0 || !page.Set())
        return page.Index();
    std::int32_t best = page.Index();
    int bestOrder = 0;
    bool found = false;
    page.Set()->ForEachLive(testoHtml, [&](TXBKoggetto& other) {
        const auto p = std::as_const(other).Record().Page();
        if (p.GroupNumber() != own.GroupNumber() || p.OrderNumber() < 0)
            return;
        const int order = p.OrderNumber();
        const bool inRange = after ? order > own.OrderNumber() : order < own.OrderNumber();
        const bool better = !found || (after ? order < bestOrder : order > bestOrder);
        if (inRange && better) {
            best = other.Index();
            bestOrder = order;
            found = true;
        }
    });
    return best;
}

} // namespace

std::int32_t TXBKtesto::PrevPageIndex() const { return neighbourPage(*this, false); }
std::int32_t TXBKtesto::NextPageIndex() const { return neighbourPage(*this, true); }

std::string TXBKtesto::GetImportName() const
{
    if (!m_importName)
        m_importName = TXBKoggetto::GetImportName();
    return *m_importName;
}

std::string TXBKoggetto::GetImportName() const
{
    // The leading block of the auxiliary content: int32, then int32 length
    // and the characters.
    const std::vector<std::uint8_t>* aux = AuxContent();
    if (!aux || aux->size() < 8)
        return {};
    const ConstRecordView view{std::span<const std::uint8_t>(*aux)};
    const std::int32_t length = view.i32(4);
    if (length <= 0 || std::size_t(length) > aux->size() - 8)
        return {};
    return std::string(AsText(*aux).substr(8, std::size_t(length)));
}

TXBKoggetto* TXBKset::FindPageByImportName(std::string_view name) const
{
    if (name.empty())
        return nullptr;  // pages never imported have no name either
    TXBKoggetto* found = nullptr;
    ForEachLive(testoHtml, [&](TXBKoggetto& page) {
        if (!found && equalsNoCase1252(page.GetImportName(), name))
            found = &page;
    });
    return found;
}

std::int32_t TXBKset::OldToNew(std::int32_t oldRef) const
{
    const auto found = m_oldToNew.find(oldRef);
    return found == m_oldToNew.end() ? kNoRef : found->second;
}

} // namespace kq
