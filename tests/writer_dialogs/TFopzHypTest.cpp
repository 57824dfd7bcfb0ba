// The hypertext options on a document: the header texts as saved and
// reloaded, the page roles and the revisions they raise, the show-page-again
// message, the language, the password, and applying the background to all pages.
#include "writer/dialogs/pages/TFopzHyp.h"

#include "editor/spell/TOzSpellChecker.h"
#include "model/EditLock.h"
#include "model/ObjectRecord.h"
#include "model/XBKheader.h"
#include "model/uMsgDirBoxes.h"
#include "platform/qt/PostedMessage.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

constexpr std::uint16_t kItalian = 1040;
constexpr std::uint16_t kEnglishUS = 1033;

// Counts the show-page-again messages posted to the editor.
struct GoToPageCounter : QObject {
    int count = 0;
    // Returns false so that the editor still receives the message after it is counted.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (const WindowMessageEvent* m = AsWindowMessage(e); m && m->Message() == kMsgGoToPage)
            ++count;
        return false;
    }
};

// A document of numbered pages shown in an editor, and the host through which the dialog reaches
// both. The host's callbacks capture this Fixture, so a dialog must be gone before it; the tests
// declare the form after it, which destroys the form first.
struct Fixture {
    explicit Fixture(int pages = 5) : d(pages)
    {
        // With the save counter at 10, a page whose revision is raised gets stamp 9. Starting the
        // pages at 3 makes a raise visible.
        d.doc.SetSaveCounter(10);
        for (int i = 0; i < pages; ++i)
            page(i)->Record().Page().SetChangeStamp(3);
        d.set.SetMainPageNumber(0);
        // The show-page-again message is posted to the editor, so the filter sits there. Qt drops
        // a filter object by itself when that object is destroyed.
        d.set.installEventFilter(&counter);
    }
    TXBKoggetto* page(int i) { return d.doc.GetObject(0, i); }
    // Parsed anew from the document's bytes at each call, so it shows what is stored and not what
    // the dialog holds.
    XBKheader header() { return XBKheader::read(d.doc.Header().bytes()); }

