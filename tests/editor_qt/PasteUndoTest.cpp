// A paste over a selection is two undo steps: the deletion, then the paste
// under "Inserimento da Cartella appunti".
#include "editor/DocumentUndo.h"
#include "editor/TXBKundoList.h"
#include "model/TXBKtesto.h"
#include "tests/editor_qt/UndoStandIns.h"
#include "tests/editor_qt/TextPlaces.h"

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::testing;

namespace {

// The working page is whatever pointer the fixture stores in working. It stays null until then, so
// the fixture sets it before it builds the box.
class PastePageView : public PageViewStandIn {
public:
    using PageViewStandIn::PageViewStandIn;
    TXBKtesto* WorkingPage() const override { return working; }
    TXBKtesto* working = nullptr;
};

// Everything one document needs for a paste: set, frame set, page and box. Members are destroyed
// in reverse order, so instance and frameSet go before the set they were built with. The fixture
// deletes neither page nor box itself.
struct PasteUndoWorld {
    PasteUndoWorld()
    {
        auto s = std::make_shared<DocumentServices>();
        s->messages = messages;
        set = std::make_unique<TXBKset>(s);
        set->New();
        DocumentUndo::Of(*set).SetFrameSets(std::make_unique<RegistryStandIn>());
        frameSet = std::make_unique<FrameSetStandIn>(set.get());
        page = new PastePageView(*frameSet, PageViewRole::MainEditor);
        instance = std::make_unique<TXBKtesto>(set.get());
        instance->SetInUse();
        page->working = instance.get();
        box = new TXBKbox(page);
        box->SetPage(page);
        // The box gets the addresses of two members here, so a finished world must stay where it
        // was built and not be moved.
        box->SetTextServices({&canvas, &styles, messages.get()});
    }
    void load(const std::string& markup)
    {
        MarkupStream stream(markup);
        box->ReadParagraphsPlain(0, &stream, std::nullopt, std::nullopt);
    }
    // The paragraphs' characters, "|" between paragraphs.
    std::string text() const
    {
        std::string out;
        for (const auto& p : box->ParagraphList())
            out += (out.empty() ? "" : "|") + p->text;
        return out;
    }
    TXBKundoList& list() { return DocumentUndo::Of(*set).List(); }

    std::shared_ptr<MessageBoxRecorder> messages = std::make_shared<MessageBoxRecorder>();
    FixedWidthMeasurer canvas {10};
    StyleValuesCatalog styles;
    std::unique_ptr<TXBKset> set;
    std::unique_ptr<FrameSetStandIn> frameSet;
    std::unique_ptr<TXBKtesto> instance;
    PastePageView* page = nullptr;
    TXBKbox* box = nullptr;
};

} // namespace

TEST(PasteUndo, DeletionAndPasteAreUndoneStepByStep)
{
    PasteUndoWorld source;
    source.load("<Z S0 >XY<Z S0 >Z");
    // The selection covers "XY", the paragraph break and "Z", so the stream carries a break into
    // the paste.
    source.box->SetSelection(at(0, 0), at(1, 1));
    std::vector<std::uint8_t> stream;
    ASSERT_TRUE(source.box->SaveSelection(stream, kSaveComplete).written);

    // The target is a second world with its own set, so only the bytes in stream pass from one
    // document to the other.
    PasteUndoWorld w;
    w.load("<Z S0 >abcd<Z S0 >end");
    w.box->SetSelection(at(0, 1), at(0, 3));
    ASSERT_TRUE(w.box->PasteStream(stream, "Inserimento da Cartella appunti", false));
    // Deleting "bc" leaves "a" and "d". The pasted "XY" joins the "a", the break splits the
    // paragraph, and "Z" lands before the "d".
    EXPECT_EQ(w.text(), "aXY|Zd|end");
    ASSERT_EQ(w.list().Count(), 2u);
    // Step 0 is the oldest: the first undo below takes back the paste and leaves "ad", the second
    // brings "bc" back.
    EXPECT_EQ(w.list().Step(0).Caption(), "Cancella selezione");
    EXPECT_EQ(w.list().Step(1).Caption(), "Inserimento da Cartella appunti");

    w.list().UndoOne();
    EXPECT_EQ(w.text(), "ad|end");
    w.list().UndoOne();
    EXPECT_EQ(w.text(), "abcd|end");
    EXPECT_TRUE(w.messages->calls().empty());
}
