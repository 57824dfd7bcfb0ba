// Dialog-walk rows of the save dialog the program shows for "Salva con nome"
// and "Salva come modello": its two kinds of file, the export dialog the
// second one leads to, and the questions asked before a book is written
// among the examples or the templates. Read back in the files written and in
// the book's name.
#include "tests/writer/DialogWalk.h"

#include "model/MessageBoxRecorder.h"
#include "tests/support/TempConfig.h"
#include "writer/FileChooser.h"
#include "writer/dialogs/exchange/TFexp.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace kq::dialogwalk {

namespace {

// Compared with the recorded box text as a whole, so any change of wording in the program has to
// be made here too.
constexpr const char* kExamplesQuestion =
    "Sei sicuro di voler salvare questo file nella directory degli esempi? Scegli No per cambiare il path.";
constexpr const char* kTemplatesQuestion =
    "Sei sicuro di voler salvare questo file come modello? Scegli No per cambiare il path.";

// The program's own save dialog answers, not the walk's queue.
void ownSaveDialog(Walk& w)
{
    // The form takes ownership of the chooser, and it has to be in place before the menu command
    // asks for a file.
    w.form->SetFileChooser(std::make_unique<writer::QtFileChooser>());
    w.show(w.textPage);
}

// The user's data folder (examples, templates) inside the walk's own.
struct UserData {
    // One slot shared by the closures of start and after, which are copied and run at different
    // times: the first fills it, the second empties it and so ends the changed environment.
    std::shared_ptr<std::optional<test::ScopedEnv>> env = std::make_shared<std::optional<test::ScopedEnv>>();
    std::function<void(Walk&)> start() const
    {
        // Copies the shared pointer instead of capturing this, so the closure stays valid after
        // the UserData object that made it is gone.
        return [env = env](Walk& w) {
            // On XDG platforms this variable is the base of the user's data folder. It is set
            // before the dialog opens, so examples and templates are looked up inside the walk's
            // folder and not in the real user's home.
            env->emplace("XDG_DATA_HOME", (w.config.folder() / "dati").string());
            for (const char* sub : {"es_xbk", "Templates", "HypTemplates"})
                fs::create_directories(folder(w, sub));
            ownSaveDialog(w);
        };
    }
    std::function<void(Walk&)> after(std::function<void(Walk&)> more) const
    {
        return [env = env, more](Walk& w) {
            // The checks run while the environment still points at the walk's data. A failed
            // ASSERT in them returns only from that function, so the reset below still happens.
            more(w);
            env->reset();
        };
    }
    // The first component repeats the value given to XDG_DATA_HOME; the next two are the program's
    // own subfolders. For "es_xbk" the result is dati/KQ/quorin/es_xbk under the walk's folder.
    static fs::path folder(Walk& w, const char* sub) { return w.config.folder() / "dati" / "KQ" / "quorin" / sub; }
};

// Found by the object name Qt gives the field in its own file dialog; a native platform dialog has
// no such child widgets.
QLineEdit* nameBox(QFileDialog& d) { return child<QLineEdit>(d, "fileNameEdit"); }
QComboBox* kindBox(QFileDialog& d) { return child<QComboBox>(d, "fileTypeCombo"); }

// The files (not the folders) the dialog's list shows.
QStringList listed(QFileDialog& d)
{
    QStringList names;
    auto* view = child<QListView>(d, "listView");
    if (!view)
        return names;
    // The view displays one folder of a larger file-system model, so rows are counted below its
    // root index and not at the top of the model.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QString name = view->model()->index(row, 0, root).data().toString();
        // The row holds a bare name; resolving it against the dialog's folder keeps the test
        // independent of the process's working directory.
        if (!QFileInfo(d.directory().filePath(name)).isDir())
            names << name;
    }
    // Sorting frees the comparison from the view's own order, but expected lists must then be
    // written in alphabetical order.
    names.sort();
    return names;
}

// The file-system model fills and filters in the background, so the list is polled with events
// running until it matches. A timeout gives false, and the callers then print what was listed.
bool listShows(QFileDialog& d, const QStringList& expected)
{
    return QTest::qWaitFor([&] { return listed(d) == expected; });
}

// A name typed that no file of the folder starts with, so no completion shows.
void typeName(QFileDialog& d, const fs::path& file)
{
    // Callers pass a full path, so the target does not depend on the folder the dialog happens to
    // show.
    typeInto(nameBox(d), QString::fromStdString(file.string()));
}

// Returns void because ASSERT needs that; a missing button box ends this helper but not its
// caller.
void pressSave(QFileDialog& d)
{
    auto* buttons = child<QDialogButtonBox>(d, "buttonBox");
    ASSERT_NE(buttons, nullptr);
    // Asked for by standard role, so the label's wording or language does not matter.
    click(buttons->button(QDialogButtonBox::Save));
}

