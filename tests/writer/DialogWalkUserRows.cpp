// Dialog-walk rows of the user's windows: the about box, the examples and
// presentation viewer, the user data asked at the first start, the tips
// window that start shows, and the list of the errors of a failed save.
#include "tests/writer/DialogWalk.h"

#include "components/qt/TOzToolBar97.h"
#include "editor/qt/TInsiemeCornici.h"
#include "model/MessageBoxRecorder.h"
#include "model/u3UtilsOptions.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ExampleBook.h"
#include "writer/StartWriter.h"
#include "writer/TFabout.h"
#include "writer/TFlistErr.h"
#include "writer/dialogs/user/TFAskName.h"
#include "writer/dialogs/user/TFdemo.h"
#include "writer/dialogs/user/TTipForm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <fstream>

namespace kq::dialogwalk {

namespace {

using writer::TFabout;

// Finds a control by its object name, for windows whose controls are not public members. Plain
// QWidget is enough to ask for visibility; a text or a button click needs the class given.
template <class C = QWidget>
C* in(QWidget& d, const char* name)
{
    return child<C>(d, name);
}

// --- the about box

std::vector<Opening> aboutOpenings()
{
    // Two openings, because the box can be closed in two ways and each ends its dialog. Neither
    // needs preparing, hence the nullptr.
    return {
        modal<TFabout>("HelpAboutItem", nullptr,
                       {{"BOk", "from the Help menu: \"OK\" shown, the border frame instead of the background",
                         [](Walk&, TFabout& d) {
                             EXPECT_TRUE(in(d, "BOk")->isVisible());
                             EXPECT_TRUE(in(d, "Shape1")->isVisible());
                             EXPECT_FALSE(in<QLabel>(d, "labelv")->text().isEmpty());
                         }},
                        {"ImageQuil", "a click on the logo starts the credits: the logo hides while they scroll",
                         [](Walk&, TFabout& d) {
                             QWidget* logo = in(d, "ImageQuil");
                             // Fatal, as the click point below is worked out from the logo's own
                             // rectangle.
                             ASSERT_NE(logo, nullptr);
                             QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
                             EXPECT_FALSE(logo->isVisible());
                             EXPECT_TRUE(d.scrolling());
                         }}},
                       {"BOk", "\"OK\" closes the box", [](Walk&, TFabout& d) { click(in<QAbstractButton>(d, "BOk")); }}),
        modal<TFabout>("HelpAboutItem", nullptr, {},
                       {"form", "a click on the box closes it", [](Walk&, TFabout& d) {
                            // The click goes straight to the box, at a point 4 pixels from its
                            // left and bottom edges, and not to the button or the logo.
                            QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(4, d.height() - 4));
                        }}),
    };
}

// --- the examples and the presentation


QAction* player(TFdemo& d, const char* name)
{
    // The player's buttons are actions of the toolbar, looked up by object name. An unknown name
    // gives null, which trigger turns into a failure.
    return d.ToolbarFile()->findChild<QAction*>(QString::fromLatin1(name));
}

// Triggers an action and lets the pending events run, so that the checks after it see the result.
// It returns void because the fatal assertion requires that.
void trigger(QAction* action)
{
    ASSERT_NE(action, nullptr);
    action->trigger();
    pump();
}

// The option demoShown is set to "0" beforehand and must read "1" after the stop, so the
// presentation itself has to record that it was shown. The player rows in between follow one
// another on the same show.
std::vector<Opening> demoOpenings()
{
    return {
        // "Help - Esempi..." is hidden in the menu (the help item holds F1): the
        // examples window is reached only as the presentation.
        modal<TFdemo>("Mostrademo1", [](Walk&) { WriteOption("demoShown", "0"); },
                      {{"form", "the presentation with its player toolbar, on its cover",
                        [](Walk&, TFdemo& d) {
                            EXPECT_TRUE(d.ToolbarFile()->isVisible());
                            EXPECT_EQ(d.XBKset1().XBKFileName().filename(), "demoQRN.xbk");
                            EXPECT_EQ(d.TrackBar1()->value(), kDemoSpeedStart);
                        }},
                       {"TrackBar1", "the speed at 3000: 1250 ms for a second of delay",
                        [](Walk&, TFdemo& d) {
                            // A Qt slider signals only when its value changes. Going by way of
                            // 4000 makes the last call a real change even if the slider stood at
                            // 3000 from the start, given a range that reaches beyond 3000.
                            d.TrackBar1()->setValue(3000);
                            d.TrackBar1()->setValue(4000);
                            d.TrackBar1()->setValue(3000);
                            EXPECT_EQ(d.Preview().SlideUnit(), 1250);
                        }},
                       {"Bpause", "\"Pause\" holds the show on its page",
                        [](Walk&, TFdemo& d) {
                            QAction* pause = player(d, "Bpause");
                            ASSERT_NE(pause, nullptr);
                            // The button keeps a checked state which a trigger reverses. Clearing
                            // it first makes the trigger mean "pause" whatever the state before.
                            pause->setChecked(false);
                            trigger(pause);
                            // The pause is asked of the class, not of this preview, so it is
                            // shared by the frame sets. The "Play" row that follows releases it
                            // again.
                            EXPECT_TRUE(TXBKCustomFrameSet::SlidePaused());
                        }},
                       {"Bplay", "\"Play\" releases the pause", [](Walk&, TFdemo& d) {
                            trigger(player(d, "Bplay"));
                            EXPECT_FALSE(TXBKCustomFrameSet::SlidePaused());
                        }},
                       {"Binizio", "\"Inizio\" shows the cover", [](Walk&, TFdemo& d) {
                            // Moves to another page first, so that coming back to the cover is the
                            // button's doing.
                            d.Preview().SetMainPageNumber(2);
                            trigger(player(d, "Binizio"));
                            EXPECT_EQ(d.Preview().MainPageNumber(), d.XBKset1().GetCoverPage());
                        }},
                       // Only pages reached by a link enter the history, which the
                       // show's own turning of pages never does.
                       {"Bback", "\"Indietro\" with no page visited by a link: the cover stays, the preview answers",
                        [](Walk&, TFdemo& d) {
                            // The preview is disabled by hand, so that finding it enabled
                            // afterwards proves that the button did it. The cover is still shown
                            // from the row before, and with no history to go back to it has to
                            // stay.
                            d.Preview().setEnabled(false);
                            trigger(player(d, "Bback"));
                            EXPECT_EQ(d.Preview().MainPageNumber(), d.XBKset1().GetCoverPage());
                            EXPECT_TRUE(d.Preview().isEnabled());
                        }}},
                      {"BStop", "\"Stop\" ends the presentation", [](Walk&, TFdemo& d) { trigger(player(d, "BStop")); }},
                      [](Walk&) { EXPECT_EQ(ReadOption("demoShown"), "1"); }),
    };
}

// --- the first start: the user data, then the tips window

std::shared_ptr<std::unique_ptr<writer::WriterRun>> startedRun()
{
    // An empty slot shared by the functions of an opening: the opener fills it, the others read it
    // later. The unique_ptr is wrapped in a shared_ptr because the functions are kept in
    // std::function, which needs captures that can be copied.
    return std::make_shared<std::unique_ptr<writer::WriterRun>>();
}

// Opens the dialog by starting a writer of its own, beside the main window of the walk. The
// launcher given to it is the recording one. The slot is filled only when StartWriter returns, so
// it is still empty during the start itself.
Opener firstStart(std::shared_ptr<std::unique_ptr<writer::WriterRun>> run)
{
    return {"the writer started with no user stored", [run](Walk&) {
                writer::WriterEnvironment env;
                env.launcher = std::make_shared<RecordingLauncher>();
                *run = writer::StartWriter({}, std::move(env));
                // Lets the events queued by the start run before anything looks for its windows.
                pump();
            }};
}

// Wraps the check of an opening that started a writer and shuts that writer down after it. The
// check comes first, while the run is still alive, and its pointer is null if no run was stored.
std::function<void(Walk&)> ended(std::shared_ptr<std::unique_ptr<writer::WriterRun>> run,
                                 std::function<void(Walk&, writer::WriterRun*)> check)
{
    return [run, check](Walk& w) {
        check(w, run->get());
        if (*run) {
            // A start given up at the user data has a run but no main form.
            if ((*run)->mainForm())
                (*run)->mainForm()->close();
            pump();
            (*run)->Finish();
            // Empties the slot shared by the openings, so the next one does not meet the writer of
            // the one before.
            run->reset();
        }
        // Objects given to deleteLater wait for the event loop. Their deletion is sent by hand, so
        // that the windows of this writer are gone before the next opening.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
}

// Both openings use one slot, which works because they run in turn and ended() empties it after
// each. The first goes through to Ok; the second closes the dialog and so must leave the options
// empty.
std::vector<Opening> userDataOpenings()
{
    auto run = startedRun();
    return {
        modal<TFAskName>(
            firstStart(run), [](Walk&) { WriteOption("TipOfTheDay", "1"); },
            {{"form", "\"Dati utente\" with the newsletter notice and Ok off",
              [](Walk&, TFAskName& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Dati utente"));
                  EXPECT_TRUE(d.Label4->isVisible());
                  EXPECT_TRUE(d.CheckBox1->isVisible());
                  EXPECT_FALSE(d.BOk->isEnabled());
              }},
             {"Eemail", "an address of 6 characters keeps Ok off; a plausible one turns it on",
              [](Walk&, TFAskName& d) {
                  typeInto(d.Eemail, QStringLiteral("a@b.it"));
                  EXPECT_FALSE(d.BOk->isEnabled());
                  typeInto(d.Eemail, QStringLiteral("anna@it"));
                  EXPECT_FALSE(d.BOk->isEnabled()) << "no dot";
                  typeInto(d.Eemail, QStringLiteral("an@na.it"));
                  EXPECT_TRUE(d.BOk->isEnabled());
                  typeInto(d.Eemail, QStringLiteral("ann@a.ita"));
                  EXPECT_TRUE(d.BOk->isEnabled());
              }},
             {"Enome", "a name with a digit and a hyphen, a surname; no newsletter",
              [](Walk&, TFAskName& d) {
                  // The hyphen and the digit are there to be filtered: "anna-2" is stored as "ANNA
                  // ", each of the two replaced by a space, so the length stays 6.
                  typeInto(d.Enome, QStringLiteral("anna-2"));
                  typeInto(d.Ecognome, QStringLiteral("rossi"));
                  click(d.CheckBox1);
              }}},
            {"BOk", "Ok: the data stored, filtered and upper-cased; the writer goes on with its tips window",
             [](Walk&, TFAskName& d) { click(d.BOk); }},
            ended(run, [](Walk&, writer::WriterRun* started) {
                EXPECT_EQ(ReadSubOption("reg", "nome"), "ANNA  ");
                EXPECT_EQ(ReadSubOption("reg", "cognome"), "ROSSI");
                EXPECT_EQ(ReadSubOption("reg", "email"), "ann@a.ita");
                EXPECT_EQ(ReadSubOption("reg", "nl"), "1");
                // Fatal, because the next line asks the run for its main form.
                ASSERT_NE(started, nullptr);
                EXPECT_NE(started->mainForm(), nullptr);
            })),
        modal<TFAskName>(firstStart(run), nullptr, {},
                         {"close", "closed without Ok: nothing stored, the writer does not start",
                          [](Walk&, TFAskName& d) { d.close(); }},
                         ended(run, [](Walk&, writer::WriterRun* started) {
                             EXPECT_EQ(ReadSubOption("reg", "nome"), "");
                             // The run itself exists even though the start was given up; what is
                             // missing is its main form.
                             ASSERT_NE(started, nullptr);
                             EXPECT_EQ(started->mainForm(), nullptr);
                         })),
    };
}

// Null while the slot is empty, and also when the run has no tips window, since the cast passes a
// null on.
TTipForm* tipWindow(std::shared_ptr<std::unique_ptr<writer::WriterRun>> run)
{
    return *run ? qobject_cast<TTipForm*>((*run)->tipWindow()) : nullptr;
}

std::vector<Opening> tipOpenings()
{
    auto run = startedRun();
    // A name stored beforehand stands for a user already known, so the start goes on to the tips
    // window without asking for the data. The option at "1" asks for the tips.
    const auto start = [](Walk&) {
        WriteSubOption("reg", "nome", "ANNA");
        WriteOption("TipOfTheDay", "1");
    };
    // The window is not modal, so it is fetched from the run by a function. The slot is captured
    // by value, which keeps it alive for as long as the opening.
    return {
        modeless<TTipForm>(
            firstStart(run), start, [run](Walk&) { return tipWindow(run); },
            {{"form", "the tips window over the start: its header and a tip", [](Walk&, TTipForm& d) {
                  EXPECT_EQ(d.Header->text(), QStringLiteral("Benvenuto in Quorin!"));
                  EXPECT_FALSE(d.TipText->text().isEmpty());
                  EXPECT_TRUE(d.ShowAtStart->isChecked());
              }},
             {"Next", "\"Prossimo >\" shows a tip of the list", [](Walk&, TTipForm& d) {
                  click(d.Next);
                  // Any tip of the list will do; the row does not depend on which one comes next.
                  EXPECT_TRUE(d.Tips.contains(d.TipText->text()));
              }},
             {"ShowAtStart", "unchecked for the next start", [](Walk&, TTipForm& d) { click(d.ShowAtStart); }}},
            {"CloseBtn", "\"Chiudi\": the choice is stored and the window closes",
             [](Walk&, TTipForm& d) { click(d.CloseBtn); }},
            ended(run, [run](Walk&, writer::WriterRun*) {
                // Written as "0" because the row before unchecked the box; it was "1" when the
                // writer started.
                EXPECT_EQ(ReadOption("TipOfTheDay"), "0");
                // The window may be gone or just hidden by now, and either counts as closed. It is
                // asked for anew, as a pointer kept from before could dangle.
                EXPECT_TRUE(!tipWindow(run) || !tipWindow(run)->isVisible());
            })),
    };
}

// --- the errors of a failed save

std::vector<Opening> saveErrorOpenings()
{
    return {
        modal<writer::TFlistErr>(
            "FileSaveAsItem",
            [](Walk& w) {
                // A folder that cannot be made, whoever runs the test: a file stands in its way.
                std::ofstream(w.config.folder() / "chiusa") << "un file";
                // The chooser's answer is queued before the command asks for it. Its folder
                // "chiusa" is really a plain file, so copia.xbk cannot be created under it.
                w.chooser->answers.push_back(w.config.folder() / "chiusa" / "copia.xbk");
            },
            {{"ListaErr", "\"Salvataggio non riuscito!\" lists the errors",
              [](Walk&, writer::TFlistErr& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Salvataggio non riuscito!"));
                  // One entry or more is enough; the number and wording of the errors are left
                  // open.
                  EXPECT_GT(d.ListaErr()->count(), 0);
                  EXPECT_FALSE(in(d, "BAnnulla")->isVisible());
              }}},
            {"BOk", "Ok closes the list; the book keeps its name", [](Walk&, writer::TFlistErr& d) {
                 click(in<QPushButton>(d, "BOk"));
             }},
            [](Walk& w) {
                // A failed "save as" must not take over the new name: the current file is still
                // the book that was opened, not copia.xbk.
                EXPECT_EQ(w.form->currentFile(), w.book);
            }),
    };
}

} // namespace

// The user's windows in the form the test takes them: a name and the function called when its test
// runs. Two of them, TFAskName and TTipForm, start a writer of their own through firstStart.
std::vector<DialogRows> UserDialogs()
{
    return {
        {"TFabout", aboutOpenings},
        {"TFdemo", demoOpenings},
        {"TFAskName", userDataOpenings},
        {"TTipForm", tipOpenings},
        {"TFlistErr", saveErrorOpenings},
    };
}

} // namespace kq::dialogwalk
