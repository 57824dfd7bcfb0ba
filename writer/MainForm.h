#pragma once
// The writer's main window.

#include <QMainWindow>

#include <filesystem>
#include <memory>

namespace kq {
struct DocumentServices;
class TXBKset;
}

namespace kq::writer {

inline constexpr const char* kProgramName = "Quorin";

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // The document gets the services (nullptr: MakeProgramServices).
    explicit TMainForm(std::shared_ptr<const DocumentServices> services = nullptr, QWidget* parent = nullptr);
    ~TMainForm() override;

    TXBKset& mainXBKset() { return *m_document; }

    // Loads a native document; a failure has already been told to the user.
    bool OpenFile(const std::filesystem::path& file);
    void UpdateCaption(const std::filesystem::path& name);

private:
    std::unique_ptr<TXBKset> m_document;
    std::filesystem::path m_currentFile;
};

} // namespace kq::writer
