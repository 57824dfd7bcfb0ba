#include "writer/HelpFiles.h"

#include "platform/qt/DataFolders.h"

#include <initializer_list>

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

// The first name found in any folder wins over the next name; nothing found
// names the last name in the installed folder, where the examples ship.
ExampleFile findExample(std::initializer_list<const char*> names)
{
    const std::vector<fs::path> folders = DataFolderCandidates("quorin", "es_xbk");
    for (const char* name : names)
        for (const fs::path& folder : folders) {
            std::error_code ec;
            if (fs::is_regular_file(folder / name, ec))
                return {(folder / name).lexically_normal(), true};
        }
    return {(folders.back() / *(names.end() - 1)).lexically_normal(), false};
}

} // namespace

ExampleFile HelpDocument() { return findExample({"indexE.xbk", "index.xbk"}); }

ExampleFile ExamplesDocument() { return findExample({"index.xbk"}); }

std::string ExamplesMissingMessage(const fs::path& lookedFor)
{
    return kExamplesMissing + lookedFor.string() + ")";
}

} // namespace kq::writer
