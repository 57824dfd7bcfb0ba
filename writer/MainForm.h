#pragma once
// The writer's main window.

#include <QMainWindow>

#include <filesystem>
#include <memory>

namespace kq {
class TXBKset;
}

namespace kq::writer {

inline constexpr const char* kProgramName = "Quorin";

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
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