void pressCancel(QFileDialog& d)
{
    auto* buttons = child<QDialogButtonBox>(d, "buttonBox");
    ASSERT_NE(buttons, nullptr);
    click(buttons->button(QDialogButtonBox::Cancel));
}

// Gives at most n bytes. A shorter file yields what it has, and one that cannot be opened yields
// an empty string, so callers fail on their comparison without a separate check.
std::string fileStart(const fs::path& file, std::size_t n)
{
    std::ifstream in(file, std::ios::binary);
    std::string text(n, '\0');
    in.read(text.data(), std::streamsize(n));
    // The buffer was sized for n bytes; cutting it to the count really read removes the zero
    // padding.
    text.resize(std::size_t(in.gcount()));
    return text;
}

// Files of each kind beside the book, for what each kind of the dialog lists.
void filesBesideTheBook(Walk& w)
{
    ownSaveDialog(w);
    // One file for the books' kind, two for the other formats and a picture that neither kind may
    // list. Their content does not matter, since the dialog filters by name.
    for (const char* name : {"pagina.rtf", "nota.txt", "altro.xbk", "foto.png"})
        std::ofstream(w.config.folder() / name) << "x";
}

// What the export dialog shows when the save dialog hands it a file, and
// the export it then makes.
struct ExportAnswer {
    // Shared by start and after: the watcher is made before the save dialog opens and asked
    // afterwards whether the export dialog came.
    std::shared_ptr<std::unique_ptr<WhenShownModal<TFexp>>> watcher =
        std::make_shared<std::unique_ptr<WhenShownModal<TFexp>>>();
    std::function<void(Walk&)> start() const
    {
        return [watcher = watcher](Walk& w) {
            // The files have to exist before the dialog opens, as its first row already checks the
            // list.
            filesBesideTheBook(w);
            *watcher = std::make_unique<WhenShownModal<TFexp>>([&w](TFexp& d) {
                SCOPED_TRACE("TFexp opened by \"Salva in altri formati\"");
                // The kind is expected to follow from the typed name: "copia.rtf" must lead to RTF
                // in one file.
                EXPECT_EQ(d.CurrentKind(), kExpRtfOne);
                EXPECT_EQ(d.Eprinc->text(), QStringLiteral("copia.rtf"));
                EXPECT_EQ(fs::path(d.Edit1->text().toStdString()).lexically_normal(),
                          (w.config.folder() / "").lexically_normal());
                click(d.BOk);
                pump();
                // If the export did not close its dialog, the failure is recorded and the dialog
                // rejected, since a modal dialog left open would keep the walk waiting.
                if (d.isVisible()) {
                    ADD_FAILURE() << "the export dialog stayed open";
                    d.reject();
                }
            });
        };
    }
    std::function<void(Walk&)> after() const
    {
        return [watcher = watcher](Walk& w) {
            // The pointer is tested first, so a setup that never ran is reported as a failure and
            // not dereferenced.
            EXPECT_TRUE(*watcher && (*watcher)->came()) << "the export dialog did not open";
            // The watcher's callback holds a reference to the walk, so it is dropped here while
            // the walk still exists.
            watcher->reset();
            // An RTF file begins with these five characters, so a file of another format under
            // that name would fail.
            EXPECT_EQ(fileStart(w.config.folder() / "copia.rtf", 5), "{\\rtf");
            // An export is a copy: the open book keeps its file, and no book named after the
            // export may appear.
            EXPECT_EQ(w.form->currentFile(), w.book);
            EXPECT_FALSE(fs::exists(w.config.folder() / "copia.xbk"));
        };
    }
};

