/*
 * Checks where an object's contents come from and how its views are made and queried. The Contents
 * tests set offset and size fields in a record and compare the resulting span and bytes with a
 * small file held in memory, including fields that point outside it. The Views tests register
 * factories and services, hand them to the document with install(), and then create or attach
 * views. Those views are plain addresses that are compared but not dereferenced, so no real widget
 * is needed.
 */
#include "ModelTestSupport.h"

#include "model/MessageBoxRecorder.h"
#include "model/ViewFactories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace kq {
namespace {

// Each byte holds its own offset, so the values read tell at once which part of the file they came
// from.
std::vector<std::uint8_t> fileBytes()
{
    std::vector<std::uint8_t> bytes(64);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i);
    return bytes;
}

class Contents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The content area starts at 16, and the offsets in the records count from there: offset 4
        // means byte 20 of the file.
        set.SetDocumentFile(std::make_shared<MemoryContentReader>(fileBytes(), "libro.xbk"), 16);
    }
    // Builds an object as a load would leave it: the record says where the content lies, and
    // SetMainContentInFile marks it as still to be read from the file.
    TXBKoggetto* packedFile(std::int32_t offset, std::int32_t size)
    {
        TXBKoggetto* f = test::addObject(set, genLink);
        f->Record().SetMainOffset(offset);
        f->Record().PackedFile().SetMainSize(size);
        f->SetMainContentInFile();
        return f;
    }
    TXBKset set;
};

TEST_F(Contents, InFileContentIsReadFromTheContentArea)
{
    TXBKoggetto* f = packedFile(4, 3);
    EXPECT_EQ(f->GetMainBlob(), (ContentBlob{20, 3}));
    EXPECT_EQ(f->ReadMainContent(), (std::vector<std::uint8_t>{20, 21, 22}));
    EXPECT_EQ(f->ContentSize(), 3);

    std::vector<std::uint8_t> out;
    EXPECT_EQ(f->WriteMainContent(out, true), 3);
    // With true, eight bytes holding the size, low byte first, precede the content. They are not
    // counted in the returned 3.
    EXPECT_EQ(out, (std::vector<std::uint8_t>{3, 0, 0, 0, 0, 0, 0, 0, 20, 21, 22}));
}

TEST_F(Contents, DamagedFieldsNeverReadOutsideTheFile)
{
    // The file has 64 bytes and 16 is added to each offset. The first row ends at 16 + 40 + 9 =
    // 65, one too far; the third starts at -1. In the last row the end does not fit a signed
    // 32-bit number, so the check must not wrap round.
    const struct {
        std::int32_t offset;
        std::int32_t size;
    } rows[] = {
        {40, 9},               // runs past the end
        {48, 1},               // starts at the end
        {-17, 4},              // before the file
        {0, -1},
        {0, 0x7FFFFFFF},       // would be a huge allocation
        {0x7FFFFFF0, 0x20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset);
        TXBKoggetto* f = packedFile(row.offset, row.size);
        EXPECT_THROW(f->ReadMainContent(), ContentReadError);

        // One byte is there beforehand, so that a header written before the range is checked would
        // show up as a longer vector.
        std::vector<std::uint8_t> out{9};
        try {
            f->WriteMainContent(out, true);
            ADD_FAILURE() << "no error";
        } catch (const ContentReadError& error) {
            EXPECT_STREQ(error.what(), "Errore nell'apertura file: libro.xbk");
        }
        EXPECT_EQ(out, std::vector<std::uint8_t>{9});  // not even the header
    }
}

TEST_F(Contents, WithoutFileOrContent)
{
    TXBKoggetto* style = test::addObject(set, stileParagrafo);
    std::vector<std::uint8_t> out;
    // An object without content is no error: the header is written with size zero.
    EXPECT_EQ(style->WriteMainContent(out, true), 0);
    EXPECT_EQ(out, std::vector<std::uint8_t>(8, 0));
    EXPECT_EQ(style->GetMainBlob(), ContentBlob{});
    EXPECT_EQ(style->GetAuxBlob(), ContentBlob{});

    // This document has no file, so content marked as being in the file cannot be read and gives
    // the same exception as a damaged record.
    TXBKset loose;
    TXBKoggetto* f = test::addObject(loose, genLink);
    f->SetMainContentInFile();
    EXPECT_THROW(f->ReadMainContent(), ContentReadError);
}

