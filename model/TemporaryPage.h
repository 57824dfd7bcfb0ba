#pragma once
// A page a preview shows for a while, never part of the book: registered in
// its document's first free slot while the scope lives and back in its free
// state when the scope ends, however it ends. Meanwhile a save writes its
// slot as free, and making it does not count as a change of the book.

#include <cstdint>
#include <memory>

namespace kq {

class TXBKset;
class TXBKtesto;

class TemporaryPage {
public:
    // Takes a page of a document, not registered yet.
    explicit TemporaryPage(std::unique_ptr<TXBKtesto> page);
    ~TemporaryPage();
    TemporaryPage(const TemporaryPage&) = delete;
    TemporaryPage& operator=(const TemporaryPage&) = delete;

    // An empty page in use, of that document.
    static std::unique_ptr<TXBKtesto> EmptyPage(TXBKset& document);

    // The page while its slot holds it: nullptr once freed, or after the
    // document was cleared or went.
    TXBKtesto* Page() const;
    std::int32_t Index() const;
    // Frees the page now.
    void Free();

private:
    TXBKset* m_document = nullptr;
    TXBKtesto* m_page = nullptr;
    std::int32_t m_index = -1;
    int m_freeToken = -1;
};

} // namespace kq
