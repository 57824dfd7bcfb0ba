// A page's text written whole in one document and pasted into another: each
// reference to the first document is made to lead where it led before the
// paste, or is dropped with its text kept; none names an object of the
// receiving document by accident.
#include "editor/ForeignSelection.h"

#include "model/ObjectRecordEmbeddedKinds.h"
#include "model/ObjectRef.h"
#include "model/ObjectStates.h"
#include "tests/editor/PasteTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace kq;
using namespace kq::testing;

namespace {

// Eight digits and the closing NUL fill the nine bytes. The cast prints a negative value in its
// two's complement form, -1 as FFFFFFFF.
std::string hex8(std::int32_t v)
{
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(v));
    return buf;
}

// The page gets its document and its in-use mark before Register takes it over; the caller keeps a
// plain pointer that does not own it.
TXBKoggetto* addPage(TXBKset& document)
{
    auto page = document.MakeObjectOfKind(testoHtml);
    page->SetSet(&document);
    page->Clear();
    page->SetInUse();
    return TXBKoggetto::Register(std::move(page));
}

// Does the same for an object of any kind, with a name: the file name of an album file or the text
// of an address.
TXBKoggetto* addRegistered(TXBKset& document, std::uint8_t kind, std::string_view name)
{
    auto object = document.MakeObjectOfKind(kind);
    object->SetSet(&document);
    object->Clear();
    object->SetInUse();
    object->SetName(name);
    return TXBKoggetto::Register(std::move(object));
}

// Two separate documents for one paste: a is copied from, b is pasted into. The page brought
// stands for the one whose text travels, and receiving is the index of b's page that takes its
// place; other stays behind in a.
struct Origin {
    PastePage a;
    PastePage b;
    TXBKoggetto* brought = nullptr;
    TXBKoggetto* other = nullptr;
    std::int32_t receiving = -1;
    Origin()
    {
        // This page only shifts the indexes. With brought second of three and receiving last of
        // four, a page reference carried over unaltered would name an existing but wrong page of
        // b.
        addPage(a.document);
        brought = addPage(a.document);
        other = addPage(a.document);
        // The receiving book has pages of its own at the same places.
        for (int i = 0; i < 4; ++i)
            receiving = addPage(b.document)->Index();
    }
    ForeignOrigin origin(bool linkable)
    {
        ForeignOrigin o;
        o.source = &a.document;
        o.target = &b.document;
        o.broughtPage = brought->Index();
        o.receivingPage = receiving;
        // Left empty, pageAddress stands for a source without a file, to whose pages no address
        // can lead.
        if (linkable)
            o.pageAddress = [](std::int32_t page) { return "quil://altro.xbk|" + std::to_string(page); };
        return o;
    }
    // "x" linked to ref in a, pasted into b through the foreign rewrite: the
    // link b's text holds.
    std::int32_t pastedLink(std::int32_t ref, bool linkable = true)
    {
        // The reference goes into the link tag as eight hex digits. The text is "x", "link", "y",
        // six characters, so the copy from 0 to 6 takes it whole.
        a.SetText("<Z S0 >x<$" + hex8(ref) + ">link<%>y");
        const auto stream = a.Copy(At(0, 0), At(0, 6));
        b.SetText("<Z S0 >");
        // The stream is rewritten for b before it is loaded; loading it directly would leave a's
        // references to be looked up in b.
        const PasteResult r = LoadSelection(b, AdoptForeignSelection(stream, origin(linkable)), At(0, 0));
        EXPECT_TRUE(r.pasted);
        EXPECT_EQ(b.paragraphs.at(0)->text, "xlinky") << "the text stays";
        // Character 2 is the "i" of "link", well inside the linked run, so its record carries the
        // link if one was kept.
        return b.paragraphs.at(0)->records.at(2).link;
    }
    // Resolved through b's page rather than its document, because a pasted link may name an object
    // held by that page alone.
    TXBKoggetto* local(std::int32_t ref) { return b.page->ResolveRef(ref); }
};

