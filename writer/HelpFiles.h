#pragma once
// Where the writer's help and examples are: the examples folder "es_xbk",
// looked up in the user's data folder and then in the installed one.

#include <filesystem>
#include <string>
#include <vector>

namespace kq::writer {

inline constexpr const char* kExamplesMissing =
    "Non trovo la directory degli esempi. Potrebbe essere necessario ripetere l'installazione. (";

// The options holding the maker's web addresses; empty hides their items.
inline constexpr const char* kOtherProgramsOption = "OtherProgramsAddress";
inline constexpr const char* kContactOption = "ContactAddress";

struct ExampleFile {
    std::filesystem::path path; // where it was found, else where it was looked for
    bool found = false;
};

// The examples folders as the data folders give them, the user's first.
std::vector<std::filesystem::path> ExamplesFolders();
// In the first of the folders that holds it: the help book, "indexE.xbk"
// when there is one, else "index.xbk"; nothing found names the last folder.
ExampleFile HelpDocument(const std::vector<std::filesystem::path>& folders);
// The examples' index: "index.xbk".
ExampleFile ExamplesDocument(const std::vector<std::filesystem::path>& folders);
// The guided presentation: "demoQRN.xbk".
ExampleFile PresentationDocument(const std::vector<std::filesystem::path>& folders);
// The message for a file that is missing from the examples folder.
std::string ExamplesMissingMessage(const std::filesystem::path& lookedFor);

} // namespace kq::writer
