// Storing an edited page instance back into its document.

#include "model/PageMarkup.h"
#include "model/PageObjectFields.h"
#include "model/PageViews.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Edition.h"

#include <optional>
#include <unordered_map>

namespace kq {

namespace {

constexpr std::string_view kNoViewError =
    "Errore interno.\rPotrebbe ancora essere possibile l'uso della funzione \"Salva come...\" per salvare il lavoro. "
    "Salvare ed uscire dal programma.\r"
    "Per favore comunicate le condizioni in cui si è verificato l'errore.";

constexpr char kRedundant = 3;
// "<$", eight hex digits, ">".
constexpr std::size_t kRefTagSize = 11;

} // namespace

// Turns the local and inline objects of an instance into registered
// document objects and rewrites the markup to name them. Every object is
// committed once: a link used twice names one registered link, and a
// chain of objects pointing back at each other ends.
class PageCommitter {
public:
    PageCommitter(TXBKtesto& page, TXBKset& set, PageViews& views, QObject* box)
        : m_page(page), m_set(set), m_views(views), m_box(box), m_local(page.PageLocalObjects())
    {
    }

    void commit()
    {
        const std::vector<std::uint8_t>* content = m_page.MainMemory();
        if (content) {
            std::string markup(AsText(*content));
            scan(markup);
            m_page.SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
        }
        m_page.FreeLocalObjects();
    }

private:
    void scan(std::string& markup)
    {
        const std::size_t end = MarkupUpToNul(markup).size();
        std::optional<std::string> lastRun;
        std::unordered_map<std::int32_t, std::int32_t> localDone;
        std::size_t i = 0;
        while (i < end) {
            const std::size_t open = markup.find('<', i);
            if (open == std::string::npos || open >= end)
                break;
            const std::size_t close = markup.find('>', open);
            const std::size_t next = close == std::string::npos || close >= end ? end : close + 1;
            const char letter = open + 1 < end ? markup[open + 1] : '\0';
            if (letter == '$') {
                reference(markup, open, lastRun, localDone);
            } else if (letter == 'D' || letter == 'F' || letter == 'R' || letter == 'T' || letter == 'Z') {
                lastRun.reset();
            } else if (letter == 'Y') {
                std::string tag = markup.substr(open, next - open);
                if (lastRun && *lastRun == tag)
                    std::fill(markup.begin() + std::ptrdiff_t(open), markup.begin() + std::ptrdiff_t(next),
                              kRedundant);
                lastRun = std::move(tag);
            }
            i = next;
        }
    }

    void reference(std::string& markup, std::size_t open, std::optional<std::string>& lastRun,
                   std::unordered_map<std::int32_t, std::int32_t>& localDone)
    {
        const std::vector<PageMarkupRef> refs = PageMarkupRefs(std::string_view(markup).substr(open, kRefTagSize));
        if (refs.empty())
            return;
        const std::int32_t ref = refs.front().ref;
        const std::size_t digits = open + 2;
        const bool local = IsPageLocalRef(ref);
        if (!local && !IsInlineRef(ref))
            return;
        TXBKoggetto* object = local ? m_page.ResolveRef(ref) : m_views.GetUndoIndexObject(m_box, RefIndex(ref));
        if (!object) {
            if (const auto done = localDone.find(ref); local && done != localDone.end())
                WriteRefDigits(markup, digits, done->second);
            else
                dropReference(markup, open);
            return;
        }
        if (object->Kind() == tabellaHtml)
            lastRun.reset();
        const std::optional<std::int32_t> now = commitObject(*object);
        if (!now) {
            dropReference(markup, open);
            return;
        }
        WriteRefDigits(markup, digits, *now);
        if (local)
            localDone[ref] = *now;
    }

    // A page reference naming nothing the page holds would name nothing once
    // stored: it is blanked, as the markup reader passes over it anyway.
    static void dropReference(std::string& markup, std::size_t open)
    {
        std::fill(markup.begin() + std::ptrdiff_t(open), markup.begin() + std::ptrdiff_t(open + kRefTagSize),
                  kRedundant);
    }

