// Fuzz target of the e-book package reader: any bytes either read as a
// package of three plain file names, every entry streamed whole and its CRC
// checked, or are refused with PackageError.
#include "platform/ZipWriter.h"
#include "tools/tandrel/EbookPackage.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const kq::tandrel::EbookPackage package = kq::tandrel::ReadEbookPackage(bytes);
        for (const auto* entry : {&package.program, &package.setupText, &package.document})
            if (entry->name.empty() || entry->name.find('/') != std::string::npos || entry->name == "..")
                std::abort();
    } catch (const kq::tandrel::PackageError&) {
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzSeeds()
{
    // A package as the writer makes one, with a short stub.
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("kq-fuzz-package-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "velmar", std::ios::binary) << "#!/bin/sh\n";
    std::ofstream(folder / "!!licenseE.txt", std::ios::binary) << "a=velmar /INIT libro.xbk\r\nLicenza\r\n";
    std::ofstream(folder / "libro.xbk", std::ios::binary) << std::string(100, 'x');
    kq::WriteZipArchive(folder / "a.zip",
                        {{folder / "velmar", "velmar"}, {folder / "!!licenseE.txt", "!!licenseE.txt"},
                         {folder / "libro.xbk", "libro.xbk"}},
                        9, {});
    std::ifstream in(folder / "a.zip", std::ios::binary);
    std::ostringstream zip;
    zip << in.rdbuf();
    fs::remove_all(folder);
    const std::string stub = "STUBSTUB";
    const std::uint64_t length = stub.size() + 8 + zip.str().size();
    std::string package = stub;
    for (int i = 0; i < 8; ++i)
        package += char(length >> (8 * i));
    package += zip.str();
    // The same with a byte of the document's data changed: its CRC fails
    // while it streams.
    std::string damaged = package;
    std::size_t local = 0;
    for (int i = 0; i < 3; ++i)
        local = damaged.find(std::string("PK\x03\x04", 4), i == 0 ? 0 : local + 4);
    if (local != std::string::npos) {
        const auto le16 = [&](std::size_t at) {
            return std::size_t(std::uint8_t(damaged[at])) | std::size_t(std::uint8_t(damaged[at + 1])) << 8;
        };
        damaged[local + 30 + le16(local + 26) + le16(local + 28)] ^= 0x55;
    }
    return {std::vector<std::uint8_t>(package.begin(), package.end()),
            std::vector<std::uint8_t>(damaged.begin(), damaged.end())};
}
