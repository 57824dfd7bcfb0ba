/*
 * Checks how a TXBKset keeps objects in numbered slots, one list for each kind, and how it finds
 * them by name or content. An object starts out owned by a unique_ptr; registering moves it into
 * the set, after which the tests hold plain pointers that last as long as the slot keeps the
 * object. Freed slots are reused for most kinds tested, so an index is stable while a free object
 * may be replaced. The name tests build on this: free objects do not count as holders of a name,
 * and lookups differ in whether they ignore case.
 */
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// Records when it is freed, to show who owns it.
class Tracked : public TXBKoggetto {
public:
    Tracked(TXBKset* set, bool* freed) : TXBKoggetto(set), m_freed(freed) {}
    ~Tracked() override { *m_freed = true; }

private:
    // Written by the destructor, so the object has to be destroyed before the flag goes out of
    // scope.
    bool* m_freed;
};

TEST(Registration, FirstFreeSlotIsReused)
{
    TXBKset set;
    test::addObject(set, internetLink);
    TXBKoggetto* second = test::addObject(set, internetLink);
    test::addObject(set, internetLink);
    // Frees the middle one of three slots, so that reuse (index 1) and appending (index 3) give
    // different results.
    second->Clear();
    // Reset so that the check below shows registration itself marking the set as modified.
    set.SetModified(false);

    auto fresh = test::makeObject(&set, internetLink);
    fresh->SetInUse();
    // Taken before the move, which leaves the unique_ptr empty.
    TXBKoggetto* raw = fresh.get();
    EXPECT_EQ(set.RegisterObject(internetLink, -1, std::move(fresh)), 1);
    EXPECT_EQ(raw->Index(), 1);
    EXPECT_TRUE(raw->Registered());
    EXPECT_TRUE(set.Modified());
    EXPECT_EQ(set.ObjectCount(internetLink), 3);
    EXPECT_EQ(set.GetObject(internetLink, 1), raw);
}

TEST(Registration, NeverFreeKindsAreAppended)
{
    TXBKset set;
    // Clearing does not free an object of these kinds, so the next one goes to index 1 although
    // slot 0 was cleared.
    for (std::uint8_t kind : {zipLink, mappaClic}) {
        SCOPED_TRACE(int(kind));
        TXBKoggetto* first = test::addObject(set, kind);
        first->Clear();
        EXPECT_FALSE(first->IsFree());
        EXPECT_EQ(test::addObject(set, kind)->Index(), 1);
    }
}

TEST(Registration, OutOfRangeIndexMeansFirstFreeSlot)
{
    TXBKset set;
    test::addObject(set, keyword)->SetName("a");
    test::addObject(set, keyword);  // still "-": free
    // None of these is a usable slot number, so each falls back to the first free slot, which is
    // 1.
    for (std::int32_t index : {-1, 0x1000000, -0x7FFFFFFF}) {
        SCOPED_TRACE(index);
        auto word = test::makeObject(&set, keyword);
        word->SetName("b");
        const std::int32_t slot = set.RegisterObject(keyword, index, std::move(word));
        EXPECT_EQ(slot, 1);
        // The name "-" frees the slot again for the next round, which is why three registrations
        // leave a count of 2.
        set.GetObject(keyword, slot)->SetName("-");
    }
    EXPECT_EQ(set.ObjectCount(keyword), 2);
}

TEST(Registration, OccupiedSlotFreesItsObject)
{
    TXBKset set;
    bool freed = false;
    // Built by hand because the test needs its own subclass. The object is in no slot yet, so
    // SetType has nothing to hand back.
    auto old = std::make_unique<Tracked>(&set, &freed);
    (void)old->SetType(programma);
    old->Clear();
    set.RegisterObject(programma, -1, std::move(old));

    auto replacement = test::makeObject(&set, programma);
    TXBKoggetto* raw = replacement.get();
    // An index within range is taken literally: the set destroys the object in that slot, and
    // older pointers to it dangle.
    EXPECT_EQ(set.RegisterObject(programma, 0, std::move(replacement)), 0);
    EXPECT_TRUE(freed);
    EXPECT_EQ(set.GetObject(programma, 0), raw);

    // Registering at a far index appends.
    EXPECT_EQ(set.RegisterObject(programma, 50, test::makeObject(&set, programma)), 1);
}

TEST(Registration, WrongKindsAreRefused)
{
    TXBKset set;
    // The requested kind must be the object's own. The following lines refuse an object without a
    // kind, the kind none, and an object that belongs to no set.
    EXPECT_THROW(set.RegisterObject(keyword, -1, test::makeObject(&set, immagine)), std::logic_error);
    EXPECT_THROW(set.RegisterObject(testoHtmlRtf, -1, std::make_unique<TXBKoggetto>(&set)), std::logic_error);
    EXPECT_THROW(set.RegisterObject(none, -1, test::makeObject(&set, none)), std::logic_error);
    EXPECT_THROW(TXBKoggetto::Register(test::makeObject(nullptr, keyword)), std::logic_error);
    EXPECT_EQ(set.ObjectCount(testoHtmlRtf), 0);
}