TEST(ForeignSelection, EachReferenceLeadsWhereItLedOrIsDropped)
{
    // ref prepares the source and returns the reference to link to; expect then judges the link
    // found in b after the paste.
    struct Case {
        const char* what;
        std::function<std::int32_t(Origin&)> ref;
        bool linkable;
        std::function<void(Origin&, std::int32_t)> expect;
    };
    // Page references have three outcomes: the page brought along becomes the receiving page,
    // another existing page becomes an address object on b's page, and a page with no address or
    // no object behind it gives kNoRef. Page 40 is dropped although pageAddress could build a text
    // for it.
    const Case cases[] = {
        {"the page brought along", [](Origin& o) { return o.brought->GetRef(); }, true,
         [](Origin& o, std::int32_t link) { EXPECT_EQ(link, MakeRef(testoHtml, o.receiving)); }},
        {"another page of the source", [](Origin& o) { return o.other->GetRef(); }, true,
         [](Origin& o, std::int32_t link) {
             TXBKoggetto* made = o.local(link);
             ASSERT_NE(made, nullptr);
             EXPECT_EQ(made->Kind(), internetLink);
             EXPECT_EQ(made->GetName(), "quil://altro.xbk|" + std::to_string(o.other->Index()));
         }},
        {"another page, the source has no file", [](Origin& o) { return o.other->GetRef(); }, false,
         [](Origin&, std::int32_t link) { EXPECT_EQ(link, kNoRef); }},
        {"a page that is not there", [](Origin&) { return MakeRef(testoHtml, 40); }, true,
         [](Origin&, std::int32_t link) { EXPECT_EQ(link, kNoRef); }},
        {"an album file", [](Origin& o) { return addRegistered(o.a.document, genLink, "dati.zip")->GetRef(); }, true,
         [](Origin& o, std::int32_t link) {
             // An album file is looked up in the document itself, since its copy belongs to the
             // whole of b, whereas a registered address arrives as an object local to the page.
             TXBKoggetto* copy = o.b.document.ObjectByRef(link);
             ASSERT_NE(copy, nullptr);
             EXPECT_EQ(copy->Kind(), genLink);
             EXPECT_EQ(copy->GetName(), "dati.zip");
         }},
        {"a registered address", [](Origin& o) { return addRegistered(o.a.document, internetLink, "http://x.it/")->GetRef(); },
         true,
         [](Origin& o, std::int32_t link) {
             ASSERT_TRUE(IsPageLocalRef(link));
             ASSERT_NE(o.local(link), nullptr);
             EXPECT_EQ(o.local(link)->GetName(), "http://x.it/");
         }},
        {"an album file deleted meanwhile",
         [](Origin& o) {
             TXBKoggetto* file = addRegistered(o.a.document, genLink, "via.zip");
             // The object is put in its kind's free state before its reference is taken, so the
             // reference names a place that no longer holds a file.
             file->SetState(std::uint8_t(FreeStateOfKind(genLink)));
             return file->GetRef();
         },
         true,
         [](Origin& o, std::int32_t link) {
             EXPECT_EQ(link, kNoRef);
             // Dropping the link is not enough: no copy of the deleted file may be left behind in
             // b either.
             EXPECT_EQ(o.b.document.ObjectCount(genLink), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new pair of documents for each case, as both preparing the reference and pasting add
        // to them.
        Origin o;
        const std::int32_t ref = c.ref(o);
        c.expect(o, o.pastedLink(ref, c.linkable));
    }
}

// Here the link leads to an object that holds a reference of its own, so the rewrite has to reach
// one level deeper than the text.
TEST(ForeignSelection, ASpecialLinksTargetFollowsTheSameRules)
{
    struct Case {
        bool toBrought;
        std::function<void(Origin&, std::int32_t)> expect;
    };
    const Case cases[] = {
        {true, [](Origin& o, std::int32_t target) { EXPECT_EQ(target, MakeRef(testoHtml, o.receiving)); }},
        {false, [](Origin& o, std::int32_t target) {
             TXBKoggetto* made = o.local(target);
             ASSERT_NE(made, nullptr);
             EXPECT_EQ(made->GetName(), "quil://altro.xbk|" + std::to_string(o.other->Index()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toBrought);
        Origin o;
        auto special = o.a.document.MakeObjectOfKind(speclink);
        special->SetSet(&o.a.document);
        special->SetInUse();
        special->SetState(SpecialLinkStates::ToTarget);
        special->Record().SpecialLink().SetAnchor(3);
        special->Record().SpecialLink().SetTarget((c.toBrought ? o.brought : o.other)->GetRef());
        // release gives up ownership as the object passes to a's page; the value returned is the
        // reference by which that page's text names it.
        const std::int32_t local = special.release()->IsContainedIn(o.a.page.get());
        TXBKoggetto* pasted = o.local(o.pastedLink(local));
        ASSERT_NE(pasted, nullptr);
        ASSERT_EQ(pasted->Kind(), speclink);
        // The anchor is plain data and must come across unchanged while the target beside it is
        // rewritten.
        EXPECT_EQ(pasted->Record().SpecialLink().Anchor(), 3);
        c.expect(o, pasted->Record().SpecialLink().Target());
    }
}

} // namespace
