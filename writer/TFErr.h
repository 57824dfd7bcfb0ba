#pragma once
// A memo of text with a progress line: the import report, and the setup text
// of a self-installing e-book, which its OK saves before it builds the
// package's archive.

#include "writer/ZipBinding.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kq {
class MessageBoxes;
}

namespace kq::writer {

inline constexpr const char* kSetupTextFile = "!!licenseE.txt";

// What the package role needs.
struct PackageTextJob {
    std::filesystem::path utilitiesFolder; // where the edited text is saved
    std::filesystem::path zipFile;
    ZipParams params;
    std::vector<std::filesystem::path> files;
    std::string startLine; // the setup text's first line
    MessageBoxes* messages = nullptr;
};

class TFErr : public QDialog {
    Q_OBJECT
public:
    explicit TFErr(QWidget* parent = nullptr);

    QLabel* Label1() const { return m_label1; }
    QLabel* Memo1() const { return m_memo1; }
    QPlainTextEdit* Memo2() const { return m_memo2; }
    QPushButton* Button1() const { return m_button1; }
    QPushButton* BInterrompi() const { return m_interrompi; }
    QPushButton* Bload() const { return m_load; }
    QPushButton* BSave() const { return m_save; }

    // Turns the dialog into the setup-text editor of a package.
    void SetPackageJob(PackageTextJob job);
    // The files Bload and BSave ask for (the program's: Qt's dialogs).
    std::function<std::optional<std::filesystem::path>()> chooseOpenText;
    std::function<std::optional<std::filesystem::path>()> chooseSaveText;

    // The archive's progress: remembers the total, shows "NN% " per step.
    int PackageZipProgress(const ZipCallbackRecord& record);
    // Whether OK built the archive.
    bool archiveBuilt() const { return m_built; }

    void Button1Click();
    void BInterrompiClick();
    void BloadClick();
    void BSaveClick();

public slots:
    void reject() override;

private:
    QLabel* m_label1 = nullptr;
    QLabel* m_memo1 = nullptr;
    QPlainTextEdit* m_memo2 = nullptr;
    QPushButton* m_button1 = nullptr;
    QPushButton* m_interrompi = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_save = nullptr;
    std::optional<PackageTextJob> m_job;
    std::uint64_t m_total = 0;
    std::uint64_t m_done = 0;
    bool m_zipping = false;
    bool m_built = false;
};

// Text as the setup text stores it: UTF-8 lines ending in CR LF.
std::string SetupTextBytes(const QString& text);
// The text without its first line, from the stored bytes.
QString SetupTextWithoutStartLine(const std::string& bytes);

} // namespace kq::writer
