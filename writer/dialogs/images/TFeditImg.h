#pragma once
// Hands a picture to a program outside the writer and puts the result back
// when that program ends: mode 0 the program of the picture's file type,
// mode 1 an image effect plug-in, mode 2 a text plug-in whose picture
// replaces the selected text.

#include "model/TXBKset.h"
#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/base/ExternalPrograms.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kq {

class Launcher;

// What the dialog asks of the main window.
struct EditImgHost {
    // The program options on "Estensioni/applicazioni" with the image labels.
    std::function<void()> openOptions;
    // The editor's frames laid out again and repainted.
    std::function<void()> relayout;
    // Mode 2: the selection deleted and the registered picture placed at the caret.
    std::function<void(TXBKoggetto& picture)> replaceSelection;
    // An album picture takes a new picture's content (undo step included).
    std::function<bool(TXBKoggetto& target, NewPictureObject other)> replaceContent;
    std::function<void()> setModified;
};

class TFeditImg final : public DialogBase {
    Q_OBJECT
public:
    static constexpr int kResultAbandoned = 3;

    TFeditImg(TXBKset& document, EditImgHost host, Launcher& launcher, DialogServices& services,
              QWidget* parent = nullptr);
    ~TFeditImg() override;

    int Mode = 0;
    TXBKoggetto* PlacedImage = nullptr;
    TXBKoggetto* AlbumImage = nullptr;
    QString PluginProgram;
    QString PluginParams;
    // Mode 2: the text plug-in's arguments before the file, each passed as it is.
    QStringList PluginArguments;

    bool Idle() const { return m_edit.idle; }
    const std::string& EditedFile() const { return m_edit.file; }

    QGroupBox* RGtipoM = nullptr;
    QRadioButton* RBquesta = nullptr;
    QRadioButton* RBtutte = nullptr;
    QLabel* LabelStato = nullptr;
    QPushButton* Bok = nullptr;
    QPushButton* Bannulla = nullptr;
    QPushButton* Bopzioni = nullptr;
    QPushButton* BApplica = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    bool OkChecks() override;
    void FormShow() override;
    void FormClose() override;
    void done(int result) override;

private:
    void Start();
    void ProgramEnded();
    // True when the result was put in place.
    bool Apply();
    void EnableControls(bool enable);

    TXBKset& m_document;
    EditImgHost m_host;
    Launcher& m_launcher;
    ExternalEdit m_edit;
    // The bytes handed to the program, to tell an edit from none.
    std::vector<std::uint8_t> m_handedOver;
};

} // namespace kq
