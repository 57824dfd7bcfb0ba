/*
 * Lists the user's and the installed folder for a program's data, in search order, and tests
 * whether a file's parent folder is one of them.
 */
#include "platform/qt/DataFolders.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace kq {

namespace fs = std::filesystem;

std::vector<fs::path> DataFolderCandidates(std::string_view program, std::string_view sub)
{
    const fs::path user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    const fs::path installed = fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "data";
    return {user / "KQ" / program / sub, installed / sub};
}

bool IsInDataFolder(const fs::path& file, std::string_view program, std::string_view sub)
{
    std::error_code ec;
    // Both sides are resolved the same way, so ".." and symbolic links do not hide a match, and a
    // candidate need not exist.
    const fs::path folder = fs::weakly_canonical(fs::absolute(file, ec).parent_path(), ec);
    for (const fs::path& candidate : DataFolderCandidates(program, sub))
        if (fs::weakly_canonical(candidate, ec) == folder)
            return true;
    return false;
}

} // namespace kq
