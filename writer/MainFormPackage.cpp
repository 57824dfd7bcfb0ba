// "Salva ebook autoinstallante": the document, the reader and the setup text
// in one program file that installs the e-book.
#include "writer/MainForm.h"

#include "model/DocumentServices.h"
#include "model/uMsgDirBoxes.h"
#include "model/uMsgDirFiles.h"
#include "platform/FileBytes.h"
#include "platform/qt/DataFolders.h"
#include "writer/PackageFile.h"
#include "writer/TFErr.h"
#include "writer/ZipBinding.h"

#include <QPlainTextEdit>
#include <QStatusBar>

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

// Serves twice: as the folder name to look up among the data folder candidates, and as the path
// prefix shown when a program is missing.
constexpr const char* kUtilitiesFolder = "RozizUrida";
constexpr const char* kPackageMissing = "Manca il file necessario al pacchetto: ";

// The first of the folders holding the file; none: empty.
fs::path utilityFile(const std::vector<fs::path>& folders, const char* name)
{
    // The order of the folders is their priority. The error_code overload turns a folder that
    // cannot be read into "not here" instead of an exception, so the search goes on.
    for (const fs::path& folder : folders) {
        std::error_code ec;
        if (fs::is_regular_file(folder / name, ec))
            return folder / name;
    }
    return {};
}

} // namespace

std::vector<fs::path> TMainForm::utilitiesFolders() const
{
    // Folders given by the hook replace the standard candidates; the two lists are not joined.
    return m_hooks.utilitiesFolders.empty() ? DataFolderCandidates("quorin", kUtilitiesFolder)
                                            : m_hooks.utilitiesFolders;
}

bool TMainForm::EditPackageText(const fs::path& utilities, const fs::path& zipFile, const ZipParams& params,
                                const std::vector<fs::path>& files)
{
    TFErr dialog(this);
    PackageTextJob job;
    job.utilitiesFolder = utilities;
    job.zipFile = zipFile;
    job.params = params;
    job.files = files;
    // The document goes in by file name alone, without its folder: "/home/u/book.x" ends the line
    // with "/INIT book.x".
    job.startLine = std::string("a=") + kReaderProgram + " /INIT " + m_currentFile.filename().string();
    job.messages = &m_services->Messages();
    dialog.SetPackageJob(std::move(job));
    // Searched in all the folders, although the job names just the first. When no folder has the
    // text, the memo keeps what the dialog put there.
    const fs::path text = utilityFile(utilitiesFolders(), kSetupTextFile);
    if (!text.empty()) {
        const std::vector<std::uint8_t> bytes = readFileBytes(text, 16u << 20);
        dialog.Memo2()->setPlainText(SetupTextWithoutStartLine(std::string(bytes.begin(), bytes.end())));
    }
    dialog.exec();
    return dialog.archiveBuilt();
}

void TMainForm::SaveSFXebook1Click()
{
    if (m_viewerMode)
        return;
    CommandRunner::BusyScope busy(m_commands);
    // Saved first because the package takes the document from disk. The name is read after the
    // save, which may have changed it.
    FileSave();
    if (m_currentFile == kUntitled || !m_saveSucceeded)
        return;
    const fs::path document = m_currentFile;
    const auto chosen = m_chooser->choosePackageFile(
        this, document.parent_path(), fs::path(document.filename()).replace_extension(kPackageExtension).string());
    if (!chosen)
        return;
    // The extension is forced again on the answer, since the user can type another one or none.
    const fs::path package = fs::path(*chosen).replace_extension(kPackageExtension);
    const std::vector<fs::path> folders = utilitiesFolders();
    const fs::path stub = utilityFile(folders, kStubProgram);
    const fs::path reader = utilityFile(folders, kReaderProgram);
    // Besides naming the missing program, this check proves the folder list is not empty, which
    // front() below relies on.
    for (const auto& [found, name] : {std::pair{stub, kStubProgram}, std::pair{reader, kReaderProgram}})
        if (found.empty()) {
            m_services->Messages().ShowError(std::string(kPackageMissing) + kUtilitiesFolder + "/" + name);
            return;
        }

    statusBar()->showMessage(QStringLiteral("Export in corso, fase 1: "));
    // A destructor clears the message, so each return below and an exception do it too.
    struct ClearStatus {
        QStatusBar* bar;
        ~ClearStatus() { bar->clearMessage(); }
    } clearStatus{statusBar()};
    // The edited text is the user's own.
    const fs::path utilities = folders.front();
    const std::vector<fs::path> files{reader, utilities / kSetupTextFile, document};
    const fs::path zipFile = fs::path(GetTempDir()) / fs::path(package.filename()).replace_extension(".zip");
    std::error_code ec;
    // A leftover archive of the same name goes first; if there is none, the error is ignored.
    fs::remove(zipFile, ec);
    // Declared before the dialog runs, so the temporary archive goes on cancel, on failure and
    // after the package is written.
    struct RemoveArchive {
        fs::path file;
        ~RemoveArchive()
        {
            std::error_code ignored;
            fs::remove(file, ignored);
        }
    } removeArchive{zipFile};
    // Cancel or "Interrompi" builds nothing: an older package stays as it was.
    if (!EditPackageText(utilities, zipFile, InitZipParams(this), files))
        return;
    try {
        WritePackageFile(package, stub, zipFile);
    } catch (const FileError& e) {
        m_services->Messages().ShowError(e.what());
    }
}

} // namespace kq::writer