std::vector<Opening> saveDialogOpenings()
{
    // Start and after must come from the same object, because that is how they share the watcher.
    const ExportAnswer exported;
    return {
        modal<QFileDialog>(
            "FileSaveAsItem", exported.start(),
            {{"fileTypeCombo", "\"Salva ebook Quorin (*.xbk)\" first and chosen: the books of the folder listed, "
                               "the book's name proposed",
              [](Walk&, QFileDialog& d) {
                  // Both entries are read by index below, so a wrong count stops the row at once.
                  ASSERT_EQ(kindBox(d)->count(), 2);
                  EXPECT_EQ(kindBox(d)->itemText(0), QStringLiteral("Salva ebook Quorin (*.xbk)"));
                  EXPECT_TRUE(kindBox(d)->itemText(1).startsWith(QStringLiteral("Salva in altri formati")));
                  EXPECT_EQ(kindBox(d)->currentIndex(), 0);
                  EXPECT_EQ(nameBox(d)->text(), QStringLiteral("esempio"));
                  EXPECT_TRUE(listShows(d, {"altro.xbk", "esempio.xbk"})) << listed(d).join(' ').toStdString();
              }},
             {"fileTypeCombo", "\"Salva in altri formati\": the files of the other formats listed, not the books "
                               "nor a picture",
              [](Walk&, QFileDialog& d) {
                  // Changing the kind changes the filter; the listing follows a little later,
                  // which listShows waits for.
                  chooseItem(kindBox(d), 1);
                  EXPECT_TRUE(listShows(d, {"nota.txt", "pagina.rtf"})) << listed(d).join(' ').toStdString();
              }},
             {"fileNameEdit", "\"copia.rtf\" typed", [](Walk& w, QFileDialog& d) {
                  typeName(d, w.config.folder() / "copia.rtf");
              }}},
            {"buttonBox", "Save: the export dialog opens on RTF in one file, \"copia.rtf\" in the book's folder; "
                          "\"Esporta\" writes it and the book keeps its name",
             [](Walk&, QFileDialog& d) { pressSave(d); }},
            exported.after()),
        modal<QFileDialog>(
            "FileSaveAsItem", ownSaveDialog,
            {{"fileNameEdit", "\"copia\" typed under the books' kind", [](Walk& w, QFileDialog& d) {
                  // Typed without an extension on purpose: the books' kind has to add it, as the
                  // check for "copia.xbk" shows.
                  typeName(d, w.config.folder() / "copia");
              }}},
            {"buttonBox", "Save: the book is written as \"copia.xbk\" and takes that name",
             [](Walk&, QFileDialog& d) { pressSave(d); }},
            [](Walk& w) {
                const fs::path copy = w.config.folder() / "copia.xbk";
                // The page count read back from the file is compared with the book in memory, so
                // an incomplete file does not pass.
                EXPECT_EQ(effectwalk::savedPages(copy), w.form->mainXBKset().ObjectCount(testoHtml));
                EXPECT_EQ(w.form->currentFile(), copy);
            }),
        modal<QFileDialog>(
            "FileSaveAsItem", ownSaveDialog,
            {{"fileNameEdit", "\"copia\" typed", [](Walk& w, QFileDialog& d) {
                  typeName(d, w.config.folder() / "copia");
              }}},
            {"buttonBox", "Cancel: nothing is written, the book keeps its name",
             [](Walk&, QFileDialog& d) { pressCancel(d); }},
            [](Walk& w) {
                EXPECT_FALSE(fs::exists(w.config.folder() / "copia.xbk"));
                EXPECT_EQ(w.form->currentFile(), w.book);
            }),
    };
}

// --- the questions before a book is written among the examples or the templates

// The save dialog shown again after No: cancelled there. The first one,
// hidden, may still be the modal window on top until its loop ends.
struct ShownAgain {
    struct Watch {
        QTimer timer;
        // Becomes null by itself if the first dialog is destroyed; any file dialog found later
        // then counts as a different one.
        QPointer<QFileDialog> first;
        bool came = false;
    };
    std::shared_ptr<std::unique_ptr<Watch>> watch = std::make_shared<std::unique_ptr<Watch>>();
    // Save pressed; the dialog that comes next is cancelled.
    std::function<void(Walk&, QFileDialog&)> save() const
    {
        // Each run gets a fresh Watch, kept alive by the shared slot until end() is called.
        return [watch = watch](Walk&, QFileDialog& d) {
            *watch = std::make_unique<Watch>();
            // A plain pointer is enough for the timer's callback: destroying the Watch destroys
            // the timer, and the connection with it.
            Watch* seen = watch->get();
            seen->first = &d;
            QObject::connect(&seen->timer, &QTimer::timeout, [seen] {
                auto* again = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                // Keeps waiting while no file dialog is modal, while the first is still on top, or
                // while the new one is not yet active and ready for a click.
                if (!again || again == seen->first || !again->isActiveWindow())
                    return;
                // Stopped before cancelling, because events handled during the click could
                // otherwise fire the timer again on the same dialog.
                seen->timer.stop();
                seen->came = true;
                pressCancel(*again);
            });
            // Started before Save is pressed: the question and the second dialog may run inside
            // that click, and the timer still fires in their event loops.
            seen->timer.start(10);
            pressSave(d);
        };
    }
    // Whether it came; the watch ends, so no later dialog is taken for it.
    bool end() const
    {
        // False also when Save was never reached and no Watch was made.
        const bool came = *watch && (*watch)->came;
        watch->reset();
        return came;
    }
};

// One combination of command, target folder and answer. The strings are literals, so copies of the
// struct may outlive the table they come from.
struct FolderCase {
    const char* command;
    const char* folder;
    int answer;
    const char* effect;
    const char* question; // nothing: none asked
};

