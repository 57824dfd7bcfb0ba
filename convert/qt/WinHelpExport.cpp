/*
 * Runs a WinHelp export: the pages go through the converter into a topic file, the contents and
 * project files are written beside it, and the help compiler may then start on the project. A
 * failed write shows its message and ends the run with false. Once the three files are written the
 * result is true, whatever becomes of the compiler. The converter keeps the paths and options set
 * here; only its WinHelp mode is switched off again.
 */
#include "convert/qt/WinHelpExport.h"

#include "convert/TXBKtortf.h"
#include "model/uMsgDirBoxes.h"
#include "platform/qt/Launcher.h"

#include <QStandardPaths>

#include <filesystem>

namespace kq {

namespace {

void showError(MessageBoxes& boxes, const std::string& text)
{
    boxes.show(MessageRequest {"Errore!", text, MessageIcon::Error, MessageButtons::Ok});
}

void showInfo(MessageBoxes& boxes, const std::string& text)
{
    boxes.show(MessageRequest {"Informazione", text, MessageIcon::Information, MessageButtons::Ok});
}

QString fromPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

} // namespace

bool RunWinHelpExport(TXBKtortf& converter, const WinHelpExportRequest& request, MessageBoxes& boxes,
                      Launcher& launcher)
{
    const std::filesystem::path folder(request.folder);
    const std::filesystem::path topic = folder / request.mainFile;
    converter.TitlesAsKeywords = request.titlesAsKeywords;
    converter.PicturesInRtf = request.picturesInRtf;
    converter.SetExportPath(folder.string());
    converter.SetExportFileName(topic.string());

    ExportStatus status;
    {
        // The destructor clears the mode on every way out, an exception included, so it is off
        // before the contents file is written.
        struct WinHelpScope {
            TXBKtortf& converter;
            ~WinHelpScope() { converter.WinHelpMode = false; }
        } scope {converter};
        converter.WinHelpMode = true;
        status = converter.ExportPages(request.pages);
    }
    if (!status.ok) {
        showError(boxes, status.message);
        return false;
    }
    // The other names derive from the topic file: guida.rtf gives guida.CNT, guida.HPJ and
    // guida.hlp.
    std::filesystem::path contents = topic;
    contents.replace_extension(".CNT");
    std::filesystem::path project = topic;
    project.replace_extension(".HPJ");
    status = converter.WriteWinHelpContents(contents.string(), request.pages);
    if (status.ok)
        status = converter.WriteWinHelpProject(project.string(), request.pages);
    if (!status.ok) {
        showError(boxes, status.message);
        return false;
    }

    if (!request.runCompiler)
        return true;
    std::filesystem::path help = topic;
    help.replace_extension(".hlp");
    std::error_code ec;
    // With an error code a file that cannot be deleted does not throw; the outcome is not looked
    // at.
    std::filesystem::remove(help, ec);
    if (request.useRegistered) {
        showInfo(boxes, "Help compiler non trovato. Consultare " + request.compilerHelpAddress
                            + " per sapere come si pu\u00f2 installare correttamente.");
        return true;
    }
    // A bare name is looked up on the PATH; a path must name an existing file.
    const std::filesystem::path named(request.hcpPath);
    QString compiler;
    // For example, tool.exe goes to the PATH search and bin/tool.exe to the file test. An empty
    // setting fails the file test and ends in the message below.
    if (!request.hcpPath.empty() && !named.has_parent_path())
        compiler = QStandardPaths::findExecutable(QString::fromStdString(request.hcpPath));
    else if (std::filesystem::is_regular_file(named, ec))
        compiler = fromPath(named);
    if (compiler.isEmpty()) {
        showInfo(boxes, "File non trovato: " + request.hcpPath);
        return true;
    }
    if (!launcher.startProgram(compiler, {QStringLiteral("/C"), fromPath(project)}, fromPath(folder)))
        showInfo(boxes, "Errore WiEx");
    return true;
}

} // namespace kq
