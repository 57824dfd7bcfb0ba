#pragma once
// The image chooser: the one dialog through which the writer gets an image
// object of the open document, from its album, from a picture file on disk
// (converting other formats to GIF or JPEG) or from another e-book's album.
// Cached; the caller sets Mode (and FileToFind or SelectRef), shows it and
// after OK reads ChosenObject, or ChosenObjects in mode 4. Objects it made
// that are not registered stay the dialog's until the caller takes them
// (TakeObject); the next show frees what was not taken.

#include "writer/dialogs/base/DialogBase.h"

#include "model/XBKpicture.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;

namespace kq {

struct DocumentServices;
class FileBrowser;
class TAImageDisplay;
class TOzFileComboBox;
class TOzFileListView;
class TOzSpinEdit;
class TXBKListView;
class TXBKoggetto;
class TXBKset;

class TFimmagini : public DialogBase {
    Q_OBJECT
public:
    // document: the main document the images are for; services: those of the
    // second, invisible document of the other-e-book tab.
    TFimmagini(DialogServices& services, TXBKset& document, std::shared_ptr<const DocumentServices> docServices,
               QWidget* parent = nullptr);
    ~TFimmagini() override;

    // 0 all sources; 1 album only; 2 disk and other e-books; 3 disk only,
    // finding FileToFind; 4 all sources, several images.
    std::uint8_t Mode = 0;
    QString FileToFind;
    std::int32_t SelectRef = -1;
    TXBKoggetto* ChosenObject = nullptr;
    std::vector<TXBKoggetto*> ChosenObjects;

    // The file finder behind both "Trova file..." buttons (images from the
    // disk tab, documents from the other-e-books tab); unset, they stay hidden.
    void SetFinder(std::function<std::optional<QString>(QWidget* parent, int mode)> finder);
    // Where "Clipart" looks for the clip art; empty: the data folders.
    std::vector<std::filesystem::path> ClipartFolders;
    // The desktop's opener for the clip-art download address; unset, the
    // download is not offered.
    void SetAddressOpener(std::function<void(const QString& address)> open) { m_openAddress = std::move(open); }

    // The unregistered object the dialog made, now the caller's; nullptr for
    // a registered object or one the dialog does not hold.
    std::unique_ptr<TXBKoggetto> TakeObject(TXBKoggetto* object);
    // The temporary converted file of the disk tab, empty when none.
    const QString& ConvertedFile() const { return m_converted; }

    // Disk tab
    void DiskPreview();
    void DiskSearch();
    // Album tab
    void AlbumPreview();
    void AlbumSearch();
    // Other e-books tab
    void OtherPreview();
    void OtherSearch();
    void OpenClipart();

    QTabWidget* PageControl1;
    QWidget* TSinterno;
    QWidget* TSfile;
    QWidget* TSaltroIpertesto;
    // album
    QLineEdit* Edit1;
    QPushButton* BCercaI;
    TXBKListView* XBKListViewImg;
    QLabel* LabelNum;
    QCheckBox* CBtransI;
    TAImageDisplay* DisplayImg;
    // disk
    QLineEdit* EditFileF;
    QPushButton* BCercaF;
    QPushButton* BClipart;
    QPushButton* BTrovaF;
    TOzFileComboBox* FileComboF;
    TOzFileListView* FileListF;
    QToolButton* SBdirPrecF;
    QCheckBox* CBtrans;
    QCheckBox* CBclipart;
    TAImageDisplay* AImageF;
    QWidget* PanelImportImg;
    QRadioButton* RBgif;
    QRadioButton* RBjpg;
    TOzSpinEdit* Equalita;
    QLabel* LabelSrcSize;
    QLabel* LabelSize;
    TAImageDisplay* AImageImpF;
    // other e-books
    FileBrowser* BrowserAI;
    QWidget* PanelImmaginiAI;
    QLineEdit* EditAI;
    TXBKListView* XBKListViewAI;
    TAImageDisplay* DisplayAI;
    // bottom
    QPushButton* BOk;
    QPushButton* BAnnulla;
    QCheckBox* CBstretch;

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;

private:
    void TabChanged();
    void SetStretch(bool on);
    void DeleteConverted();
    QStringList SelectedFiles() const;
    TXBKoggetto* Keep(std::unique_ptr<TXBKoggetto> made, TXBKoggetto* existing);
    void Choose(TXBKoggetto* object);

    TXBKset& m_document;
    bool m_busy = false;
    QString m_converted;
    // The pictures the previews show (the displays keep a pointer to them).
    std::shared_ptr<const TXBKpicture> m_albumPicture;
    TXBKpicture m_sourcePicture;
    TXBKpicture m_convertedPicture;
    std::shared_ptr<const TXBKpicture> m_otherPicture;
    std::vector<std::unique_ptr<TXBKoggetto>> m_owned;
    std::vector<QScrollArea*> m_scrolls;
    QSplitter* m_diskSplit = nullptr;
    QSplitter* m_otherSplit = nullptr;
    QScrollArea* m_convertedArea = nullptr;
    std::function<std::optional<QString>(QWidget* parent, int mode)> m_finder;
    std::function<void(const QString& address)> m_openAddress;
};

} // namespace kq
