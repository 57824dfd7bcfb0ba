#pragma once
// Which program opens documents of an extension: the registry's class keys
// as the programs always wrote them, and for the desktop a shared-mime-info
// type, the program's desktop entry with that type and its default in
// mimeapps.list.

#include <filesystem>
#include <string>

namespace kq {

struct FileAssociation {
    std::string extension;                // ".xbk"
    std::string mimeType;                 // "application/x-xbk"
    std::string typeName;                 // the class key's default value
    std::string keyName;                  // the class key: the program file's name
    std::filesystem::path pathToApp;      // the program
    std::filesystem::path iconPath;
    bool showInNew = false;               // "New" menu entry
};

// The program that opens the extension's documents: the class key's open
// command, else the desktop entry set as default for the type; empty when none.
std::string AssociatedProgram(const std::string& extension, const std::string& mimeType);

// Removes the extension's class keys and the type's default.
void RemoveAssociation(const std::string& extension, const std::string& mimeType);

// When the program the extension's association opens documents with is no
// longer there, the association goes: the class keys naming it, the
// type's default naming one of our desktop entries that runs it (or is
// missing), our desktop entries of the type that run it, and the type's
// package once no association is left. True when something went. Throws
// RegistryError.
bool RemoveAssociationOfMissingProgram(const std::string& extension, const std::string& mimeType);

// Writes the class keys, the type's package (the type database is brought up
// to date), the program's desktop entry and the default; nothing when the
// program file is missing. The desktop entry shows the icon file when one
// is given. Throws RegistryError or filesystem_error.
void RegisterAssociation(const FileAssociation& association, const std::filesystem::path& desktopIcon = {});

// The desktop entry that carries the program's types.
std::string AssociationEntryId(const std::string& keyName);
std::filesystem::path MimePackageFile(const std::string& mimeType);

} // namespace kq
