#pragma once
// The picture on the clipboard as a new image of the document: the metafile
// itself (WMF or EMF, its bytes kept) or the bitmap converted to GIF or
// JPEG. Made for one use; after OK ResultImage holds the new image (not
// registered unless an equal image was there already).

#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/images/ChosenImage.h"

#include "model/XBKpicture.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kq {

class TAImageDisplay;
class TOzClipboard;
class TOzSpinEdit;
class TXBKset;

class TFimgFromClip : public DialogBase {
    Q_OBJECT
public:
    TFimgFromClip(DialogServices& services, TXBKset& document, TOzClipboard& clipboard, QWidget* parent = nullptr);
    ~TFimgFromClip() override;

    ChosenImage ResultImage;

    // Writes the temporary file of the current choice and shows it; OK is
    // enabled only once it was written.
    void Convert();
    bool MetafileAvailable() const { return m_metafile; }
    const QString& TempFile() const { return m_temp; }

    QWidget* PanelWarn;
    QRadioButton* RBemf;
    QRadioButton* RBwmf;
    QRadioButton* RBbitmap;
    QLabel* LabelSrcSize2;
    QLabel* LabelBytes;
    TAImageDisplay* AImageF;
    QWidget* PanelTrans;
    QLabel* LabelSrcSize;
    QLabel* LabelSize;
    QCheckBox* CBtrans;
    QWidget* PanelImport;
    QRadioButton* RBgif;
    QRadioButton* RBjpg;
    TOzSpinEdit* Equalita;
    TAImageDisplay* AImageImpF;
    QPushButton* BOk;
    QPushButton* BAnnulla;

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;

private:
    void DeleteTemp();
    void Choice();

    TXBKset& m_document;
    TOzClipboard& m_clipboard;
    bool m_metafile = false;
    bool m_busy = false;
    QString m_temp;
    TXBKpicture m_source;
    TXBKpicture m_converted;
};

} // namespace kq
