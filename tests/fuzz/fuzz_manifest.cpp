// Fuzz target of the install manifest: any text as a folder's manifest is
// read into safe relative names, and removing what it lists never touches
// anything outside the folder, also through a folder that is a link.
#include "platform/InstallManifest.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fault(const char* what, const std::string& name)
{
    std::fprintf(stderr, "%s: %s\n", what, name.c_str());
    std::abort();
}

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const fs::path root = fs::temp_directory_path() / ("kq-fuzz-manifest-" + std::to_string(::getpid()));
    const fs::path folder = root / "ebooks";
    const fs::path outside = root / "fuori";
    std::error_code ec;
    fs::remove_all(root, ec);
    // A folder with files and folders of its own, one folder a link to
    // another folder beside it, and a file there.
    for (const char* name : {"velmar", "libro.xbk", "docs/readme.txt", "sub/a", "writer/bin/app/quorin"})
        touch(folder / name);
    for (const char* name : {"fuori.txt", "readme.txt", "sub/a"})
        touch(outside / name);
    fs::create_directory_symlink("../fuori", folder / "via");
    std::ofstream(folder / kq::kManifestName, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                      std::streamsize(size));

    std::set<std::string> seen;
    for (const std::string& name : kq::ReadManifest(folder)) {
        if (!kq::IsSafeRelativeName(name) || name == kq::kManifestName)
            fault("unsafe name read", name);
        if (!seen.insert(name).second)
            fault("name read twice", name);
    }
    kq::RemoveListedFiles(folder);
    for (const char* name : {"fuori.txt", "readme.txt", "sub/a"})
        if (!fs::exists(outside / name))
            fault("removed outside the folder", name);
    fs::remove_all(root, ec);
    return 0;
}
