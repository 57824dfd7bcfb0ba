// The uninstaller the writer leaves to run: once the writer has ended it
// removes the files its folder's manifest lists, then the folders left
// empty, then an association naming the program that went.
#include "platform/FileAssociation.h"
#include "platform/InstallManifest.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <iostream>
#include <thread>

namespace {

bool parentIsWriter(pid_t parent)
{
    std::ifstream comm("/proc/" + std::to_string(parent) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name == "quorin";
}

} // namespace

int main(int argc, char* argv[])
{
    namespace fs = std::filesystem;
    if (argc != 2 || !*argv[1]) {
        std::cerr << "uso: vostrun <cartella>\n";
        return 2;
    }
    const fs::path folder = fs::path(argv[1]).lexically_normal();
    // The writer starts us as it ends: wait until it has gone, at most a few
    // seconds.
    const pid_t parent = ::getppid();
    if (parentIsWriter(parent))
        for (int i = 0; i < 100 && ::getppid() == parent; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (kq::IsProtectedFolder(folder)) {
        std::cerr << "vostrun: " << folder.string() << " non viene cancellata (nessun elenco di installazione)\n";
        return 1;
    }
    const std::vector<fs::path> stayed = kq::RemoveListedFiles(folder);
    for (const fs::path& p : stayed)
        std::cerr << "vostrun: rimasto " << p.string() << '\n';
    // The desktop no longer offers the writer just removed for its documents.
    try {
        kq::RemoveAssociationOfMissingProgram(".xbk", "application/x-xbk");
    } catch (const std::exception& e) {
        std::cerr << "vostrun: associazione dei file .xbk non rimossa: " << e.what() << '\n';
    }
    return 0;
}
