#pragma once
// DOC files through the office suite that stands in for Word: "soffice" on
// the PATH, run headless with a private profile in the temporary folder.
// The detected mode is kept in option "LastDetWordN" (-10: test again).

#include <QString>

class QObject;

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kq {

class MessageBoxes;

inline constexpr const char* kWordOption = "LastDetWordN";
inline constexpr const char* kWordFailed = "MsWord non installato, o linguaggio di MsWord non supportato.";
inline constexpr int kWordNotTested = -10;
inline constexpr int kWordNone = 0;
inline constexpr int kWordApplication = 2;
inline constexpr const char* kOfficeProgram = "soffice";

// The stored mode; -10 when absent or not a number.
int StoredWordMode();
void StoreWordMode(int mode);

// The office program standing in for "Word.Application"; empty when none
// is installed ("Word.Basic" never exists here).
QString ConnectWord();

// One conversion of source into outFolder, named like it with the format's
// extension ("rtf" or "doc"); true when that file was written.
bool OfficeConvert(const QString& program, const std::filesystem::path& source,
                   const std::filesystem::path& outFolder, const QString& format,
                   const std::filesystem::path& tempFolder);

// Finds out once whether DOC files can be converted: nothing is tested in
// viewer mode or when a mode other than -10 is stored. tempFolder holds the
// test files, which are gone afterwards.
bool DetectWord(bool viewerMode, const std::filesystem::path& tempFolder);

// The same test without waiting: the office program runs beside the event
// loop, and its end stores the mode. Freed with parent before it ends, it
// is stopped and nothing is stored (the next start tests again).
void StartWordDetection(QObject* parent, const std::filesystem::path& tempFolder);

// Progress of a conversion loop: position and count.
using WordProgress = std::function<void(int position, int count)>;

// The export loop: each RTF file named in sourceFolder becomes a ".doc" of
// the same name in targetFolder; a failed file is tried once more; a second
// failure is told, asks for a new detection and ends the loop. Answers the
// names converted.
std::vector<std::string> ConvertRtfToDoc(const std::filesystem::path& sourceFolder,
                                         const std::filesystem::path& targetFolder,
                                         const std::vector<std::string>& names, MessageBoxes& boxes,
                                         const std::filesystem::path& tempFolder, const WordProgress& progress);

// The import loop: each source becomes the RTF file at the same position of
// targets (named like the source with ".rtf", in one folder). A failure is
// told, asks for a new detection and ends the loop. Answers the targets
// converted.
std::vector<std::filesystem::path> ConvertToRtf(const std::vector<std::filesystem::path>& sources,
                                                const std::vector<std::filesystem::path>& targets,
                                                MessageBoxes& boxes, const std::filesystem::path& tempFolder,
                                                const WordProgress& progress);

} // namespace kq