// Builds one opening from a table row. The closures copy the case, the name and the shared slots,
// since they run long after this function has returned.
Opening folderOpening(const FolderCase& c)
{
    const UserData data;
    const ShownAgain again;
    const std::string name = "mio-" + std::to_string(c.answer) + ".xbk";
    return modal<QFileDialog>(
        c.command,
        [data, c](Walk& w) {
            data.start()(w);
            // Queued even for the case that expects no question; there the check on the recorded
            // texts must find none.
            w.boxes->answer(c.answer);
        },
        {{"fileNameEdit", "a new book's name typed in the folder", [c, name](Walk& w, QFileDialog& d) {
              // Wrapped in a string so that the characters are compared and not the two pointers.
              if (std::string(c.command) == "Salvacomemodello1") {
                  // A template is proposed under the book's name among the user's templates.
                  EXPECT_EQ(fs::weakly_canonical(d.directory().absolutePath().toStdString()),
                            fs::weakly_canonical(UserData::folder(w, "HypTemplates")));
                  EXPECT_EQ(nameBox(d)->text(), QStringLiteral("esempio.xbk"));
              }
              typeName(d, UserData::folder(w, c.folder) / name);
          }}},
        {"buttonBox", c.effect, again.save()},
        data.after([c, again, name](Walk& w) {
            const fs::path target = UserData::folder(w, c.folder) / name;
            if (c.question) {
                EXPECT_EQ(w.boxes->texts(), std::vector<std::string> {c.question});
            } else {
                EXPECT_TRUE(w.boxes->texts().empty());
            }
            // Called in every case, also where no second dialog is due, because it stops the
            // timer.
            const bool shownAgain = again.end();
            // Written with Yes, or when nothing was asked. For No among the examples this is
            // false: the target must be missing, the book keeps its file, and the dialog must have
            // come back.
            const bool written = !c.question || c.answer == kIdYes;
            EXPECT_EQ(fs::exists(target), written);
            EXPECT_EQ(w.form->currentFile(), written ? target : w.book);
            // Cancel ends the command, while No returns to the dialog, so the two answers differ
            // here although neither writes a file.
            EXPECT_EQ(shownAgain, c.answer == kIdNo && c.question != nullptr) << "Save as shown again";
            // Books among the examples are marked in the title and kept out of the recent files;
            // the templates have no such check.
            if (written && std::string(c.folder) == "es_xbk") {
                EXPECT_TRUE(w.form->windowTitle().contains(QStringLiteral("[esempio]")))
                    << w.form->windowTitle().toStdString();
                const std::vector<std::string>& recent = w.form->recentFiles().files();
                EXPECT_EQ(std::count(recent.begin(), recent.end(), target.string()), 0);
            }
        }));
}

std::vector<Opening> folderQuestionOpenings()
{
    // The examples get each of the three answers, the templates share them between two folders.
    // The last two rows show that "Salva come modello" asks nothing in its own folder but still
    // asks among the examples.
    const FolderCase cases[] = {
        {"FileSaveAsItem", "es_xbk", kIdYes, "Save among the examples, Yes: written there, marked \"[esempio]\", "
                                             "not a recent file", kExamplesQuestion},
        {"FileSaveAsItem", "es_xbk", kIdNo, "Save among the examples, No: Save as opens again; cancelled, nothing "
                                            "written", kExamplesQuestion},
        {"FileSaveAsItem", "es_xbk", kIdCancel, "Save among the examples, Cancel: nothing written",
         kExamplesQuestion},
        {"FileSaveAsItem", "HypTemplates", kIdYes, "Save among the templates, Yes: written there",
         kTemplatesQuestion},
        {"FileSaveAsItem", "Templates", kIdNo, "Save among the other templates, No: Save as opens again",
         kTemplatesQuestion},
        {"FileSaveAsItem", "Templates", kIdCancel, "Save among the templates, Cancel: nothing written",
         kTemplatesQuestion},
        {"Salvacomemodello1", "HypTemplates", kIdYes, "\"Salva come modello\" among the templates: written with "
                                                      "no question", nullptr},
        {"Salvacomemodello1", "es_xbk", kIdCancel, "\"Salva come modello\" among the examples asks first; "
                                                   "Cancel: nothing written", kExamplesQuestion},
    };
    // Each case gets its own environment slot and watch from folderOpening, so no state passes
    // from one to the next.
    std::vector<Opening> openings;
    for (const FolderCase& c : cases)
        openings.push_back(folderOpening(c));
    return openings;
}

} // namespace

// Two groups, so the dialog's own behaviour and the questions about folders are walked under
// separate names.
std::vector<DialogRows> SaveDialogs()
{
    return {
        {"SaveDialog", saveDialogOpenings},
        {"SaveFolderQuestions", folderQuestionOpenings},
    };
}

} // namespace kq::dialogwalk
