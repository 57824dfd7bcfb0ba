#pragma once
// A text page. Stored pages are only read: the frame set makes a working
// copy (an instance) whose links live in its local-object list and whose
// embedded objects are private copies; committing the instance turns them
// back into registered document objects.

#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kq {

class TXBKtesto : public TXBKoggetto {
public:
    TXBKtesto();
    explicit TXBKtesto(TXBKset* set);
    // Frees the header and footer instances and the unregistered local
    // objects; registered special links and short objects in the list are
    // cleared.
    ~TXBKtesto() override;

    // A registered page with content clears the objects of kinds 8, 10, 11,
    // 13, 16 and 20 to 24 its markup names: they belong to the page.
    void Clear() override;

    // The screen view: a text box on a page view (nullptr when the page
    // views are not installed or the owner is no page view).
    QObject* CreateControl(QObject* pageView) override;
    QObject* CreatePrintControl(QObject* owner) override;
    // The print view of the embedded object at that place of the print
    // list, nullptr outside it.
    QObject* GetPrintObject(std::int32_t index) const;

    TXBKtesto* HeaderInstance() const { return Working().header.get(); }
    TXBKtesto* FooterInstance() const { return Working().footer.get(); }
    void FreeHeaderFooter();

    // Writes kind << 24 | indices[i] as 8 lower-case hex digits where the
    // reference of inline object i stands, all in one copy of the content
    // (a page may hold tens of thousands); nothing for a place that is not
    // in the content.
    void SetInlineRefs(const std::vector<std::int32_t>& indices, std::uint8_t kind);
    // Copies of embedded objects waiting for their views, and where their
    // reference digits start in the content.
    const std::vector<TXBKoggetto*>& InlineObjects() const { return Working().inlineObjects; }
    const std::vector<std::size_t>& InlinePositions() const { return Working().inlinePositions; }

    // Takes over an embedded object the editor made for this instance, so
    // that committing can register it.
    TXBKoggetto* AdoptObject(std::unique_ptr<TXBKoggetto> object);
    // Whether the instance holds (owns) the object.
    bool OwnsObject(const TXBKoggetto* object) const;

    bool IsHeaderOrFooter() const { return Working().headerOrFooter; }
    std::uint8_t PassThrough() const { return Working().passThrough; }

    // The pages before and after this one in its group, or its own index.
    std::int32_t PrevPageIndex() const;
    std::int32_t NextPageIndex() const;

    // Cached after the first read.
    std::string GetImportName() const override;

    // Stores an edited instance back into its document at index: the box
    // writes its markup, the objects are committed, the text version and
    // change stamp are set, the title made and the page registered, taken
    // from `instance` (then empty). A registered page does nothing; an
    // instance without a view shows "Errore interno." and stays with the
    // caller, the stored page untouched. Answers the registered page or
    // nullptr.
    static TXBKtesto* CommitPage(std::unique_ptr<TXBKtesto>& instance, std::int32_t index, bool raiseStamp);

    // A loaded version-1 document: the references of a page's markup go
    // through the table of old and new references.
    static void RewriteOldRefs(TXBKoggetto& page, const std::vector<TXBKset::OldToNewPair>& table);

private:
    friend class TXBKoggetto;
    friend class PageInstanceBuilder;
    friend class PageCommitter;

    void FreeLocalObjects();
    // Hands the inline objects of this instance, its header and footer to
    // make, which makes a view and answers the index to write.
    template <class Make>
    void PlaceInlineObjects(Make make);

    // What only a working copy uses. Kept apart, made on first use, so that
    // the stored pages of a document do not pay for it.
    struct WorkingState {
        std::unique_ptr<TXBKtesto> header;
        std::unique_ptr<TXBKtesto> footer;
        std::vector<TXBKoggetto*> printObjects;
        std::vector<TXBKoggetto*> inlineObjects;
        std::vector<std::size_t> inlinePositions;
        std::optional<std::string> importName;
        // Every embedded copy the instance made or was handed, until committed.
        std::vector<std::unique_ptr<TXBKoggetto>> embedded;
        bool headerOrFooter = false;
        std::uint8_t passThrough = 0;
    };
    const WorkingState& Working() const;
    WorkingState& Work() const;

    mutable std::unique_ptr<WorkingState> m_working;
};

} // namespace kq
