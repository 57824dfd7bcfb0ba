/*
 * Lends a picture to an external program as a file and brings the edited result back into the
 * document. OK leads through OkChecks to Start, which prepares the file, launches the program for
 * the current Mode and keeps its watcher in m_edit. When the program ends, ProgramEnded checks
 * that something changed and calls Apply, which can also be called from BApplica while the program
 * still runs. m_edit.idle separates the two states: Start clears it, Apply sets it again, and done
 * abandons the edit if it is still clear.
 */
#include "writer/dialogs/images/TFeditImg.h"

#include "editor/qt/TMyyVisual.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/images/EditedPicture.h"
#include "platform/FileBytes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

namespace kq {

namespace {

constexpr const char* kTFeditImgTable = "*_*feditimg_caption\r\n Edita immagine\r\n";
constexpr const char* kPluginFile = "pippo.gif";
// 256 << 20 is 268,435,456 bytes, the limit handed to readFileBytes for the comparison.
constexpr std::uintmax_t kMaxComparedBytes = 256u << 20;

// The error code keeps a failed removal from throwing, so this can also run on clean-up paths.
void removeFileTFeditImg(const std::string& path)
{
    std::error_code ec;
    if (!path.empty())
        std::filesystem::remove(std::filesystem::path(path), ec);
}

// A read that throws gives an empty vector, so the comparison in ProgramEnded needs no error
// handling of its own.
std::vector<std::uint8_t> fileBytesTFeditImg(const std::string& path)
{
    try {
        return readFileBytes(path, kMaxComparedBytes);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

TFeditImg::TFeditImg(TXBKset& document, EditImgHost host, Launcher& launcher, DialogServices& services,
                     QWidget* parent)
    : DialogBase("TFeditImg", services, parent), m_document(document), m_host(std::move(host)), m_launcher(launcher)
{
    // Apply calls replaceContent without testing it, unlike the other callbacks, so an empty one
    // gets a default here.
    if (!m_host.replaceContent)
        m_host.replaceContent = [](TXBKoggetto& target, NewPictureObject other) {
            return ReplacePictureContent(target, std::move(other));
        };
    RGtipoM = named(new QGroupBox(QStringLiteral("Modifica:")), "RGtipoM");
    RBquesta = named(new QRadioButton(QStringLiteral("questa immagine")), "RBquesta");
    RBtutte = named(new QRadioButton(QStringLiteral("l'immagine tutte le volte che compare nell'ipertesto")),
                    "RBtutte");
    RBtutte->setChecked(true);
    auto* choices = new QVBoxLayout(RGtipoM);
    choices->addWidget(RBquesta);
    choices->addWidget(RBtutte);
    LabelStato = named(new QLabel, "LabelStato");
    Bok = named(new QPushButton(QStringLiteral("&Ok")), "Bok");
    Bannulla = named(new QPushButton(QStringLiteral("&Annulla")), "Bannulla");
    Bopzioni = named(new QPushButton(QStringLiteral("&Opzioni...")), "Bopzioni");
    BApplica = named(new QPushButton(QStringLiteral("A&pplica")), "BApplica");
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {Bok, Bannulla, Bopzioni, BApplica})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(RGtipoM);
    left->addWidget(LabelStato);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    SetOkButton(Bok);
    SetCancelButton(Bannulla);
    // Takes the file as it is now, even if the program is still open; the dialog stays when Apply
    // returns false.
    ConnectGuarded(BApplica, &QPushButton::clicked, [this] {
        if (Apply())
            done(kResultOk);
    });
    ConnectGuarded(Bopzioni, &QPushButton::clicked, [this] {
        if (m_host.openOptions)
            m_host.openOptions();
    });
    // The timer repeats, so it is stopped before the click to start the plug-in just once.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        Bok->click();
    });
    FormCreate(kTFeditImgTable);
    // Its own size, or more when the captions, and the longest status line,
    // need it in the screen's font.
    LabelStato->setText(QString::fromUtf8(kEditorEndedStatus));
    // Each dimension takes the larger value: a hint of 300 x 160 gives 330 x 160.
    setFixedSize(QSize(330, 139).expandedTo(sizeHint()));
    LabelStato->clear();
}

// The watcher's callbacks capture this, so the waiting must end before the dialog is gone.
TFeditImg::~TFeditImg() { m_edit.StopWaiting(); }

// Mode must be set before the dialog is shown. Mode 2 has nothing to choose, so the timer presses
// OK on the author's behalf.
void TFeditImg::FormShow()
{
    BApplica->setEnabled(false);
    m_edit.Reset();
    Bopzioni->setVisible(Mode == 0);
    RGtipoM->setVisible(Mode != 2);
    if (Mode == 2) {
        setWindowTitle(QStringLiteral("Edit grafico del testo con plugin"));
        Timer1->start();
    }
}

// Enabling means back to idle, where there is nothing to apply, so BApplica goes off. Disabling
// leaves it alone; Start turns it on once a program runs.
void TFeditImg::EnableControls(bool enable)
{
    Bok->setEnabled(enable);
    Bopzioni->setEnabled(enable);
    RGtipoM->setEnabled(enable);
    if (enable)
        BApplica->setEnabled(false);
}

bool TFeditImg::OkChecks()
{
    // A second OK while a program runs must not start another one on a new file.
    if (m_edit.idle)
        Start();
    // The dialog closes when the program's end was applied.
    return false;
}

void TFeditImg::Start()
{
    EnableControls(false);
    m_edit.cancelled = false;
    try {
        if (Mode == 2) {
            m_edit.file = m_document.GetTempDir() + "/" + kPluginFile;
            // The plug-in writes it: an old one must not pass for its result.
            removeFileTFeditImg(m_edit.file);
        } else {
            if (!AlbumImage)
                throw EditedFileError(std::string());
            // A picture that is not registered cannot be replaced throughout the book, so the
            // choice moves to this one place.
            if (RBtutte->isChecked() && !AlbumImage->Registered())
                RBquesta->setChecked(true);
            m_edit.file = CopyForEditing(m_document, *AlbumImage);
            // Taken after the copy and before the launch, so that any later difference is the
            // program's work.
            m_handedOver = fileBytesTFeditImg(m_edit.file);
        }
    } catch (...) {
        // idle is still true here, so enabling the controls is all it takes to allow another try.
        EnableControls(true);
        throw;
    }
    m_edit.idle = false;
    const QString file = QString::fromStdString(m_edit.file);
    // Mode 0 can ask the author for a program; mode 2 passes a list of arguments, the remaining
    // modes one parameter string. A null watcher means that nothing was started.
    if (Mode == 0)
        m_edit.watcher = RunAssociatedAndWait(
            m_launcher, file, m_edit.process, this, [this] { ProgramEnded(); },
            [this] { return AskProgramForFile(Services(), this); });
    else if (Mode == 2)
        m_edit.watcher = RunProgramWithArguments(m_launcher, PluginProgram, PluginArguments, file, m_edit.process, this,
                                            [this] { ProgramEnded(); });
    else
        m_edit.watcher = RunProgramAndWait(m_launcher, PluginProgram, PluginParams, file, m_edit.process, this,
                                      [this] { ProgramEnded(); });
    if (m_edit.watcher) {
        LabelStato->setText(QString::fromUtf8(kEditRunning));
        BApplica->setEnabled(true);
        return;
    }
    // Undoes the preparation: with the file name cleared, Apply has nothing to read and returns
    // false.
    m_edit.idle = true;
    removeFileTFeditImg(m_edit.file);
    m_edit.file.clear();
    Services().Messages().ShowInfo(kCannotStartEditor);
    EnableControls(true);
}

void TFeditImg::ProgramEnded()
{
    m_edit.Ended();
    if (m_edit.cancelled) {
        done(kResultAbandoned);
        return;
    }
    // A program that failed at once, or an opener that handed the file to a
    // program already running, ends before any edit: the author is told and
    // applies the picture once it is saved.
    if (Mode != 2 && fileBytesTFeditImg(m_edit.file) == m_handedOver) {
        LabelStato->setText(QString::fromUtf8(kEditorEndedStatus));
        BApplica->setEnabled(true);
        Services().Messages().ShowInfo(kEditorEndedUnchanged);
        return;
    }
    if (Apply())
        done(kResultOk);
}

// Reads the file first, so an unreadable picture throws before the document is touched. The result
// then goes to the selection, to one placed picture or to the album picture.
bool TFeditImg::Apply()
{
    if (m_edit.cancelled || m_edit.file.empty())
        return false;
    try {
        NewPictureObject picture = ReadEditedPicture(m_document, m_edit.file);
        if (Mode == 2) {
            TXBKoggetto* registered = picture.Register();
            if (m_host.replaceSelection)
                m_host.replaceSelection(*registered);
        } else if (RBquesta->isChecked() && PlacedImage) {
            // The view backs itself up before the record changes and is told afterwards. Without
            // such a view the record alone is changed.
            auto* view = dynamic_cast<TMyyVisual*>(PlacedImage->View());
            if (view)
                view->CreateBackup();
            TXBKoggetto* registered = picture.Register();
            // Only this placement gets the new index; other places keep pointing to the old
            // picture.
            PlacedImage->Record().PlacedPicture().SetPicture(registered->Index());
            if (view)
                view->ObjectChanged(false);
        } else if (AlbumImage) {
            // The album object stays and takes new content, so its index remains valid wherever it
            // is used.
            m_host.replaceContent(*AlbumImage, std::move(picture));
            if (m_host.relayout)
                m_host.relayout();
        }
        if (m_host.setModified)
            m_host.setModified();
    } catch (const std::exception& error) {
        // Told, and the dialog goes back to idle with the document as it was.
        Services().Messages().ShowError(error.what());
        LabelStato->clear();
        m_edit.idle = true;
        EnableControls(true);
        return false;
    }
    // With a watcher still set the program may have the file open, so its removal is left to
    // FormClose.
    if (Mode == 2 || !m_edit.watcher)
        removeFileTFeditImg(m_edit.file);
    m_edit.idle = true;
    EnableControls(true);
    return true;
}

void TFeditImg::done(int result)
{
    // Apply sets idle before closing with kResultOk, so this catches Cancel and other closings
    // during an edit.
    if (result != kResultOk && !m_edit.idle) {
        m_edit.Abandon();
        EnableControls(true);
    }
    DialogBase::done(result);
}

void TFeditImg::FormClose()
{
    // Closing within the timer's 200 ms must not start the plug-in afterwards.
    Timer1->stop();
    // No end of a program may reach a closed dialog.
    m_edit.StopWaiting();
    removeFileTFeditImg(m_edit.file);
    m_edit.file.clear();
}

} // namespace kq
