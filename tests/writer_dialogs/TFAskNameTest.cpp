// The user-data form driven through its widgets: what enables OK, how names
// are filtered and stored, and what a stored name shows.
#include "model/u3UtilsOptions.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/user/TFAskName.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kq {
namespace {

// Types text as a keyboard would, also letters beyond ASCII.
void type(QWidget* edit, const char* utf8)
{
    for (const QChar c : QString::fromUtf8(utf8)) {
        // The line edit inserts the text carried by the event, so the key code does not matter.
        // One event is sent for each UTF-16 unit, which is enough for the accented letters used
        // here.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// Reads back what the form stored in the "reg" group. In a fresh configuration the result is an
// empty string, which the tests use to see that nothing was written.
std::string reg(const char* name)
{
    return ReadSubOption("reg", name);
}

TEST(TFAskName, ShowsItsItalianTexts)
{
    test::TempConfig config;
    TFAskName form;
    EXPECT_EQ(form.windowTitle(), "Dati utente");
    EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "Nome:");
    EXPECT_EQ(form.findChild<QLabel*>("Label2")->text(), "Cognome:");
    EXPECT_EQ(form.findChild<QLabel*>("Label3")->text(), "Email:");
    EXPECT_TRUE(form.Label4->text().contains("newsletter"));
    EXPECT_TRUE(form.Label4->text().contains("L'informativa")); // the table's doubled quote is one
    EXPECT_EQ(form.CheckBox1->text(), "non desidero la newsletter");
    EXPECT_EQ(form.BOk->text(), "&Ok");
    // With nothing stored there is no address yet, so OK starts disabled, while the newsletter
    // notice and its box are offered.
    EXPECT_FALSE(form.BOk->isEnabled());
    EXPECT_FALSE(form.Label4->isHidden());
    EXPECT_FALSE(form.CheckBox1->isHidden());
}

TEST(TFAskName, OkIsEnabledExactlyWhileTheAddressIsPlausible)
{
    test::TempConfig config;
    struct Case {
        const char* typed;
        const char* shown;
        bool enabled;
    };
    // The last case shows that length is counted in characters: two accented letters, "@", "b",
    // "." and "i" make 6, although UTF-8 needs 8 bytes for them.
    const Case cases[] = {
        {"a@b.it", "a@b.it", false},          // 6 characters never do
        {"a.b@cdef", "a.b@cdef", false},      // one dot, too early
        {"ab@c.defg", "ab@c.defg", true},     // 9: "@" at 3, "." at 5
        {"AB@C.DEFG", "ab@c.defg", true},     // lower case as typed
        {"@bcd.efgh", "@bcd.efgh", false},    // "@" first
        {"abcdefghij", "abcdefghij", false},  // no "@"
        {"a@b.c.defg", "a@b.c.defg", true},   // two dots
        {"òò@b.i", "òò@b.i", false},          // 6 characters, though 8 bytes
    };
    for (const Case& c : cases) {
        TFAskName form;
        type(form.Eemail, c.typed);
        // The edit is checked right after typing, before any OK, because the change to lower case
        // happens as the letters arrive.
        EXPECT_EQ(form.Eemail->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(form.BOk->isEnabled(), c.enabled) << c.typed;
        // Typing a name afterwards leaves the decision to the address.
        QTest::keyClicks(form.Enome, "x");
        EXPECT_EQ(form.BOk->isEnabled(), c.enabled) << c.typed;
    }
}

TEST(TFAskName, OkFiltersTheNamesShowsThemAndStoresEverything)
{
    struct Case {
        const char* nome;
        const char* cognome;
        bool optOut;
        const char* storedNome;
        const char* storedCognome;
    };
    // Both names become upper case, accented letters included, and some characters turn into one
    // blank each. In "d'angelo-rossi2" the apostrophe, the hyphen and the digit do, which leaves a
    // blank at the end; in "@[]" the brackets do, while "@", "!" and "?" stay. Blanks are neither
    // merged nor trimmed.
    const Case cases[] = {
        {"d'angelo-rossi2", "de.santis", false, "D ANGELO ROSSI ", "DE SANTIS"},
        {"Niccolò", "Maria Luisa", true, "NICCOLÒ", "MARIA LUISA"},
        {"Zoë!?", "@[]", false, "ZOË!?", "@  "},
    };
    for (const Case& c : cases) {
        test::TempConfig config; // no name stored yet
        TFAskName form;
        type(form.Enome, c.nome);
        type(form.Ecognome, c.cognome);
        QTest::keyClicks(form.Eemail, "Mario.Rossi@Example.it");
        form.CheckBox1->setChecked(c.optOut);
        QTest::mouseClick(form.BOk, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The filtered names are also put back into the edits, so what the user sees is what was
        // stored.
        EXPECT_EQ(form.Enome->text(), QString::fromUtf8(c.storedNome));
        EXPECT_EQ(form.Ecognome->text(), QString::fromUtf8(c.storedCognome));
        EXPECT_EQ(reg("nome"), c.storedNome);
        EXPECT_EQ(reg("cognome"), c.storedCognome);
        EXPECT_EQ(reg("email"), "mario.rossi@example.it");
        // A checked box, meaning no newsletter, is stored as "1", and an unchecked one is written
        // as "0" and not left out.
        EXPECT_EQ(reg("nl"), c.optOut ? "1" : "0");
    }
}

TEST(TFAskName, ClosingTheFormStoresNothing)
{
    test::TempConfig config;
    TFAskName form;
    form.show();
    QTest::keyClicks(form.Enome, "Mario");
    // The address is a plausible one, so OK would have been available; it is closing the form that
    // keeps the data from being stored.
    QTest::keyClicks(form.Eemail, "mario.rossi@example.it");
    form.close();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(reg("nome"), "");
    EXPECT_EQ(reg("email"), "");
    // Empty and not "0": the opt-out is not written either.
    EXPECT_EQ(reg("nl"), "");
}

TEST(TFAskName, AStoredNameIsShownWithoutTheNoticeAndKeepsTheOptOut)
{
    test::TempConfig config;
    for (const char* nl : {"1", "0"}) {
        // The values are written again for each round, because the OK at the end of a round
        // changes the stored surname.
        WriteSubOption("reg", "nome", "NICCOLÒ");
        WriteSubOption("reg", "cognome", "ROSSI");
        WriteSubOption("reg", "email", "n.rossi@example.it");
        WriteSubOption("reg", "nl", nl);
        TFAskName form;
        EXPECT_TRUE(form.Label4->isHidden());
        EXPECT_TRUE(form.CheckBox1->isHidden());
        EXPECT_EQ(form.Enome->text(), QString::fromUtf8("NICCOLÒ"));
        EXPECT_EQ(form.Ecognome->text(), "ROSSI");
        EXPECT_EQ(form.Eemail->text(), "n.rossi@example.it");
        // The box is hidden but still takes the stored choice. OK writes the box back, so without
        // this a user who only corrects a name would lose the opt-out.
        EXPECT_EQ(form.CheckBox1->isChecked(), std::string(nl) == "1");
        // The stored address alone enables OK, with nothing typed.
        EXPECT_TRUE(form.BOk->isEnabled());
        QTest::keyClicks(form.Ecognome, "I");
        QTest::mouseClick(form.BOk, Qt::LeftButton);
        EXPECT_EQ(reg("cognome"), "ROSSII");
        EXPECT_EQ(reg("nl"), nl);
    }
}

} // namespace
} // namespace kq