    // Takes the object from whoever in the page holds it: its embedded
    // copies or its local-object list. nullptr when the page holds it not.
    std::unique_ptr<TXBKoggetto> take(TXBKoggetto& object)
    {
        std::unique_ptr<TXBKoggetto> owned;
        if (m_page.m_working) {
            std::vector<std::unique_ptr<TXBKoggetto>>& embedded = m_page.m_working->embedded;
            for (auto& held : embedded)
                if (held.get() == &object)
                    owned = std::move(held);
            std::erase(embedded, nullptr);
        }
        bool listed = false;
        for (TXBKoggetto*& entry : m_page.PageLocalObjects())
            if (entry == &object) {
                entry = nullptr;
                listed = true;
            }
        if (!owned && listed)
            owned.reset(&object);
        return owned;
    }

    std::optional<std::int32_t> commitObject(TXBKoggetto& object)
    {
        if (const auto known = m_committed.find(&object); known != m_committed.end())
            return known->second;
        if (object.Registered()) {
            for (TXBKoggetto*& entry : m_page.PageLocalObjects())
                if (entry == &object)
                    entry = nullptr;
            m_committed.emplace(&object, object.GetRef());
            return object.GetRef();
        }
        std::unique_ptr<TXBKoggetto> owned = take(object);
        if (!owned)
            return std::nullopt;  // nobody handed it to the page: it cannot be registered
        object.UpdateFromView();
        if (object.Kind() == internetLink) {
            if (TXBKoggetto* equal = m_set.FindEqualObject(object); equal && !equal->IsFree()) {
                m_committed.emplace(&object, equal->GetRef());
                m_discarded.push_back(std::move(owned));
                return equal->GetRef();
            }
        }
        // Registered before its fields are made global, so that a field
        // leading back to it finds its reference.
        object.SetSet(&m_set);
        const std::uint8_t kind = object.Kind();
        const std::int32_t index = m_set.RegisterObject(kind, -1, std::move(owned));
        const std::int32_t ref = MakeRef(kind, index);
        m_committed.emplace(&object, ref);
        RewriteObjectRefFields(object, true, [&](std::int32_t value) -> std::int32_t {
            // A registered link a field names (a zone's) leaves the
            // local list too, or freeing the list would clear it.
            TXBKoggetto* target = resolve(value);
            return target ? commitObject(*target).value_or(kNoRef) : kNoRef;
        });
        object.SetContainerPage(nullptr);
        object.SetLocalRef(kNoRef);
        object.SetInactive(false);
        return ref;
    }

    TXBKoggetto* resolve(std::int32_t value) const
    {
        // Local objects leave the list as they are committed; the fields
        // of others still name them by their old place.
        if (IsPageLocalRef(value)) {
            const std::size_t index = std::size_t(RefIndex(value));
            return index < m_local.size() ? m_local[index] : nullptr;
        }
        if (IsInlineRef(value))
            return nullptr;
        return m_set.ObjectByRef(value);
    }

    TXBKtesto& m_page;
    TXBKset& m_set;
    PageViews& m_views;
    QObject* m_box;
    const std::vector<TXBKoggetto*> m_local;
    std::unordered_map<const TXBKoggetto*, std::int32_t> m_committed;
    // Copies replaced by an equal link: kept until the end so that no
    // address in m_committed is reused.
    std::vector<std::unique_ptr<TXBKoggetto>> m_discarded;
};

TXBKtesto* TXBKtesto::CommitPage(std::unique_ptr<TXBKtesto>& instance, std::int32_t index, bool raiseStamp)
{
    if (!instance || instance->Registered())
        return nullptr;
    TXBKset* set = instance->Set();
    PageViews* views = set ? set->Services().pageViews.get() : nullptr;
    if (!instance->View() || !views || !set) {
        // Registering the instance here would free the stored page with
        // its tables and pictures; the user is told and can still save.
        instance->Messages().ShowError(kNoViewError);
        return nullptr;
    }
    views->SaveTextToPage(instance->View(), *instance);
    PageCommitter(*instance, *set, *views, instance->View()).commit();

    auto page = instance->Record().Page();
    page.SetTextVersion(2);
    if (raiseStamp && page.ChangeStamp() < set->SaveCounter())
        page.SetChangeStamp(set->SaveCounter());
    if (!isReaderEdition())
        instance->AutoTitle();
    TXBKtesto* committed = instance.get();
    TXBKoggetto::Register(std::move(instance), index);
    return committed;
}

} // namespace kq
