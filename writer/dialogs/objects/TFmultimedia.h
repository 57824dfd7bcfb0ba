#pragma once
// Creates and edits multimedia objects: a media file played by the media
// player (audio or video), and an instance of a custom component made from
// a prototype of the library with property values of its own. A new object
// is made at OK, not registered, and handed over with TakeMadeObject. A
// generic object (an applet or an embedded control) is its HTML code with
// a size and a main reference.

#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/links/WrapperHosts.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace kq {

class TWrapperPanel;

class MediaPlayback;
class TMyMediaPlayer;
class TAImageDisplay;
class TInsiemeCornici;
class TOzPropList;
class TOzSpinEdit;
class TXBKorderedTree;
class TXBKpicture;
class TXBKoggetto;
class TXBKset;

struct MultimediaHost {
    TXBKset* document = nullptr;
    // The library of prototypes the tree shows.
    TXBKset* library = nullptr;
    // The main window offers the custom-component command.
    bool customOffered = false;
    std::function<std::unique_ptr<MediaPlayback>()> makePlayback;
    // The link dialog choosing a file (mode 11) and a page or file (mode 4).
    std::function<TXBKoggetto*(QWidget* parent)> chooseFile;
    std::function<TXBKoggetto*(QWidget* parent, TXBKoggetto* preselected)> choosePageOrFile;
    // The image chooser (mode 1): the chosen image, registered.
    std::function<TXBKoggetto*(QWidget* parent, std::int32_t preselected)> chooseImage;
    // The main window's reference picker for the generic object's markers.
    WrapperReferencePicker pickReference;
    // The album on its "Files" tab with the file preselected; empty until
    // the album is there.
    std::function<void(QWidget* parent, TXBKoggetto* file)> editFile;
    // Loads a library file into the library document; false when it fails.
    std::function<bool(const std::filesystem::path& file)> loadLibrary;
    std::filesystem::path libraryFolder;
    // Options "MMAnte" and "DefaultLib".
    std::function<std::string(const char* name)> readOption;
    std::function<void(const char* name, const std::string& value)> writeOption;
};

class TFmultimedia : public DialogBase {
    Q_OBJECT
public:
    enum Page { kMedia = 0, kGeneric = 1, kCustom = 2 };

    TFmultimedia(DialogServices& services, MultimediaHost host, QWidget* parent = nullptr);
    ~TFmultimedia() override;

    TXBKoggetto* EditObject = nullptr;
    std::int32_t SelectPrototype = -1;
    void SetStartPage(Page page) { m_startPage = page; }
    std::unique_ptr<TXBKoggetto> TakeMadeObject();

    // A file name shortened in the middle to 30 characters.
    static std::string ShortName(const std::string& name);
    // "Audio" for .WAV and .MID, else video.
    static bool AudioByExtension(const std::string& name);
    // The prototype's property definitions: after its int32 count N and N
    // bytes of packed-file references; nothing when N does not fit.
    static std::optional<std::vector<std::uint8_t>> PrototypeDefinitions(const std::vector<std::uint8_t>& content);

    // Shows a prototype (from the tree) as the chosen one.
    void ShowPrototype(TXBKoggetto* prototype);
    TXBKoggetto* ChosenPrototype() const { return m_prototype; }
    TXBKoggetto* MediaFile() const { return m_media; }

    QTabWidget* PageControl1;
    QPushButton* Bname;
    QRadioButton* RBaudio;
    QRadioButton* RBvideo;
    QRadioButton* RBpulsanti;
    QRadioButton* RBciclica;
    TOzSpinEdit* Eloop;
    QCheckBox* CInfiniti;
    QWidget* SizePanel;
    TOzSpinEdit* EditX;
    TOzSpinEdit* EditY;
    QCheckBox* CBpercent;
    TMyMediaPlayer* MediaPlayer1;
    QPushButton* BProt;
    QCheckBox* CBante;
    QWidget* DimPanel;
    TOzSpinEdit* EDimX;
    TOzSpinEdit* EDimY;
    QCheckBox* CBpercentCus;
    TXBKorderedTree* XBKorderedTree1;
    TOzPropList* OzPropList1;
    QPushButton* BEditaFile;
    // The custom page's preview: a picture property's picture, a page
    // property's page.
    TAImageDisplay* ImagePreview;
    TInsiemeCornici* PagePreview;
    QPushButton* BOk;
    QPushButton* BAnnulla;

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;

private:
    void ChooseFile();
    void SetMedia(TXBKoggetto* media);
    void LoadPlayer();
    void ClosePlayer();
    void TypeChanged();
    void ChooseLibrary();
    void TreeClicked();
    void PropertyPreview(struct TProp& prop);
    void EditProperty(struct TProp& prop);
    void Store(TXBKoggetto& object);
    void ClearPreview();

    MultimediaHost m_host;
    TWrapperPanel* m_wrapper = nullptr;
    Page m_startPage = kMedia;
    std::unique_ptr<TXBKoggetto> m_made;
    TXBKoggetto* m_media = nullptr;
    TXBKoggetto* m_prototype = nullptr;
    TXBKoggetto* m_previewFile = nullptr;
    std::int32_t m_altPicture = -1;
    std::shared_ptr<const TXBKpicture> m_previewPicture;
    std::string m_mediaCopy;
};

} // namespace kq
