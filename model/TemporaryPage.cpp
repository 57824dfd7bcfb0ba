/*
 * Keeps a page registered in its document for the length of a scope and clears it at the end. The
 * constructor marks and registers the page, EmptyPage builds one to pass in, and Page() decides
 * for the other methods whether the slot still holds it. A notice subscribed to on the document
 * drops both pointers when it fires.
 */
#include "model/TemporaryPage.h"

#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

#include <stdexcept>

namespace kq {

TemporaryPage::TemporaryPage(std::unique_ptr<TXBKtesto> page)
{
    if (!page || !page->Set() || page->Registered())
        throw std::logic_error("a temporary page is a new page of a document");
    TXBKset& document = *page->Set();
    TXBKtesto* raw = page.get();
    const bool modified = document.Modified();
    // Marked before it is registered: no save can catch it unmarked.
    document.MarkTemporary(raw);
    try {
        m_index = TXBKoggetto::Register(std::move(page))->Index();
    } catch (...) {
        document.UnmarkTemporary(raw);
        throw;
    }
    // Puts back the state read before the registration, so a preview leaves the book's modified
    // flag as it was.
    document.SetModified(modified);
    m_document = &document;
    m_page = raw;
    m_freeToken = document.FreeNotices().Subscribe([this] {
        m_document = nullptr;
        m_page = nullptr;
        m_freeToken = -1;
    });
}

TemporaryPage::~TemporaryPage()
{
    Free();
    if (m_document && m_freeToken >= 0)
        m_document->FreeNotices().Unsubscribe(m_freeToken);
}

std::unique_ptr<TXBKtesto> TemporaryPage::EmptyPage(TXBKset& document)
{
    auto page = std::make_unique<TXBKtesto>(&document);
    page->Clear();
    page->SetInUse();
    return page;
}

TXBKtesto* TemporaryPage::Page() const
{
    // Compared, never followed: a clear of the document freed what it held.
    if (!m_document || !m_page || !m_document->IsTemporary(m_page))
        return nullptr;
    return m_document->GetObject(testoHtml, m_index) == m_page ? m_page : nullptr;
}

std::int32_t TemporaryPage::Index() const { return Page() ? m_index : -1; }

void TemporaryPage::Free()
{
    // Asked before the mark goes: Page() answers nullptr for an unmarked page, and Clear() would
    // then be skipped.
    TXBKtesto* page = Page();
    if (m_document)
        m_document->UnmarkTemporary(m_page);
    m_page = nullptr;
    if (page)
        page->Clear();
}

} // namespace kq
