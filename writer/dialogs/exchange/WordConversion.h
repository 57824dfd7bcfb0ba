#pragma once
// DOC files through the office suite that stands in for Word: "soffice" on
// the PATH, run headless with a private profile in the temporary folder.
// The detected mode is kept in option "LastDetWordN" (-10: test again).

#include <QDeadlineTimer>
#include <QString>

class QProcess;

#include <filesystem>
#include <functional>
#include <memory>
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
// How much lower the start-up test's office runs than the program.
inline constexpr int kBackgroundOfficeNice = 5;
// Long enough for the suite's first start with a fresh profile.
inline constexpr int kConvertTimeoutMs = 180000;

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

// Every source converted by one run of the office (one start, one profile)
// into outFolder; answers, per source, whether its file was written. waiting
// is called now and then while the office runs.
std::vector<bool> OfficeConvertAll(const QString& program, const std::vector<std::filesystem::path>& sources,
                                   const std::filesystem::path& outFolder, const QString& format,
                                   const std::filesystem::path& tempFolder, const std::function<void()>& waiting);

// Finds out once whether DOC files can be converted: nothing is tested in
// viewer mode or when a mode other than -10 is stored. tempFolder holds the
// test files, which are gone afterwards.
bool DetectWord(bool viewerMode, const std::filesystem::path& tempFolder);

// A window's one office test: started beside the event loop at start-up, or
// waited for when a dialog needs the answer. A test that runs is joined, never
// doubled (two offices on one profile block each other), and each ends within
// timeoutMs, failing. Freed while it runs, the test is stopped and nothing is
// stored (the next start tests again).
class WordDetection {
public:
    explicit WordDetection(int timeoutMs = kConvertTimeoutMs);
    ~WordDetection();
    WordDetection(const WordDetection&) = delete;
    WordDetection& operator=(const WordDetection&) = delete;

    // Starts the test without waiting, unless one runs or a mode is stored;
    // its end stores the mode. Started beside the window, its office runs at
    // a lower priority than the program; one a dialog waits for does not.
    enum class Priority { Background, Waited };
    void Start(const std::filesystem::path& tempFolder, Priority priority = Priority::Background);
    // Whether DOC files can be converted, waiting for the test.
    bool Detect(bool viewerMode, const std::filesystem::path& tempFolder);
    bool Running() const { return m_process != nullptr; }

private:
    void finish(bool ok);

    int m_timeoutMs;
    std::unique_ptr<QProcess> m_process;
    QDeadlineTimer m_deadline;
    std::filesystem::path m_text;
    std::filesystem::path m_rtf;
};

// Progress of a conversion loop: position and count.
using WordProgress = std::function<void(int position, int count)>;

// The export loop: each RTF file named in sourceFolder becomes a ".doc" of
// the same name in targetFolder; a failed file is tried once more; a second
// failure is told, asks for a new detection and ends the loop. Answers the
// names converted. All files go through one office run (a second for those
// that failed), into a folder of their own first so that targetFolder only
// gets the files before the first failure, as one run per file would.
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