TEST_F(Contents, ExternalFileStandsInForTheContent)
{
    // The process id keeps test runs going on at the same time from sharing the file.
    const auto path = std::filesystem::temp_directory_path() / ("kq_external_" + std::to_string(::getpid()));
    {
        // The temporary stream is destroyed at the end of the statement, which puts the bytes on
        // disk before the object reads them.
        std::ofstream(path, std::ios::binary) << "abc";
    }
    TXBKoggetto* f = test::addObject(set, genLink);
    f->SetExternalFile(path.string());
    std::vector<std::uint8_t> out;
    EXPECT_EQ(f->WriteMainContent(out, false), 3);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    std::filesystem::remove(path);
}

TEST_F(Contents, SizeFieldsOfEachKind)
{
    TXBKoggetto* table = test::addObject(set, tabellaHtml);
    auto t = table->Record().Table();
    t.SetMainOffset(2);
    t.SetMainSize(40000);  // more than a signed 16-bit field holds
    t.SetContentFlag(1);
    EXPECT_EQ(table->GetMainBlob(), (ContentBlob{18, 40000}));
    // The content flag decides whether the size counts: with 0 the span is empty although 40000 is
    // still in the field.
    t.SetContentFlag(0);
    EXPECT_EQ(table->GetMainBlob().size, 0);
    t.SetAuxOffset(5);
    t.SetAuxSize(6);
    EXPECT_EQ(table->GetAuxBlob(), (ContentBlob{21, 6}));
    // An offset of -1 means no auxiliary content, whatever the size field holds; 6 is still stored
    // there.
    t.SetAuxOffset(-1);
    EXPECT_EQ(table->GetAuxBlob(), ContentBlob{});

    TXBKoggetto* m = test::addObject(set, multiMedia, 1);
    m->Record().SetMainOffset(0);
    // A size of -1 is reported as 0, while the offset is still moved to the content area: 16 + 0.
    m->Record().Multimedia().SetMainSize(-1);
    EXPECT_EQ(m->GetMainBlob(), (ContentBlob{16, 0}));

    TXBKoggetto* proto = test::addObject(set, custom);
    proto->Record().Prototype().SetMainSize(10);
    proto->Record().Prototype().SetAuxSize(5);
    // A prototype counts both of its parts: 10 + 5.
    EXPECT_EQ(proto->ContentSize(), 15);

    TXBKoggetto* picture = test::addObject(set, immagine);
    picture->Record().Picture().SetMainSize(30);
    EXPECT_EQ(picture->ContentSize(), 30);
    // Content in memory takes over from the record's size field, which was set to 30.
    picture->SetMainContent({1, 2});
    EXPECT_EQ(picture->ContentSize(), 2);

    TXBKoggetto* placed = test::addObject(set, immagineNew);
    EXPECT_EQ(placed->GetMainBlob(), ContentBlob{});
    placed->Record().PlacedPicture().SetAuxOffset(1);
    placed->Record().PlacedPicture().SetAuxSize(2);
    EXPECT_EQ(placed->GetAuxBlob(), (ContentBlob{17, 2}));
}

TEST_F(Contents, AuxContentIsWrittenWhole)
{
    TXBKoggetto* s = test::addObject(set, shortObj);
    std::vector<std::uint8_t> out;
    EXPECT_EQ(s->WriteAuxContent(out), 0);
    s->SetAuxContent({1, 2, 3});
    EXPECT_EQ(s->WriteAuxContent(out), 3);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
}

class Views : public ::testing::Test {
protected:
    // The document gets the views registered so far.
    void install() { set.SetServices(std::make_shared<DocumentServices>(services)); }

    // Tests fill this copy first and call install() afterwards, since the document works with the
    // services it was handed.
    DocumentServices services;
    TXBKset set;
    int pageView = 0, first = 0, second = 0;
    QObject* fake(int& where) { return reinterpret_cast<QObject*>(&where); }
};

