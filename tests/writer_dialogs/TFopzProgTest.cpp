// The program options dialog driven through its widgets: what a first start
// shows and OK writes, the spin edits' bounds, the extension list's immediate
// deletion and renames, the spell checker's languages, and the reset of the
// window placements.
#include "writer/dialogs/options/TFopzProg.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "editor/spell/TOzSpellChecker.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/qt/PostedMessage.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace kq {
namespace {

using test::ScriptedDialogServices;

// The search goes through the whole form, so widgets on tabs that are not showing are found as
// well.
template <class W>
W* child(QWidget& form, const char* name)
{
    W* w = form.findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// QAbstractButton covers check boxes, radio buttons and push buttons, so this helper and click()
// need no exact type.
bool checked(QWidget& form, const char* name)
{
    return child<QAbstractButton>(form, name)->isChecked();
}

void click(QWidget& form, const char* name)
{
    child<QAbstractButton>(form, name)->click();
}

// A dialog with its own host values, shown without a modal loop.
struct TFopzProgFixture {
    // Declared first, so the temporary configuration is set up before the members below and torn
    // down after them.
    test::TempConfig config;
    ScriptedDialogServices services;
    TOzSpellChecker checker;
    // Stands in for the window's own limit, which the dialog reads and sets through the host;
    // loads counts how often the dialog asks for the options to be loaded again.
    int formLim = 3;
    int loads = 0;

    // The host's callbacks capture this fixture, so the returned form must not outlive it. Without
    // an editor OK still works, as most tests here rely on.
    std::unique_ptr<TFopzProg> open(TXBKCustomFrameSet* editor = nullptr)
    {
        ProgramOptionsHost host;
        host.spellChecker = &checker;
        host.editor = editor;
        host.formLim = [this] { return formLim; };
        host.setFormLim = [this](int value) { formLim = value; };
        host.loadOptions = [this] { ++loads; };
        auto form = std::make_unique<TFopzProg>(services, std::move(host));
        form->show();
        return form;
    }
};

// Nothing is stored yet, so what shows are the defaults. Options whose boxes are hidden are
// written as well: NotSaveTool gets 1 and Alt gets 0 although the user cannot see either box.
TEST(TFopzProg, FirstStartShowsTheDefaultsAndOkWritesThem)
{
    TFopzProgFixture f;
    auto form = f.open();
    EXPECT_FALSE(checked(*form, "cbRegBlank"));
    EXPECT_TRUE(checked(*form, "CBSugg"));
    EXPECT_TRUE(checked(*form, "CBbak"));
    EXPECT_TRUE(checked(*form, "CBnotsavetool"));
    // isHidden() tells that the widget itself was hidden. isVisible() would also be false for a
    // widget on a tab that is not in front.
    EXPECT_TRUE(child<QWidget>(*form, "CBalt")->isHidden());
    EXPECT_TRUE(child<QWidget>(*form, "CBnotsavetool")->isHidden());
    EXPECT_TRUE(child<QWidget>(*form, "CBtxt")->isHidden());
    EXPECT_EQ(child<TOzSpinEdit>(*form, "EmaxCacheImg")->text(), "20");
    EXPECT_EQ(child<TOzSpinEdit>(*form, "EundoDeep")->text(), "20");
    EXPECT_EQ(child<TOzSpinEdit>(*form, "EformLim")->text(), "3");
    EXPECT_EQ(child<TOzSpinEdit>(*form, "EditTime")->text(), "5");
    EXPECT_TRUE(checked(*form, "RGcursors0"));
    EXPECT_EQ(child<QRadioButton>(*form, "RGcursors0")->text(), "Normali");

    click(*form, "BOk");
    EXPECT_EQ(form->result(), DialogBase::kResultOk);
    const std::pair<const char*, const char*> written[] = {
        {"TipOfTheDay", "1"}, {"Bak", "1"},         {"maxCacheImg", "20"}, {"undoDeep", "20"},
        {"formLim", "3"},     {"TimeSave", "5"},    {"Cursors", "0"},      {"NotSaveTool", "1"},
        {"AtStartBlank", "0"}, {"AutoHideTip", "0"}, {"Virgolette", "0"},  {"PromemSave", "0"},
        {"BordoSx", "0"},     {"CercaTop", "0"},    {"Alt", "0"}};
    for (const auto& [name, value] : written)
        EXPECT_EQ(ReadOption(name), value) << name;
    // OK has the options loaded again once.
    EXPECT_EQ(f.loads, 1);
}

// The stored FormLim is 1 while the host reports 3, and the field shows 3: the host's value wins
// over the stored one. At OK the new 7 goes both ways, to the host and to the stored option.
TEST(TFopzProg, SpinEditsKeepTheirBounds)
{
    TFopzProgFixture f;
    WriteOption("FormLim", "1");
    f.formLim = 3; // the window reads a stored 1 as 3
    auto form = f.open();
    EXPECT_EQ(child<TOzSpinEdit>(*form, "EformLim")->text(), "3");
    auto* cache = child<TOzSpinEdit>(*form, "EmaxCacheImg");
    cache->setFocus();
    cache->setText("500");
    child<QWidget>(*form, "EundoDeep")->setFocus();
    // Sent by hand, because real focus events depend on the window being active. Losing the focus
    // is what cuts 500 to the upper bound of 200.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(cache, &out);
    EXPECT_EQ(cache->text(), "200");
    child<TOzSpinEdit>(*form, "EformLim")->setText("7");
    click(*form, "BOk");
    EXPECT_EQ(f.formLim, 7);
    EXPECT_EQ(ReadOption("FormLim"), "7");
    EXPECT_EQ(ReadOption("maxCacheImg"), "200");
}

// Two stored extensions, the list on its tab.
struct ExtFixture : TFopzProgFixture {
    ExtFixture()
    {
        // Each extension is a key of its own under ext, dot included, holding its comp, nam and
        // appPath values.
        WriteSubOption("ext\\.zip", "comp", "1");
        WriteSubOption("ext\\.pdf", "comp", "2");
        WriteSubOption("ext\\.pdf", "nam", "documento");
    }
    static ExtListView* list(QWidget& form) { return child<ExtListView>(form, "ListViewExt"); }
    // Null when no caption matches exactly, so a case-insensitive or partial match does not count
    // as found.
    static QListWidgetItem* item(QWidget& form, const char* caption)
    {
        const auto found = list(form)->findItems(QString::fromLatin1(caption), Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    static void rename(QWidget& form, const char* from, const char* to)
    {
        QListWidgetItem* it = item(form, from);
        ASSERT_TRUE(it);
        it->setText(QString::fromLatin1(to)); // as the in-place editor commits it
    }
};

// The deletion is followed by Cancel and still holds, while the values of the other extension stay
// as they were.
TEST(TFopzProg, DeletingAnExtensionActsAtOnce)
{
    ExtFixture f;
    auto form = f.open();
    ASSERT_EQ(ExtFixture::list(*form)->count(), 2);
    ExtFixture::list(*form)->setCurrentItem(ExtFixture::item(*form, ".zip"));
    click(*form, "BcancExt");
    click(*form, "BAnnulla");
    EXPECT_EQ(form->result(), DialogBase::kResultCancel);
    std::vector<std::string> keys;
    GetSubOptionKeys("ext", keys);
    EXPECT_EQ(keys, std::vector<std::string>{".pdf"});
    EXPECT_EQ(ReadSubOption("ext\\.pdf", "comp"), "2");
    EXPECT_EQ(ReadSubOption("ext\\.pdf", "nam"), "documento");
}

TEST(TFopzProg, AddedAndRenamedExtensionsAreWrittenAtOk)
{
    ExtFixture f;
    auto form = f.open();
    click(*form, "BAggiungi");
    ExtListView* list = ExtFixture::list(*form);
    QListWidgetItem* added = ExtFixture::item(*form, ".new");
    ASSERT_TRUE(added);
    // OK while the caption is edited leaves the dialog open.
    ASSERT_TRUE(list->CaptionEditing());
    click(*form, "BOk");
    EXPECT_TRUE(form->isVisible());
    // Ends the edit and leaves the entry with its first caption, so it can still be found as .new
    // below.
    list->CancelEdit();
    ExtFixture::rename(*form, ".new", ".mp3");
    // The rename changed the text of the same item, so the pointer is still good. Making it
    // current directs the fields set next to this extension.
    list->setCurrentItem(added);
    click(*form, "RGcomp3");
    child<QLineEdit>(*form, "EappPath")->setText("/usr/bin/player");
    child<QLineEdit>(*form, "Edescriz")->setText("musica");
    ExtFixture::rename(*form, ".pdf", ".doc");
    // An empty caption or one with "\" is refused: the old caption stays.
    ExtFixture::rename(*form, ".zip", "");
    EXPECT_TRUE(ExtFixture::item(*form, ".zip"));
    ExtFixture::rename(*form, ".zip", "a\\b");
    EXPECT_TRUE(ExtFixture::item(*form, ".zip"));
    click(*form, "BOk");
    EXPECT_EQ(form->result(), DialogBase::kResultOk);
    EXPECT_EQ(ReadSubOption("ext\\.mp3", "comp"), "3");
    EXPECT_EQ(ReadSubOption("ext\\.mp3", "appPath"), "/usr/bin/player");
    EXPECT_EQ(ReadSubOption("ext\\.mp3", "nam"), "musica");
    EXPECT_EQ(ReadSubOption("ext\\.doc", "comp"), "2");
    EXPECT_EQ(ReadSubOption("ext\\.pdf", "comp"), "2"); // the old name stays
    std::vector<std::string> keys;
    GetSubOptionKeys("ext", keys);
    EXPECT_EQ(keys, (std::vector<std::string>{".doc", ".mp3", ".pdf", ".zip"}));
}

TEST(TFopzProg, BrowseOffersWhatTheUserMayRun)
{
    ExtFixture f;
    // Queued before the click, since Bbrowse takes its file from the scripted services.
    f.services.files.push_back("/opt/app/run");
    auto form = f.open();
    ExtFixture::list(*form)->setCurrentItem(ExtFixture::item(*form, ".zip"));
    click(*form, "Bbrowse");
    EXPECT_EQ(child<QLineEdit>(*form, "EappPath")->text(), "/opt/app/run");
}

TEST(TFopzProg, ImageEditOpenerChangesTheLabels)
{
    TFopzProgFixture f;
    auto form = f.open();
    // Called on a dialog that is already open: it replaces the first label's text and empties the
    // second.
    form->SetImageEditLabels();
    EXPECT_EQ(child<QLabel>(*form, "LabelExt")->text(),
              "Inserisci qui le corrispondenze per l'elaborazione di immagini:");
    EXPECT_TRUE(child<QLabel>(*form, "LabelExt2")->text().isEmpty());
}

// Small dictionaries in a folder of their own.
class Dictionaries {
public:
    // The member initialisers run first, so the folder exists and the variable points at it before
    // the files are written. An empty list leaves a folder without dictionaries.
    explicit Dictionaries(std::initializer_list<const char*> locales)
    {
        for (const char* code : locales)
            write(code, "2\ngatto\ncane\n");
    }
    // A Hunspell dictionary is a pair: the .aff file, here just the encoding, and the .dic file,
    // whose first line is the number of words. Opening the stream truncates the file, so writing
    // an empty text over an existing dictionary empties it. Each stream is a temporary and closes
    // at the end of its statement.
    void write(const char* code, const char* words)
    {
        std::ofstream(m_folder.path() / (std::string(code) + ".aff")) << "SET UTF-8\n";
        std::ofstream(m_folder.path() / (std::string(code) + ".dic")) << words;
    }

private:
    test::TempFolder m_folder;
    // Declared after m_folder because its initialiser uses that folder's path.
    test::ScopedEnv m_env{"KQ_HUNSPELL_DIR", m_folder.path().string()};
};

// The dictionaries have to be in place before the checker opens. The list comes in order of the
// shown names, so English is at 0 although Italian was given first. OK stores language and repeat
// and leaves the checker open in the new language.
TEST(TFopzProg, ListsTheLanguagesAndSwitchesTheChecker)
{
    TFopzProgFixture f;
    Dictionaries dictionaries({"it_IT", "en_US"});
    f.checker.SetLanguage(kLangItalian);
    f.checker.Open();
    auto form = f.open();
    QComboBox* lang = form->languages();
    ASSERT_EQ(lang->count(), 2);
    EXPECT_EQ(lang->itemText(0), "Inglese (Stati Uniti)");
    EXPECT_EQ(lang->itemText(1), "Italiano (Italia)");
    EXPECT_EQ(lang->currentText(), "Italiano (Italia)");
    EXPECT_TRUE(form->spellPanelShown());
    EXPECT_FALSE(child<QWidget>(*form, "PanelOrto")->isHidden());
    EXPECT_TRUE(child<QWidget>(*form, "Label1")->isHidden());
    EXPECT_TRUE(checked(*form, "CBuserDic"));
    EXPECT_TRUE(checked(*form, "CBcaps"));
    EXPECT_FALSE(checked(*form, "CBrepeat"));
    lang->setCurrentIndex(0);
    click(*form, "CBrepeat");
    click(*form, "BOk");
    EXPECT_EQ(ReadSubOption("orto", "lang"), "1033");
    EXPECT_EQ(ReadSubOption("orto", "repeat"), "1");
    EXPECT_EQ(f.checker.Language(), kLangEnglishUS);
    EXPECT_TRUE(f.checker.IsOpen());
}

// The list is made while both dictionaries can be read, and the English one is emptied before OK.
// The switch then fails, the checker is open in Italian again, and the stored language stays 1040.
TEST(TFopzProg, ALanguageThatFailsKeepsTheOldOne)
{
    TFopzProgFixture f;
    Dictionaries dictionaries({"it_IT", "en_US"});
    f.checker.SetLanguage(kLangItalian);
    f.checker.Open();
    // Stored beforehand, so that a wrongly written 1033 would show in the last check.
    WriteSubOption("orto", "lang", "1040");
    auto form = f.open();
    // The English dictionary became unreadable (emptied) since the list was made.
    dictionaries.write("en_US", "");
    form->languages()->setCurrentIndex(0);
    click(*form, "BOk");
    EXPECT_EQ(f.checker.Language(), kLangItalian);
    EXPECT_TRUE(f.checker.IsOpen());
    EXPECT_EQ(ReadSubOption("orto", "lang"), "1040");
}

// The panel and the label take each other's place. With no language to choose from, OK stores
// none.
TEST(TFopzProg, WithoutDictionariesOnlyTheLabelShows)
{
    TFopzProgFixture f;
    Dictionaries none({});
    auto form = f.open();
    EXPECT_FALSE(form->spellPanelShown());
    EXPECT_TRUE(child<QWidget>(*form, "PanelOrto")->isHidden());
    EXPECT_FALSE(child<QWidget>(*form, "Label1")->isHidden());
    EXPECT_EQ(child<QLabel>(*form, "Label1")->text(),
              "Il correttore ortografico Microsoft non è disponibile su questo sistema, o non funziona "
              "correttamente.");
    click(*form, "BOk");
    EXPECT_EQ(ReadSubOption("orto", "lang"), "");
}

TEST(TFopzProg, OkShowsTheEditorsPageAgain)
{
    TFopzProgFixture f;
    // Catches the message in event() and passes it on to the base class, so the editor behaves as
    // usual. It is declared before the form and so outlives it.
    struct Receiver : TXBKCustomFrameSet {
        int goToPage = 0;
        QVariant wParam;
        bool event(QEvent* e) override
        {
            if (const WindowMessageEvent* m = AsWindowMessage(e); m && m->Message() == kMsgGoToPage) {
                ++goToPage;
                wParam = m->WParam();
            }
            return TXBKCustomFrameSet::event(e);
        }
    } editor;
    auto form = f.open(&editor);
    click(*form, "BOk");
    // The message is posted, not sent, so it arrives only when events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.goToPage, 1);
    EXPECT_EQ(editor.wParam.toInt(), -1);
}

// Each answer gets a fixture of its own, so the No round cannot affect the Yes round. After Yes
// the stored placement is gone and storing is off; were it still on, a window closed later could
// write its placement back.
TEST(TFopzProg, ResettingWindowSettingsAsksFirst)
{
    for (const int answer : {kIdNo, kIdYes}) {
        TFopzProgFixture f;
        WriteSubOption("forms", "TMainForm", "abc");
        auto form = f.open();
        f.services.boxes.answer(answer);
        click(*form, "BdelReg");
        ASSERT_EQ(f.services.boxes.calls().size(), 1u);
        EXPECT_EQ(f.services.boxes.calls()[0].text,
                  "Occorrerà chiudere il programma immediatamente in modo che l'azzeramento abbia luogo. "
                  "Procedo con l'azzeramento?");
        EXPECT_EQ(ReadSubOption("forms", "TMainForm"), answer == kIdYes ? "" : "abc");
        EXPECT_EQ(f.services.placements.Storing(), answer != kIdYes);
    }
}

} // namespace
} // namespace kq
