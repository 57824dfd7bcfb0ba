/*
 * Carries out the action chosen for a link to a packed file: save a copy, open it on the desktop,
 * or pass it to a configured program. FollowLink looks up the setting for the extension and either
 * calls the action directly or shows the dialog, whose buttons lead to the same run and save.
 * Those two therefore work with and without a visible window, and close it only when there is one.
 * FileObject and OnAdvanced must be set before FollowLink is called.
 */
#include "writer/dialogs/links/TFFiles.h"

#include "model/TXBKoggetto.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "platform/qt/Launcher.h"
#include "writer/dialogs/base/DialogServices.h"

#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace kq {

namespace {

// kAsk has no case in FollowLink's switch: it and any unlisted number reach the default branch,
// which shows the dialog.
constexpr int kAsk = 0;
constexpr int kSave = 1;
constexpr int kRun = 2;
constexpr int kRunProgram = 3;

QString screenText(const std::string& utf8) { return QString::fromStdString(utf8); }

// The content goes to a file beside the target first, which replaces the
// target only once it is complete.
bool replaceWithContent(const std::function<bool(const TXBKoggetto&, const std::string&)>& save,
                        const TXBKoggetto& object, const std::filesystem::path& target)
{
    // Appending to the full name keeps both files in one folder, so the rename needs no copy
    // between file systems: "a.txt" is written as "a.txt.partial". A failed write or rename
    // removes the partial file and leaves an existing target as it was.
    std::filesystem::path partial = target;
    partial += ".partial";
    std::error_code ignored;
    if (!save(object, partial.string())) {
        std::filesystem::remove(partial, ignored);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, target, error);
    if (error) {
        std::filesystem::remove(partial, ignored);
        return false;
    }
    return true;
}

} // namespace

TFFiles::TFFiles(DialogServices& services, Launcher& launcher, QWidget* parent)
    : DialogBase("TFFiles", services, parent)
    , m_launcher(launcher)
{
    setWindowTitle(QStringLiteral("Collegamento a file"));
    // Set here so that a caller can still replace it after construction.
    SaveContent = [](const TXBKoggetto& object, const std::string& path) { return object.SaveContentToFile(path); };
    auto* intro = new QLabel(QStringLiteral("Il collegamento su cui hai cliccato punta al file:"), this);
    intro->setObjectName(QStringLiteral("Label1"));
    LabelFile = new QLabel(this);
    LabelFile->setObjectName(QStringLiteral("LabelFile"));
    QFont bold = LabelFile->font();
    bold.setBold(true);
    LabelFile->setFont(bold);
    auto* choose = new QLabel(QStringLiteral("Scegli l'azione da compiere:"), this);
    choose->setObjectName(QStringLiteral("Label2"));
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default on, a focused button would take over the Enter key from Bsalva.
        b->setAutoDefault(false);
        return b;
    };
    Besegui = button("Besegui", "&Esegui");
    Bsalva = button("Bsalva", "&Salva...");
    Bavanzate = button("Bavanzate", "A&vanzate...");
    BAnnulla = button("BAnnulla", "&Annulla");
    Bsalva->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Besegui, Bsalva, Bavanzate, BAnnulla})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(LabelFile);
    layout->addWidget(choose);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);
    SetCancelButton(BAnnulla);
    ConnectGuarded(Besegui, &QPushButton::clicked, [this] { run(); });
    ConnectGuarded(Bsalva, &QPushButton::clicked, [this] { save(); });
    ConnectGuarded(Bavanzate, &QPushButton::clicked, [this] {
        // Tested at the click, because the caller assigns OnAdvanced only after the constructor
        // has run.
        if (OnAdvanced)
            OnAdvanced(this);
    });
}

TFFiles::~TFFiles() = default;

std::string TFFiles::BaseNameOf(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of("/\\");
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string TFFiles::ExtensionOf(const std::string& fileName)
{
    // Dropping the folders first keeps a dot in a folder name from counting: "dir.old/readme"
    // gives "", while "x/a.tar.GZ" gives ".gz".
    const std::string base = BaseNameOf(fileName);
    const std::size_t dot = base.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = base.substr(dot);
    // Bytes from 0x80 up stay unchanged, so accented capitals are not lowered. The unsigned
    // parameter matters, as tolower is undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return c < 0x80 ? char(std::tolower(c)) : char(c); });
    return ext;
}

int TFFiles::FollowLink()
{
    if (!FileObject)
        return kResultCancel;
    // The stored name is in code page 1252, and the settings are queried in UTF-8.
    const std::string ext = cp1252ToUtf8(ExtensionOf(FileObject->GetFileName()));
    switch (GetExtCompOption(ext, kAsk)) {
    case kSave:
        save();
        return kResultOk;
    case kRun:
        run();
        return kResultOk;
    case kRunProgram:
        runWith(GetExtAppPath(ext));
        return kResultOk;
    default:
        return exec();
    }
}

void TFFiles::FormShow()
{
    Bavanzate->setVisible(bool(OnAdvanced));
    if (!FileObject)
        return;
    // An already extracted file shows its own name, used without conversion; only the stored name
    // needs converting from code page 1252.
    const std::string& extracted = FileObject->ExternalFile();
    LabelFile->setText(extracted.empty() ? screenText(cp1252ToUtf8(BaseNameOf(FileObject->GetFileName())))
                                         : screenText(BaseNameOf(extracted)));
    // The size must be final before centring. With a 1920x1040 area at the origin and a 400x200
    // dialog, the centres (959,519) and (199,99) put the corner at (760,420).
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TFFiles::extract()
{
    return FileObject ? screenText(FileObject->ExtractContent()) : QString();
}

void TFFiles::run()
{
    const QString file = extract();
    if (!file.isEmpty())
        m_launcher.openWithDesktop(file);
    // FollowLink also calls this with no dialog open, when there is nothing to close.
    if (isVisible())
        done(kResultOk);
}

void TFFiles::runWith(const std::string& program)
{
    // Only FollowLink comes here, before any dialog is shown, so no done() is needed.
    const QString file = extract();
    // The file is the program's one argument: names with blanks stay whole.
    if (!file.isEmpty() && !program.empty())
        m_launcher.startProgram(screenText(program), {file}, {});
}

void TFFiles::save()
{
    if (FileObject) {
        const std::string stored = cp1252ToUtf8(BaseNameOf(FileObject->GetFileName()));
        const std::string& extracted = FileObject->ExternalFile();
        const std::filesystem::path proposed = extracted.empty() ? stored : BaseNameOf(extracted);
        // Cancelling the file choice yields no target, so nothing is written; a visible dialog
        // still closes with kResultOk, as it does after the error box.
        if (const std::optional<std::filesystem::path> target =
                Services().ChooseSaveFile(this, QStringLiteral("Salva"), QStringLiteral("*.*|*.*"), proposed))
            if (!replaceWithContent(SaveContent, *FileObject, *target))
                Services().Messages().ShowError("Salvataggio non riuscito!\r\n" + target->string());
    }
    if (isVisible())
        done(kResultOk);
}

} // namespace kq
