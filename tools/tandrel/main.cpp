// The self-installing e-book's stub: reads the package it is part of, puts
// the reader and the e-book in the e-books' folder and starts the reader
// there to install it.
#include "tools/tandrel/EbookPackage.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

int main()
{
    namespace fs = std::filesystem;
    using namespace kq::tandrel;
    try {
        // The package is read where it lies: the entries go straight to their files.
        const PackageArchive archive(fs::path("/proc/self/exe"));
        const EbookPackage& package = archive.Package();
        const InstallTarget target = DefaultInstallTarget();
        InstallEbookPackage(archive, target);
        for (const std::string& line : package.licenceLines)
            std::cout << line << '\n';
        std::cout.flush();

        const fs::path reader = target.folder / package.program.name;
        std::vector<std::string> args = ReaderArguments(package, target.folder);
        args.insert(args.begin(), reader.string());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::chdir(target.folder.c_str()) != 0)
            throw PackageError("impossibile entrare in " + target.folder.string());
        ::execv(reader.c_str(), argv.data());
        std::cerr << "tandrel: impossibile avviare " << reader << ": " << std::strerror(errno) << '\n';
        return 1;
    } catch (const PackageError& e) {
        std::cerr << "tandrel: pacchetto danneggiato: " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "tandrel: installazione non riuscita: " << e.what() << '\n';
    }
    return 1;
}
