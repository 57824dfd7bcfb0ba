#pragma once
// The questions the file commands put to the user through a dialog of their
// own: which file to open, where to save, the edit password. The program
// shows Qt's dialogs; tests hand in a scripted chooser.

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace kq::writer {

// The save dialog's two filter entries.
inline constexpr int kFilterNative = 1;
inline constexpr int kFilterOther = 2;

struct SaveChoice {
    std::filesystem::path file;
    int filterIndex = kFilterNative;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The file to open; nothing after Cancel.
    virtual std::optional<std::filesystem::path> chooseOpenFile(QWidget* parent, const std::filesystem::path& folder) = 0;
    // Where to save; folder empty: the dialog's own. proposed is a file name.
    virtual std::optional<SaveChoice> chooseSaveFile(QWidget* parent, const std::filesystem::path& folder,
                                                     const std::string& proposed) = 0;
    // The masked box "Modo editor"; nothing after Cancel.
    virtual std::optional<std::string> askEditPassword(QWidget* parent) = 0;
    // Where to save a self-installing e-book ("Ebook autoinstallante", *.run).
    virtual std::optional<std::filesystem::path> choosePackageFile(QWidget* parent, const std::filesystem::path& folder,
                                                                  const std::string& proposed)
    {
        const auto choice = chooseSaveFile(parent, folder, proposed);
        return choice ? std::optional(choice->file) : std::nullopt;
    }
};

class QtFileChooser final : public FileChooser {
public:
    std::optional<std::filesystem::path> chooseOpenFile(QWidget* parent, const std::filesystem::path& folder) override;
    std::optional<SaveChoice> chooseSaveFile(QWidget* parent, const std::filesystem::path& folder,
                                             const std::string& proposed) override;
    std::optional<std::string> askEditPassword(QWidget* parent) override;
    std::optional<std::filesystem::path> choosePackageFile(QWidget* parent, const std::filesystem::path& folder,
                                                          const std::string& proposed) override;
};

} // namespace kq::writer
