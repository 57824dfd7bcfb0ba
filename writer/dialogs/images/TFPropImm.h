#pragma once
// The image properties: alternative text, position, size (pixels or per
// cent of the image's own size), border, low-resolution and mouse-over
// images of one placed image; it also switches the album image's GIF
// transparency and replaces the album image everywhere it is used. Cached.
// The caller sets PlacedImage (nullptr for a new placement) and gives the
// image to place or the replacement, shows it and after OK takes the new
// placement with TakePlacedImage.

#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/images/ChosenImage.h"

#include "model/PictureReplace.h"
#include "model/TXBKoggetto.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace kq {

class TAImageDisplay;
class TOzSpinEdit;
class TXBKpicture;
class TXBKset;

// What the dialog asks of the editor and of the image chooser.
struct PropImmHooks {
    // The image chooser in a mode (0, or 2 for the replacement); empty after Cancel.
    std::function<ChosenImage(int mode)> chooseImage;
    // Before and after an edited placement changes: its view records the
    // undo step, then refreshes from the object and reports the change.
    std::function<void(TXBKoggetto& placed)> beforeEdit;
    std::function<void(TXBKoggetto& placed)> afterEdit;
    // The undo step of a replaced album image ("Modifica immagine <name>").
    PictureBackupHook pictureBackup;
    // The editor's frames laid out again after a replacement.
    std::function<void()> relayout;
};

class TFPropImm : public DialogBase {
    Q_OBJECT
public:
    TFPropImm(DialogServices& services, TXBKset& document, PropImmHooks hooks, QWidget* parent = nullptr);
    ~TFPropImm() override;

    // The placed image to edit; nullptr places a new one.
    TXBKoggetto* PlacedImage = nullptr;
    // The album image to place (PlacedImage nullptr), and one the placement
    // shows instead of its own; the dialog owns them when unregistered.
    void SetNewImage(ChosenImage image) { m_newImage = std::move(image); }
    void SetReplacementImage(ChosenImage image) { m_replacementImage = std::move(image); }
    // The placement OK made (not registered); nullptr after editing one.
    std::unique_ptr<TXBKoggetto> TakePlacedImage() { return std::move(m_made); }

    // Per cent mode on or off, converting the two sizes.
    void PercentClicked();
    void TransparentClicked();
    void ReplaceClicked();
    void FindReplacement();

    QTabWidget* PageControl1;
    QLineEdit* EditAlt;
    QRadioButton* RBbasso;
    QRadioButton* RBcentro;
    QRadioButton* RBalto;
    QLineEdit* EditXX;
    QLineEdit* EditYY;
    TOzSpinEdit* EditX;
    TOzSpinEdit* EditY;
    QCheckBox* CBpercent;
    QCheckBox* CBborder;
    QCheckBox* CBtrans;
    TAImageDisplay* Preview;
    TAImageDisplay* PreviewLow;
    TAImageDisplay* PreviewMouse;
    QPushButton* BaddLow;
    QPushButton* BdelLow;
    QPushButton* BaddMouse;
    QPushButton* BdelMouse;
    TAImageDisplay* PreviewCurrent;
    TAImageDisplay* PreviewReplacement;
    QPushButton* BCerca;
    QPushButton* BRImpiazza;
    QWidget* TShtml;
    QPushButton* BOk;
    QPushButton* BAnnulla;
    QCheckBox* CBstretch;
    QTimer* TimerR;

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;

private:
    void FillSizes();
    void ShowPreviews();
    void ChooseSlot(ChosenImage& slot);
    static void FreeSlot(ChosenImage& slot);
    TXBKoggetto* RegisterSlot(ChosenImage& slot);
    void TakeImageSize(const TXBKoggetto* image);

    TXBKset& m_document;
    PropImmHooks m_hooks;
    bool m_busy = false;
    ChosenImage m_newImage;
    ChosenImage m_replacementImage;
    ChosenImage m_current;
    ChosenImage m_replacement;
    ChosenImage m_low;
    ChosenImage m_mouse;
    std::unique_ptr<TXBKoggetto> m_made;
    // The size record.
    int m_naturalWidth = 0;
    int m_naturalHeight = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_percent = false;
    // The pictures the previews show.
    std::shared_ptr<const TXBKpicture> m_currentPicture, m_lowPicture, m_mousePicture, m_replacementPicture;
};

// Shown sizes are stored within these bounds.
int ClampShownSize(long long size);

} // namespace kq