TEST_F(Views, RegisteredFactoriesMakeTheViews)
{
    std::vector<QObject*> disposed;
    services.views.RegisterViewDisposer([&](QObject* view) { disposed.push_back(view); });
    // The factory captures next by reference, so assigning to it later changes the view that the
    // same factory returns.
    QObject* next = fake(first);
    services.views.RegisterControlFactory(tabellaHtml, [&](TXBKoggetto& object, QObject* owner) {
        EXPECT_EQ(owner, fake(pageView));
        EXPECT_EQ(object.Kind(), tabellaHtml);
        return test::standIn(next);
    });
    services.views.RegisterPrintControlFactory(immagineNew,
                                               [&](TXBKoggetto&, QObject*) { return test::standIn(fake(second)); });
    install();
    TXBKoggetto* table = test::addObject(set, tabellaHtml);
    EXPECT_EQ(table->CreateControl(fake(pageView)), fake(first));
    EXPECT_EQ(table->View(), fake(first));
    EXPECT_TRUE(table->PlacementPending());

    next = fake(second);
    EXPECT_EQ(table->CreateControl(fake(pageView)), fake(second));
    // Making a view again passes the previous one to the disposer, and just that one; the new view
    // must not appear here.
    EXPECT_EQ(disposed, std::vector<QObject*>{fake(first)});

    // No factory: no view, and nothing pending.
    TXBKoggetto* style = test::addObject(set, stileParagrafo);
    EXPECT_EQ(style->CreateControl(fake(pageView)), nullptr);
    EXPECT_EQ(style->CreatePrintControl(fake(pageView)), nullptr);
    EXPECT_FALSE(style->PlacementPending());

    TXBKoggetto* placed = test::addObject(set, immagineNew);
    EXPECT_EQ(placed->CreatePrintControl(nullptr), fake(second));
    EXPECT_EQ(placed->PrintView(), fake(second));
}

TEST_F(Views, PagesDoNotMakeViewsHere)
{
    auto recorder = std::make_shared<MessageBoxRecorder>();
    MessageBoxRecorder& boxes = *recorder;
    services.messages = recorder;
    // A factory is registered for pages on purpose: the refusal has to come from the kind, not
    // from a missing factory.
    services.views.RegisterControlFactory(testoHtml, [&](TXBKoggetto&, QObject*) { return test::standIn(fake(first)); });
    install();
    TXBKoggetto* page = test::addObject(set, testoHtml);
    EXPECT_EQ(page->CreateControl(fake(pageView)), nullptr);
    EXPECT_EQ(page->CreatePrintControl(nullptr), nullptr);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Non si deve usare questo!", "Non si deve usare questo!"}));
    EXPECT_EQ(boxes.calls()[0].icon, MessageIcon::Error);
}

// Views are stand-in addresses; the services answer from a table.
class FakeServices : public ViewServices {
public:
    struct Entry {
        ViewExtent extent;
        std::int32_t index = -1;
        bool hiddenWhenReadOnly = false;
        PrintClass printClass = PrintClass::Other;
    };
    std::map<QObject*, Entry> views;
    mutable std::vector<QObject*> stored;

    // The lookup with at() throws for an address that is not in the table, so a query about an
    // unexpected view fails the test.
    ViewExtent Extent(QObject* view) const override { return views.at(view).extent; }
    std::int32_t InlineIndex(QObject* view) const override { return views.at(view).index; }
    bool HiddenWhenReadOnly(QObject* view, bool readOnly) const override
    {
        return readOnly && views.at(view).hiddenWhenReadOnly;
    }
    PrintClass PrintViewClass(QObject* view) const override { return views.at(view).printClass; }
    void StoreToObject(QObject* view) const override { stored.push_back(view); }
};

