#pragma once
// Following a link to a packed file: by the setting stored for the file's
// extension the file is saved, opened with the desktop's program or handed
// to the configured program; with no setting the dialog asks. Writer and
// reader both make it for one use:
//
//     TFFiles files(services, launcher, parent);
//     files.FileObject = link;
//     files.OnAdvanced = ...;   // the extension options, when the program has them
//     files.FollowLink();

#include "writer/dialogs/base/DialogBase.h"

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace kq {

class Launcher;
class TXBKoggetto;

class TFFiles : public DialogBase {
    Q_OBJECT
public:
    TFFiles(DialogServices& services, Launcher& launcher, QWidget* parent = nullptr);
    ~TFFiles() override;

    TXBKoggetto* FileObject = nullptr;
    // "A&vanzate...": opens the extension options over the dialog; the
    // button is hidden while nobody answers.
    std::function<void(QWidget* parent)> OnAdvanced;
    // Copies the content to a file (tests make it fail).
    std::function<bool(const TXBKoggetto&, const std::string& path)> SaveContent;

    // Acts as the extension's setting says, or shows the dialog modally.
    // The dialog's result, 1 for the actions taken without it.
    int FollowLink();

    // The extension (lower case, with its dot) and the name without folder
    // of a stored file name, "\\" or "/" separating folders.
    static std::string ExtensionOf(const std::string& fileName);
    static std::string BaseNameOf(const std::string& fileName);

    QLabel* LabelFile = nullptr;
    QPushButton* Besegui = nullptr;
    QPushButton* Bsalva = nullptr;
    QPushButton* Bavanzate = nullptr;
    QPushButton* BAnnulla = nullptr;

protected:
    void FormShow() override;

private:
    void run();
    void save();
    void runWith(const std::string& program);
    // The extracted file's full path, "" after the engine's error box.
    QString extract();

    Launcher& m_launcher;
};

} // namespace kq
