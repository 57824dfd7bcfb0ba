#include "writer/HelpFiles.h"

#include "platform/qt/DataFolders.h"

#include <initializer_list>

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

// The first name found in any folder wins over the next name; nothing found
// names the last name in the installed folder, where the examples ship.
ExampleFile findExample(const std::vector<fs::path>& folders, std::initializer_list<const char*> names)
{
    if (folders.empty())
        return {fs::path(*(names.end() - 1)), false};
    for (const char* name : names)
        for (const fs::path& folder : folders) {
            std::error_code ec;
            if (fs::is_regular_file(folder / name, ec))
                return {(folder / name).lexically_normal(), true};
        }
    return {(folders.back() / *(names.end() - 1)).lexically_normal(), false};
}

} // namespace

std::vector<fs::path> ExamplesFolders() { return DataFolderCandidates("quorin", "es_xbk"); }

ExampleFile HelpDocument(const std::vector<fs::path>& folders)
{
    return findExample(folders, {"indexE.xbk", "index.xbk"});
}

ExampleFile ExamplesDocument(const std::vector<fs::path>& folders) { return findExample(folders, {"index.xbk"}); }

ExampleFile PresentationDocument(const std::vector<fs::path>& folders)
{
    return findExample(folders, {"demoQRN.xbk"});
}

std::string ExamplesMissingMessage(const fs::path& lookedFor)
{
    return kExamplesMissing + lookedFor.string() + ")";
}

} // namespace kq::writer