    std::unique_ptr<TFopzHyp> open()
    {
        HypertextOptionsHost host;
        host.document = &d.doc;
        host.editor = &d.set;
        host.spellChecker = &checker;
        // Hands out the queued pages in order, and null once the queue is empty.
        host.pickPage = [this](TXBKoggetto*) {
            TXBKoggetto* next = picks.empty() ? nullptr : picks.front();
            if (!picks.empty())
                picks.erase(picks.begin());
            return next;
        };
        host.languages = [this] { return languages; };
        host.setModified = [this] { ++modified; };
        auto form = std::make_unique<TFopzHyp>(services, std::move(host));
        form->show();
        return form;
    }
    // Widgets are found by object name and must also be of type W; a wrong name fails with that
    // name in the message.
    template <class W>
    W* child(QWidget& form, const char* name)
    {
        W* w = form.findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // The pump runs what OK has posted, so the message counter is up to date when this returns.
    void ok(QWidget& form)
    {
        child<QPushButton>(form, "BOk")->click();
        pump();
    }
    void reload()
    {
        const auto file = folder.path() / "opzioni.xbk";
        ASSERT_TRUE(d.doc.SaveToFile(file));
        // The editor lets go of its page before the load replaces the objects it shows.
        d.set.SetMainPageNumber(-1);
        ASSERT_TRUE(d.doc.LoadFromFile(file));
    }

    test::TempConfig config;
    test::TempFolder folder;
    ShownDocument d;
    test::ScriptedDialogServices services;
    TOzSpellChecker checker;
    GoToPageCounter counter;
    std::vector<TXBKoggetto*> picks;
    std::vector<SpellLanguageEntry> languages {{"Italiano (Italia)", kItalian}, {"Inglese (Stati Uniti)", kEnglishUS}};
    int modified = 0;
};

// Each text field has its own limit: a title of 79 characters is kept whole, authors of 150 are
// cut to 79, and a memo of 1257 is kept whole. The unsuitable prefix "a b<c" is already shown
// corrected when the dialog opens, with the blank and the "<" turned into underscores.
TEST(TFopzHyp, TextsAreStoredWithinTheirFields)
{
    Fixture f;
    f.d.doc.Header().setShortString(XBKheader::ExpPrefixAt, XBKheader::ExpPrefixMax, "a b<c");
    // A recognisable value, compared after both memo writes to show that a long memo does not
    // spill into this field.
    f.d.doc.Header().setI32(XBKheader::ReadingOrderRefAt, 0x01020304);
    const std::string memo(1257, 'm');
    auto form = f.open();
    EXPECT_EQ(f.child<QLineEdit>(*form, "Eprefix")->text(), "a_b_c");
    f.child<QLineEdit>(*form, "Etitolo")->setText(QString(79, 't'));
    f.child<QLineEdit>(*form, "Eautori")->setText(QString(150, 'a'));
    f.child<QPlainTextEdit>(*form, "Memo1")->setPlainText(QString::fromStdString(memo));
    f.ok(*form);
    f.reload();
    const XBKheader h = f.header();
    EXPECT_EQ(h.title, std::string(79, 't'));
    EXPECT_EQ(h.authors, std::string(79, 'a'));
    EXPECT_EQ(h.ExpPrefix, "a_b_c");
    EXPECT_EQ(h.furtherInfo, memo);
    EXPECT_EQ(f.d.doc.Header().u8(1341), 0);
    EXPECT_EQ(f.d.doc.Header().i32(XBKheader::ReadingOrderRefAt), 0x01020304);
    EXPECT_EQ(f.modified, 1);

    auto again = f.open();
    EXPECT_EQ(f.child<QPlainTextEdit>(*again, "Memo1")->toPlainText().size(), 1257);
    // One character more than the first memo, and the stored text is then 1256 long, one less than
    // the 1257 that were kept before.
    f.child<QPlainTextEdit>(*again, "Memo1")->setPlainText(QString(1258, 'n'));
    f.ok(*again);
    EXPECT_EQ(f.header().furtherInfo, std::string(1256, 'n'));
    EXPECT_EQ(f.d.doc.Header().i32(XBKheader::ReadingOrderRefAt), 0x01020304);
}

// Choosing a header page raises the revisions at once, not at OK: pages 0 to 3 go from 3 to 9 and
// page 4 is at 9 already. Cancel leaves the header page at -1 but does not take the raised stamps
// back.
TEST(TFopzHyp, HeaderPageRaisesRevisionsAtOnceAndCancelKeepsTheOldPage)
{
    Fixture f;
    f.page(4)->Record().Page().SetChangeStamp(9);
    f.picks = {f.page(2)};
    auto form = f.open();
    f.child<QToolButton>(*form, "SpeedButton2")->click(); // "Nessuna" raises nothing
    EXPECT_EQ(f.page(0)->Record().Page().ChangeStamp(), 3);
    f.child<QPushButton>(*form, "Bintest")->click();
    EXPECT_EQ(f.child<QLabel>(*form, "LabelH")->text().toStdString(), f.page(2)->GetName());
    for (int i : {0, 1, 2, 3})
        EXPECT_EQ(f.page(i)->Record().Page().ChangeStamp(), 9) << i;
    EXPECT_EQ(f.page(4)->Record().Page().ChangeStamp(), 9);
    EXPECT_EQ(f.d.set.MainPageNumber(), 0);
    form->reject();
    EXPECT_EQ(f.header().defaultHeaderPage, -1);
    EXPECT_EQ(f.page(1)->Record().Page().ChangeStamp(), 9);
}

// A changed title is stored without the page being shown again. A changed footer posts the message
// once, and not before OK.
TEST(TFopzHyp, OnlyAChangedHeaderOrFooterShowsThePageAgain)
{
    Fixture f;
    auto form = f.open();
    f.child<QLineEdit>(*form, "Etitolo")->setText("Nuovo titolo");
    f.ok(*form);
    EXPECT_EQ(f.counter.count, 0);
    EXPECT_EQ(f.header().title, "Nuovo titolo");

    f.picks = {f.page(3)};
    auto footer = f.open();
    f.child<QPushButton>(*footer, "Bpiedip")->click();
    // Delivers anything the choice may have posted; without it the zero count below would prove
    // nothing.
    pump();
    EXPECT_EQ(f.counter.count, 0) << "nothing before OK";
    f.ok(*footer);
    EXPECT_EQ(f.counter.count, 1);
    EXPECT_EQ(f.header().defaultFooterPage, 3);
}

// The stored 1031 is not among the offered languages, so the box falls back to the English entry
// for display alone. The checker is never opened here, so even choosing another entry and pressing
// OK leaves the stored number as it was.
TEST(TFopzHyp, LanguageFollowsTheOpenCheckerOnly)
{
    Fixture f;
    f.d.doc.Header().setU16(XBKheader::LanguageAt, 1031); // no dictionary offers it
    auto form = f.open();
    auto* lang = f.child<QComboBox>(*form, "CBlang");
    EXPECT_EQ(lang->currentText(), "Inglese (Stati Uniti)");
    EXPECT_EQ(f.header().language, 1031) << "shown only";
    form->reject();
    EXPECT_EQ(f.header().language, 1031);

    auto closed = f.open();
    f.child<QComboBox>(*closed, "CBlang")->setCurrentIndex(1);
    f.ok(*closed);
    EXPECT_EQ(f.header().language, 1031) << "the checker is closed";
}

// The stored field is judged through CheckEditLock, after a save and a load, so the test does not
// depend on how the verifier is written. The password box opens empty, which is why an empty entry
// at OK has to mean no change.
TEST(TFopzHyp, PasswordIsStoredAsItsVerifierAndNeverShown)
{
    Fixture f;
    auto form = f.open();
    f.child<QCheckBox>(*form, "cbReadOnly")->setChecked(true);
    f.child<QLineEdit>(*form, "Epass")->setText("segreto");
    f.ok(*form);
    f.reload();
    const std::string field = f.d.doc.Header().shortString(XBKheader::EditLockAt, XBKheader::EditLockMax);
    EXPECT_TRUE(CheckEditLock(field, "segreto"));
    EXPECT_FALSE(CheckEditLock(field, "altro"));
    EXPECT_EQ(f.header().readOnly, 1);
    auto again = f.open();
    EXPECT_TRUE(f.child<QLineEdit>(*again, "Epass")->text().isEmpty());
    f.ok(*again);
    EXPECT_EQ(f.d.doc.Header().shortString(XBKheader::EditLockAt, XBKheader::EditLockMax), field)
        << "an empty entry keeps the password";
}

TEST(TFopzHyp, CancelLeavesEveryHeaderByte)
{
    Fixture f;
    // Both sides of the comparison pass through the same read and toBytes, so they differ only if
    // a header field that XBKheader carries has changed.
    const auto before = XBKheader::read(f.d.doc.Header().bytes()).toBytes();
    f.services.colours.push_back(QColor(1, 2, 3));
    auto form = f.open();
    f.child<QLineEdit>(*form, "Etitolo")->setText("x");
    f.child<QLineEdit>(*form, "Epass")->setText("p");
    f.child<QPushButton>(*form, "BcoloreSfondo")->click();
    form->reject();
    EXPECT_EQ(XBKheader::read(f.d.doc.Header().bytes()).toBytes(), before);
}

// The button acts without OK, so the question is the one chance to stop it. After No, page 0 keeps
// its picture and the document is not marked. After Yes every page loses picture 7, takes the
// colour and gets stamp 9, and the document is marked modified once.
TEST(TFopzHyp, ApplyingTheBackgroundToAllPagesAsksFirst)
{
    Fixture f;
    for (int i = 0; i < 5; ++i) {
        f.page(i)->Record().Page().SetBackgroundPicture(7);
        f.page(i)->Record().Page().SetBackgroundColour(0x111111);
    }
    f.services.colours.push_back(QColor(0x20, 0x40, 0x60));
    auto form = f.open();
    // Unchecked means no background picture, which the pages store as -1.
    f.child<QCheckBox>(*form, "CBsfondo")->setChecked(false);
    f.child<QPushButton>(*form, "BcoloreSfondo")->click();
    f.services.boxes.answer(kIdNo);
    f.child<QToolButton>(*form, "SpeedButton1")->click();
    EXPECT_EQ(f.services.boxes.texts(), std::vector<std::string>{"Sei sicuro?\nNon sarà possibile annullare."});
    EXPECT_EQ(f.page(0)->Record().Page().BackgroundPicture(), 7);
    EXPECT_EQ(f.modified, 0);

    f.services.boxes.answer(kIdYes);
    f.child<QToolButton>(*form, "SpeedButton1")->click();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.page(i)->Record().Page().BackgroundPicture(), -1) << i;
        // Red is the lowest byte of the stored colour: 0x20, 0x40, 0x60 reads back as 0x604020.
        EXPECT_EQ(f.page(i)->Record().Page().BackgroundColour(), 0x604020) << i;
        EXPECT_EQ(f.page(i)->Record().Page().ChangeStamp(), 9) << i;
    }
    EXPECT_EQ(f.modified, 1);
    EXPECT_EQ(f.d.set.MainPageNumber(), 0);
}

} // namespace
