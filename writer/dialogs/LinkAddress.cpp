#include "writer/dialogs/LinkAddress.h"

#include "model/DocPaths.h"
#include "model/TXBKoggetto.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "platform/qt/DesktopDocuments.h"
#include "platform/qt/Launcher.h"

#include <QFileInfo>
#include <QString>
#include <QStandardPaths>
#include <QStringList>

#include <fstream>
#include <optional>

namespace kq {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kQuilPrefix = "quil:";
constexpr std::string_view kRunPrefix = "run:";
constexpr std::string_view kProgPrefix = "prog:";

QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }
QString qs(const fs::path& path) { return QString::fromStdString(path.string()); }

// The link's attribute list; nothing when it cannot be had.
std::optional<std::string> linkAttrs(const TXBKoggetto* link)
{
    std::string attrs;
    try {
        if (link)
            link->WriteHtmlAttrs(attrs);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return attrs;
}

// The attribute list in a new temporary file; empty when it could not be written.
std::string writeParams(const std::string& attrs, std::string_view name, const ProgramLinkServices& s)
{
    try {
        if (!s.tempFile)
            return {};
        const std::string file = s.tempFile(name);
        std::ofstream out(fs::path(file), std::ios::binary | std::ios::trunc);
        out.write(attrs.data(), std::streamsize(attrs.size()));
        return out ? file : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

std::string writeParams(const TXBKoggetto* link, std::string_view name, const ProgramLinkServices& s)
{
    const std::optional<std::string> attrs = linkAttrs(link);
    return attrs ? writeParams(*attrs, name, s) : std::string();
}

// A program named by the user's own settings is a path of this system; one
// with a drive or Windows separators follows the stored-path rules.
fs::path programFromSetting(const std::string& value, const fs::path& folder)
{
    if (HasDrive(value) || value.find('\\') != std::string::npos)
        return ResolveDocumentPath(value, folder);
    return fs::path(value);
}

// True when file lies inside folder once both are canonical.
bool insideFolder(const fs::path& file, const fs::path& folder)
{
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(file, ec);
    const fs::path d = ec ? fs::path() : fs::weakly_canonical(folder, ec);
    if (ec || d.empty())
        return false;
    const fs::path relative = f.lexically_relative(d);
    return !relative.empty() && *relative.begin() != "..";
}

void runFile(std::string_view pathText, const ProgramLinkServices& s, bool onlyInsideFolder)
{
    const std::string written = cp1252ToUtf8(pathText);
    fs::path file;
    if (IsCdDrivePath(pathText))
        file = s.cdPath ? fs::path(s.cdPath(written)) : fs::path();
    else
        file = ResolveDocumentPath(written, s.documentFolder);
    std::error_code ec;
    if (file.empty() || !fs::exists(file, ec)) {
        s.messages.ShowError(std::string(kOpenFileError) + (file.empty() ? written : file.string()));
        return;
    }
    const QFileInfo info(qs(file));
    MessageBoxes& messages = s.messages;
    const auto failed = [&messages, name = file.string()] { messages.ShowError(std::string(kOpenFileError) + name); };
    const bool program = info.isFile() && info.isExecutable()
                         && (!onlyInsideFolder || insideFolder(file, s.documentFolder));
    const bool started = program ? s.launcher.startProgram(qs(file), {}, qs(s.documentFolder))
                             : s.launcher.openWithDesktop(qs(file), failed);
    if (!started)
        failed();
}

void runProgram(std::string_view address, const TXBKoggetto* link, const ProgramLinkServices& s)
{
    std::string_view rest = address;
    if (rest.starts_with(kProgPrefix))
        rest.remove_prefix(kProgPrefix.size());
    const size_t question = rest.find('?');
    const std::string_view head = rest.substr(0, question);
    const std::string_view tail = question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);

    fs::path program;
    if (head.starts_with('\\')) {
        const std::string value = AccessRegValue(cp1252ToUtf8(head), "", true, s.messages);
        if (!value.empty())
            program = programFromSetting(value, s.documentFolder);
    } else {
        program = ResolveDocumentPath(cp1252ToUtf8(head), s.documentFolder);
    }
    if (program.empty()) {
        // No stand-in program: the document's author named nothing that exists.
        s.messages.ShowError(std::string(kEmptyRegistryValue) + cp1252ToUtf8(address) + ")");
        return;
    }
    QStringList args = qs(cp1252ToUtf8(tail)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::string params = writeParams(link, kProgramParamsFile, s);
    if (!params.empty())
        args << qs(params);
    if (!s.launcher.startProgram(qs(program), args, qs(s.documentFolder)))
        s.messages.ShowError(std::string(kOpenFileError) + program.string());
}

// A program named by the user's own settings, never found through the
// document's folder: an absolute path, or a bare name on the search path.
QString settingProgram(const std::string& value)
{
    const QString text = qs(value).trimmed();
    if (text.startsWith(QLatin1Char('/')))
        return text;
    if (text.isEmpty() || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
        return {};
    return QStandardPaths::findExecutable(text);
}

void runRegistryProgram(std::string_view address, const TXBKoggetto* link, const ProgramLinkServices& s)
{
    std::string_view rest = address;
    if (rest.starts_with(kProgPrefix))
        rest.remove_prefix(kProgPrefix.size());
    // The whole text is the value's name: what follows a "?" is no argument.
    const std::string value = AccessRegValue(cp1252ToUtf8(rest), "", true, s.messages);
    if (value.empty()) {
        // Told, and nothing starts in place of the program.
        s.messages.ShowInfo(std::string(kEmptyRegistryValue) + cp1252ToUtf8(address) + ")");
        return;
    }
    const QString program = settingProgram(value);
    if (program.isEmpty())
        return;
    const std::string params = writeParams(link, kProgramParamsFile, s);
    if (params.empty())
        return;
    // A failed start ends the step without a word.
    s.launcher.startProgram(program, {qs(params)}, qs(s.documentFolder));
}

// The attribute list goes in a file the desktop opens by its extension; the
// book fills it, so it must be a document the opener shows, never one it
// runs, installs or follows.
void openParamsFile(std::string_view address, const TXBKoggetto* link, const ProgramLinkServices& services)
{
    const std::string ext = fs::path(cp1252ToUtf8(address)).extension().string();
    MessageBoxes& messages = services.messages;
    const std::optional<std::string> attrs = linkAttrs(link);
    if (!attrs)
        return;
    if (!DesktopOpensAsDocument(qs("params" + ext), QByteArray(attrs->data(), qsizetype(attrs->size())))) {
        messages.ShowError(std::string(kOpenFileError) + cp1252ToUtf8(address));
        return;
    }
    const std::string params = writeParams(*attrs, "params" + ext, services);
    const auto failed = [&messages, params] { messages.ShowError(std::string(kOpenFileError) + params); };
    if (!params.empty() && !services.launcher.openWithDesktop(qs(params), failed))
        failed();
}

} // namespace

LinkAddressKind ClassifyLinkAddress(std::string_view address)
{
    if (address.starts_with(kQuilPrefix))
        return LinkAddressKind::Quil;
    if (address.starts_with(kRunPrefix))
        return LinkAddressKind::Run;
    if (address.starts_with(kProgPrefix))
        return LinkAddressKind::Prog;
    return LinkAddressKind::Other;
}

void OpenLinkAddress(std::string_view address, Launcher& launcher, MessageBoxes& messages)
{
    const std::string text = cp1252ToUtf8(address);
    const auto failed = [&messages, text] { messages.ShowError(std::string(kOpenFileError) + text); };
    if (!launcher.openWithDesktop(qs(text), failed))
        failed();
}

void RunProgramLink(std::string_view address, const TXBKoggetto* link, const ProgramLinkServices& services)
{
    if (address.starts_with(kRunPrefix))
        runFile(address.substr(kRunPrefix.size()), services, false);
    else if (address.find('\\') != std::string_view::npos)
        runProgram(address, link, services);
    else
        openParamsFile(address, link, services);
}

void RunReaderProgramLink(std::string_view address, const TXBKoggetto* link, const ProgramLinkServices& services)
{
    if (address.starts_with(kRunPrefix))
        runFile(address.substr(kRunPrefix.size()), services, true);
    else if (address.find('\\') != std::string_view::npos)
        runRegistryProgram(address, link, services);
    else
        openParamsFile(address, link, services);
}

} // namespace kq