TEST(Registration, SetTypeHandsBackOwnership)
{
    TXBKset set;
    TXBKoggetto* object = test::addObject(set, mappaClic);
    object->SetIndex(5);  // a registered object keeps its slot's index
    EXPECT_EQ(object->Index(), 0);
    // Changing the kind takes a registered object out of its slot and returns the owning pointer.
    // Ignoring that result would destroy the object, so it is registered again below, under the
    // new kind.
    std::unique_ptr<TXBKoggetto> owned = object->SetType(immagine);
    ASSERT_EQ(owned.get(), object);
    TXBKoggetto::Register(std::move(owned));
    EXPECT_EQ(set.GetObject(immagine, 0), object);
    // The old slot is left empty, so GetObject can return null for a slot that was once in use.
    EXPECT_EQ(set.GetObject(mappaClic, 0), nullptr);

    // An object without a kind yet has no slot to leave.
    TXBKoggetto loose(&set);
    EXPECT_EQ(loose.SetType(keyword), nullptr);
}

TEST(Registration, ClearFreesEveryObject)
{
    TXBKset set;
    bool freed = false;
    auto object = std::make_unique<Tracked>(&set, &freed);
    (void)object->SetType(fontFace);
    object->Clear();
    TXBKoggetto::Register(std::move(object));
    set.CreateDefaultStyles();
    set.Clear();
    EXPECT_TRUE(freed);
    EXPECT_EQ(set.ObjectCount(fontFace), 0);
    // Clearing the set has to forget the default styles as well, or these pointers would outlive
    // their objects.
    EXPECT_EQ(set.DefaultStyle(0), nullptr);
}

TEST(Names, UniqueNameSkipsUsedAndFreeNames)
{
    TXBKset set;
    test::addObject(set, programma, 2)->SetName("Calc");
    test::addObject(set, programma, 2)->SetName("calc 1");
    TXBKoggetto* freeOne = test::addObject(set, programma, 2);
    freeOne->SetName("Calc 2");
    freeOne->SetState(ProgramStates::Free);  // free: its name does not count
    EXPECT_TRUE(set.NameExists("CALC", programma));
    // "Calc" is taken, "Calc 1" is taken by "calc 1" since case is ignored, and "Calc 2" belongs
    // to a free object, so it can be given out.
    EXPECT_EQ(set.UniqueName("Calc", programma), "Calc 2");
    EXPECT_EQ(set.UniqueName("Editor", programma), "Editor");
    // Names are compared within one kind, so a programma does not block the same name for a
    // fontFace.
    EXPECT_EQ(set.UniqueName("Calc", fontFace), "Calc");
}

TEST(Names, DefaultStyles)
{
    TXBKset set;
    set.CreateDefaultStyles();
    // Creating the default styles does not count as a change to the document.
    EXPECT_FALSE(set.Modified());
    ASSERT_EQ(set.ObjectCount(stileParagrafo), 2);
    TXBKoggetto* plain = set.GetObject(stileParagrafo, 0);
    TXBKoggetto* table = set.GetObject(stileParagrafo, 1);
    // The number passed to DefaultStyle matches the slot here: 0 is the plain style and 1 the
    // table style, which differs by its zero margins.
    EXPECT_EQ(set.DefaultStyle(0), plain);
    EXPECT_EQ(set.DefaultStyle(1), table);
    EXPECT_EQ(plain->GetName(), "[nessuno stile]");
    EXPECT_EQ(table->GetName(), "[nessuno stile tabella]");
    EXPECT_EQ(plain->State(), CommonStates::InUse);
    EXPECT_EQ(table->State(), CommonStates::InUse);
    EXPECT_EQ(plain->Record().Style().LeftMargin(), 10);
    EXPECT_EQ(table->Record().Style().LeftMargin(), 0);
    EXPECT_EQ(table->Record().Style().RightMargin(), 0);
    EXPECT_EQ(set.IndexOfStyle("[NESSUNO STILE TABELLA]"), 1);
    EXPECT_EQ(set.FindStyle("[nessuno stile]"), plain);
    EXPECT_EQ(set.FindStyle("Titolo"), nullptr);
    EXPECT_EQ(set.UniqueStyleName("[nessuno stile]"), "[nessuno stile] 1");
}

TEST(Names, MakeStyleNamesUniqueRenamesLaterStyles)
{
    TXBKset set;
    set.CreateDefaultStyles();
    for (const char* name : {"Titolo", "titolo", "Corpo", "Titolo"}) {
        TXBKoggetto* style = test::addObject(set, stileParagrafo);
        style->SetName(name);
    }
    // Earlier styles keep their names. "titolo" clashes with "Titolo" and becomes "titolo 1" in
    // its own spelling; the last "Titolo" then finds that number taken and becomes "Titolo 2".
    set.MakeStyleNamesUnique();
    std::vector<std::string> names;
    for (int i = 0; i < set.ObjectCount(stileParagrafo); ++i)
        names.push_back(set.GetObject(stileParagrafo, i)->GetName());
    const std::vector<std::string> expected{"[nessuno stile]", "[nessuno stile tabella]", "Titolo", "titolo 1",
                                            "Corpo", "Titolo 2"};
    EXPECT_EQ(names, expected);
}