TEST_F(Views, QueriesGoThroughTheViewServices)
{
    auto fakes = std::make_shared<FakeServices>();
    services.views.RegisterViewServices(fakes);
    install();
    int a = 0, b = 0, c = 0;
    fakes->views[fake(a)] = {{120, 20}, 7, false, FakeServices::PrintClass::Other};
    fakes->views[fake(b)] = {{16, 16}, 8, true, FakeServices::PrintClass::Rectangle};
    fakes->views[fake(c)] = {{300, 90}, 9, false, FakeServices::PrintClass::Table};

    TXBKoggetto* button = test::addObject(set, bottoneCGI);
    EXPECT_EQ(button->GetInlineIndex(), -1);
    EXPECT_EQ(button->GetInlineExtent(false), ViewExtent{});
    button->SetView(test::standIn(fake(a)));
    EXPECT_EQ(button->GetInlineIndex(), 7);
    EXPECT_EQ(button->GetInlineExtent(false), (ViewExtent{120, 22}));  // form elements add 2

    TXBKoggetto* anchor = test::addObject(set, shortObj, 14);
    anchor->SetView(test::standIn(fake(b)));
    EXPECT_EQ(anchor->GetInlineExtent(false), (ViewExtent{16, 16}));
    EXPECT_EQ(anchor->GetInlineExtent(true), (ViewExtent{0, 10}));

    TXBKoggetto* style = test::addObject(set, stileParagrafo);
    style->SetView(test::standIn(fake(a)));
    EXPECT_EQ(style->GetInlineIndex(), -1);  // not an embedded kind
    style->UpdateFromView();
    button->UpdateFromView();
    // The style has a view too, but it is not an embedded kind, so UpdateFromView stores nothing
    // for it.
    EXPECT_EQ(fakes->stored, std::vector<QObject*>{fake(a)});

    // Print views: a table keeps its size, a rectangle shrinks to 0 by 10
    // unless its object is in state 15, others scale.
    EXPECT_EQ(button->GetPrintExtent(591, 591), ViewExtent{});
    button->SetPrintView(test::standIn(fake(a)));
    // Sizes scale by the arguments over 100: 120 * 591 / 100 gives 709 and 20 * 200 / 100 gives
    // 40. The 2 added for form elements on screen is left out.
    EXPECT_EQ(button->GetPrintExtent(591, 200), (ViewExtent{709, 40}));
    button->SetPrintView(test::standIn(fake(c)));
    EXPECT_EQ(button->GetPrintExtent(591, 200), (ViewExtent{300, 90}));
    anchor->SetPrintView(test::standIn(fake(b)));
    EXPECT_EQ(anchor->GetPrintExtent(200, 200), (ViewExtent{0, 10}));
    anchor->SetState(ShortObjectStates::CatalogueLink);
    EXPECT_EQ(anchor->GetPrintExtent(200, 200), (ViewExtent{32, 32}));
}

TEST_F(Views, AFreedViewIsForgotten)
{
    // Whoever made the view says whether it still lives.
    auto alive = std::make_shared<int>();
    services.views.RegisterControlFactory(tabellaHtml, [&](TXBKoggetto&, QObject*) {
        // The handle asks the weak pointer each time it is used, so resetting alive makes it give
        // null without the object being told.
        return ViewHandle([life = std::weak_ptr<int>(alive), view = fake(first)]() -> QObject* {
            return life.expired() ? nullptr : view;
        });
    });
    auto fakes = std::make_shared<FakeServices>();
    fakes->views[fake(first)] = {{40, 12}, 4, false, FakeServices::PrintClass::Other};
    services.views.RegisterViewServices(fakes);
    install();

    TXBKoggetto* table = test::addObject(set, tabellaHtml);
    ASSERT_EQ(table->CreateControl(fake(pageView)), fake(first));
    EXPECT_EQ(table->GetInlineIndex(), 4);
    alive.reset();
    EXPECT_EQ(table->View(), nullptr);
    // The table of the fake services still has an entry with index 4, so the -1 shows that the
    // object checked its handle before asking.
    EXPECT_EQ(table->GetInlineIndex(), -1);
    EXPECT_EQ(table->GetInlineExtent(false), ViewExtent{});
    table->UpdateFromView();
    EXPECT_TRUE(fakes->stored.empty());
}

} // namespace
} // namespace kq
