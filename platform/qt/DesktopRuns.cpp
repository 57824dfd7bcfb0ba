/*
 * Decides whether a file would be run by the desktop, judging its name and its content separately
 * and together. The extension is compared with a fixed list first, so a listed one settles the
 * matter without the type database. Otherwise up to three MIME lookups each go through the same
 * type test, and one hit is enough. No state is kept between calls, and the file itself is never
 * opened here.
 */
#include "platform/qt/DesktopRuns.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

#include <array>

namespace kq {

namespace {

// Types the openers hand to an interpreter, a loader or an installer.
constexpr std::array kRunnableTypes = {
    "application/x-executable",       "application/x-pie-executable",
    "application/x-sharedlib",        "application/x-shellscript",
    "application/x-desktop",          "text/x-script",
    "application/x-ms-dos-executable", "application/x-msdownload",
    "application/vnd.microsoft.portable-executable", "application/x-ms-ne-executable",
    "application/x-msi",              "application/x-ms-shortcut",
    "application/x-bat",              "text/x-msdos-batch",
    "application/x-java-archive",     "application/java-archive",
    "application/x-java-jnlp-file",   "application/x-perl",
    "text/x-python",                  "text/x-python3",
    "application/x-ruby",             "text/x-tcl",
    "application/x-csh",              "application/javascript",
    "text/javascript",                "application/x-appimage",
    "application/vnd.appimage",       "application/vnd.flatpak",
    "application/vnd.flatpak.ref",    "application/vnd.flatpak.repo",
    "application/vnd.debian.binary-package", "application/x-deb",
    "application/x-rpm",              "application/x-redhat-package-manager",
    "application/vnd.snap",           "application/x-executable-script",
};

// Extensions some desktop runs, whatever this system's type database says.
constexpr std::array kRunnableExtensions = {
    "desktop", "directory", "kdelnk", "sh",    "bash", "zsh",  "ksh",  "csh",       "tcsh",  "fish", "command",
    "run",     "bin",       "out",    "elf",   "so",   "exe",  "com",  "bat",       "cmd",   "msi",  "msp",
    "scr",     "pif",       "lnk",    "cpl",   "ps1",  "psm1", "vbs",  "vbe",       "js",    "jse",  "mjs",
    "wsf",     "wsh",       "hta",    "jar",   "jnlp", "py",   "pyw",  "pyc",       "pl",    "pm",   "rb",
    "php",     "lua",       "tcl",    "appimage", "flatpak", "flatpakref", "flatpakrepo", "snap", "deb",  "rpm",
    "apk",     "service",   "x86_64",
};

// Tests the type together with its ancestors, so a type missing from the list is still caught when
// it derives from a runnable one.
bool runnable(const QMimeType& type)
{
    if (!type.isValid())
        return false;
    // allAncestors leaves out the type itself, so its own name is put in front.
    QStringList names = type.allAncestors();
    names.prepend(type.name());
    for (const QString& name : names) {
        // PostScript is a document for its viewers.
        if ((name.endsWith(QLatin1String("script")) && !name.endsWith(QLatin1String("postscript")))
            || name.contains(QLatin1String("executable")))
            return true;
        // Catches the names that the two patterns above miss, such as application/x-msi or
        // text/x-python.
        for (const char* known : kRunnableTypes)
            if (name == QLatin1String(known))
                return true;
    }
    return false;
}

} // namespace

bool DesktopWouldRun(const QString& fileName, const QByteArray& content)
{
    // Only the part after the last dot counts, in lower case: "Setup.EXE" gives "exe",
    // "notes.sh.txt" gives "txt".
    const QString extension = QFileInfo(fileName).suffix().toLower();
    for (const char* known : kRunnableExtensions)
        if (extension == QLatin1String(known))
            return true;
    const QMimeDatabase types;
    // The name alone, the content alone, then both together. Each can see what the others miss: a
    // shell script called "photo.png" passes by its name and is caught by its content.
    return runnable(types.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension))
           || runnable(types.mimeTypeForData(content)) || runnable(types.mimeTypeForFileNameAndData(fileName, content));
}

} // namespace kq