TEST(Names, FindEqualObjectAndNamesake)
{
    TXBKset set;
    test::addObject(set, internetLink)->SetName("http://a");
    TXBKoggetto* b = test::addObject(set, internetLink);
    b->SetName("http://b");

    // The probe is not registered, so a lookup cannot find the probe itself.
    auto probe = test::makeObject(&set, internetLink);
    probe->SetInUse();
    probe->SetName("http://b");
    EXPECT_EQ(set.FindEqualObject(*probe), b);
    probe->SetName("HTTP://B");
    EXPECT_EQ(set.FindEqualObject(*probe), nullptr);  // equality is exact
    EXPECT_EQ(set.FindNamesake(*probe), b);           // namesakes ignore case
    probe->SetName("http://c");
    EXPECT_EQ(set.FindNamesake(*probe), nullptr);
}

TEST(Names, EqualAddressOrKeywordGoesByItsNameNow)
{
    // A stored name is read where the record keeps it: a rename, a free
    // slot and a longer or shorter name must all still tell.
    for (const std::uint8_t kind : {std::uint8_t(internetLink), std::uint8_t(keyword)}) {
        SCOPED_TRACE(int(kind));
        TXBKset set;
        TXBKoggetto* renamed = test::addObject(set, kind);
        renamed->SetName("vecchio");
        renamed->SetName("nuovo");
        TXBKoggetto* freed = test::addObject(set, kind);
        freed->SetName("libero");
        freed->Clear();
        ASSERT_TRUE(freed->IsFree());
        TXBKoggetto* longer = test::addObject(set, kind);
        longer->SetName("nuovo e lungo");

        auto probe = test::makeObject(&set, kind);
        probe->SetInUse();
        // Covers an old name, a current one, a prefix of it, a longer name that starts with it,
        // and the name of a cleared object.
        const std::pair<const char*, TXBKoggetto*> cases[] = {
            {"vecchio", nullptr}, {"nuovo", renamed}, {"nuov", nullptr}, {"libero", nullptr},
            {"nuovo e lungo", longer}, {"-", nullptr}};
        for (const auto& [name, expected] : cases) {
            probe->SetName(name);
            // The name "-" can turn the probe into a free object, as it does for a keyword.
            if (probe->IsFree())
                continue;  // a free probe is compared by its content
            EXPECT_EQ(set.FindEqualObject(*probe), expected) << name;
        }
    }
}

TEST(Names, EqualPicturesCompareStoredBytes)
{
    TXBKset set;
    const std::vector<std::uint8_t> file{0, 0, 'G', 'I', 'F', '8', '9'};
    // The 2 is where offsets start within the file: main offset 0 means byte 2, so the five stored
    // bytes are "GIF89".
    set.SetDocumentFile(std::make_shared<MemoryContentReader>(file, "doc.xbk"), 2);
    TXBKoggetto* stored = test::addObject(set, immagine);
    stored->Record().SetMainOffset(0);
    stored->Record().Picture().SetMainSize(5);
    stored->SetMainContentInFile();

    auto probe = test::makeObject(&set, immagine);
    probe->SetInUse();
    probe->Record().Picture().SetMainSize(5);
    // The probe holds its bytes in memory while the stored picture's are in the file, so equality
    // has to work across both. The second content has the same size and differs in its last byte
    // alone.
    probe->SetMainContent({'G', 'I', 'F', '8', '9'});
    EXPECT_EQ(set.FindEqualObject(*probe), stored);
    probe->SetMainContent({'G', 'I', 'F', '8', '7'});
    EXPECT_EQ(set.FindEqualObject(*probe), nullptr);
}

TEST(Names, UniqueObjectFileName)
{
    TXBKset set;
    std::uint32_t next = 0x2A;
    // A counter replaces the random numbers, which makes the generated names predictable.
    set.SetRandomSource([&] { return next++; });
    TXBKoggetto* picture = test::addObject(set, immagine);
    picture->Record().Picture().SetFileName("foto.gif");
    TXBKoggetto* file = test::addObject(set, genLink);
    file->Record().PackedFile().SetFileName("ed00002a.gif");

    // The folder part is dropped for both kinds of slash. This name is unused, so it is returned
    // as it is and no number is drawn.
    EXPECT_EQ(set.UniqueObjectFileName("C:\\immagini\\altro.gif"), "altro.gif");
    // "FOTO.GIF" clashes with "foto.gif" because case is ignored, and the packed file holds the
    // name for 0x2a, so 0x2b is used. The extension keeps its own case.
    EXPECT_EQ(set.UniqueObjectFileName("/home/u/FOTO.GIF"), "ed00002b.GIF");  // 0x2a is taken too

    auto fresh = test::makeObject(&set, immagine);
    // Setting a file name makes it unique within the set, even on an object not yet registered, so
    // the counter's next value 0x2c appears.
    fresh->SetFileName("dir/foto.gif");
    EXPECT_EQ(fresh->GetFileName(), "ed00002c.gif");
}

} // namespace
} // namespace kq
