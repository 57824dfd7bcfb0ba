/*
 * Turns the picture on the clipboard into a temporary file, shows it, and makes a document image
 * from that file on OK. Convert is the centre: FormShow runs it first and each change of format,
 * quality or transparency runs it again, replacing the file named by m_temp. OkChecks reads that
 * same file, so it has to run before FormClose deletes it. m_metafile, set at show, decides which
 * panels appear and whether the metafile route is open. m_busy keeps handlers from starting a
 * conversion inside another.
 */
#include "writer/dialogs/images/TFimgFromClip.h"

#include "components/qt/TOzSpinEdit.h"
#include "components/uAImage.h"
#include "editor/qt/TOzClipboard.h"
#include "model/TXBKset.h"
#include "model/qt/XBKpictureDisplay.h"
#include "model/uMsgDirBoxes.h"
#include "platform/FileBytes.h"
#include "platform/qt/BusyCursor.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/FormPlacement.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>

namespace kq {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTFimgFromClipTable = "*_*fimgfromclip_caption\r\n Inserisci immagine:\r\n";
// A metafile this large is worth a warning colour.
constexpr qint64 kLargeMetafile = 100000;

// Qt makes radio buttons with the same parent exclude each other, so the parent also sets the
// group: EMF, WMF and bitmap on PanelWarn, GIF and JPG on PanelImport.
QRadioButton* radio(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel* labelTFimgFromClip(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

TFimgFromClip::TFimgFromClip(DialogServices& services, TXBKset& document, TOzClipboard& clipboard, QWidget* parent)
    : DialogBase("TFimgFromClip", services, parent)
    , m_document(document)
    , m_clipboard(clipboard)
{
    setWindowTitle(QStringLiteral("Inserisci immagine:"));
    PanelWarn = new QWidget(this);
    PanelWarn->setObjectName(QStringLiteral("PanelWarn"));
    RBemf = radio(PanelWarn, "RBemf", "EMF");
    RBwmf = radio(PanelWarn, "RBwmf", "WMF");
    RBbitmap = radio(PanelWarn, "RBbitmap", "bitmap");
    RBwmf->setChecked(true);
    LabelSrcSize2 = labelTFimgFromClip(PanelWarn, "LabelSrcSize2");
    LabelBytes = new QLabel(QStringLiteral("Bytes:"), PanelWarn);
    {
        auto* l = new QGridLayout(PanelWarn);
        l->addWidget(new QLabel(QStringLiteral("Scegli il formato più conveniente.:")), 0, 0, 1, 3);
        l->addWidget(RBemf, 1, 0);
        l->addWidget(RBwmf, 1, 1);
        l->addWidget(RBbitmap, 1, 2);
        l->addWidget(LabelBytes, 2, 0);
        l->addWidget(LabelSrcSize2, 2, 1);
        auto* note = new QLabel(QStringLiteral("(attenzione: WMF e EMF sono poco supportati dai browser!)"));
        note->setWordWrap(true);
        l->addWidget(note, 3, 0, 1, 3);
    }
    AImageF = new TAImageDisplay(this);
    AImageF->setObjectName(QStringLiteral("AImageF"));
    PanelTrans = new QWidget(this);
    PanelTrans->setObjectName(QStringLiteral("PanelTrans"));
    LabelSrcSize = labelTFimgFromClip(PanelTrans, "LabelSrcSize");
    LabelSize = labelTFimgFromClip(PanelTrans, "LabelSize");
    CBtrans = new QCheckBox(QStringLiteral("Trasparente"), PanelTrans);
    CBtrans->setObjectName(QStringLiteral("CBtrans"));
    {
        auto* l = new QGridLayout(PanelTrans);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(QStringLiteral("Da:")), 0, 0);
        l->addWidget(LabelSrcSize, 0, 1);
        l->addWidget(new QLabel(QStringLiteral("A:")), 1, 0);
        l->addWidget(LabelSize, 1, 1);
        l->addWidget(CBtrans, 2, 0, 1, 2);
    }
    PanelImport = new QWidget(this);
    PanelImport->setObjectName(QStringLiteral("PanelImport"));
    RBgif = radio(PanelImport, "RBgif", "GIF");
    RBjpg = radio(PanelImport, "RBjpg", "JPG");
    RBgif->setChecked(true);
    Equalita = new TOzSpinEdit(PanelImport);
    Equalita->setObjectName(QStringLiteral("Equalita"));
    Equalita->SetMinValue(0);
    Equalita->SetMaxValue(100);
    Equalita->SetValue(25);
    AImageImpF = new TAImageDisplay(PanelImport);
    AImageImpF->setObjectName(QStringLiteral("AImageImpF"));
    {
        // The panels' own margins would take the converted picture's room.
        auto* l = new QGridLayout(PanelImport);
        l->setContentsMargins(0, 0, 0, 0);
        l->setRowStretch(2, 1);
        l->addWidget(new QLabel(QStringLiteral("Importa come:")), 0, 0);
        l->addWidget(RBgif, 0, 1);
        l->addWidget(RBjpg, 0, 2);
        l->addWidget(new QLabel(QStringLiteral("Qualità:")), 1, 0);
        l->addWidget(Equalita, 1, 1);
        l->addWidget(AImageImpF, 2, 0, 1, 3);
    }
    BOk = new QPushButton(QStringLiteral("&Ok"), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BAnnulla = new QPushButton(QStringLiteral("A&nnulla"), this);
    BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
    auto* tab = new QLabel(QStringLiteral("Da cartella appunti"));
    auto* left = new QVBoxLayout;
    left->addWidget(tab);
    left->addWidget(PanelWarn);
    left->addWidget(AImageF, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(PanelTrans);
    right->addWidget(PanelImport, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    auto* row = new QHBoxLayout;
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addLayout(buttons);
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);

    // Choice is used here rather than Convert because the import panels must follow the bitmap
    // button.
    for (QRadioButton* b : {RBemf, RBwmf, RBbitmap})
        connect(b, &QRadioButton::clicked, this, [this] {
            if (!m_busy)
                Guarded([this] { Choice(); });
        });
    for (QRadioButton* b : {RBgif, RBjpg})
        ConnectGuarded(b, &QRadioButton::clicked, [this] { Convert(); });
    // OnChange may also come from a value set by code, hence the m_busy test.
    connect(Equalita, &TOzSpinEdit::OnChange, this, [this] {
        if (!m_busy)
            Guarded([this] { Convert(); });
    });
    connect(CBtrans, &QCheckBox::clicked, this, [this] {
        if (!m_busy)
            Guarded([this] { Convert(); });
    });
    RegisterPreview([this] { update(); });
    FormCreate(kTFimgFromClipTable);
}

// Covers a dialog destroyed without FormClose; after an earlier DeleteTemp the name is empty and
// nothing happens.
TFimgFromClip::~TFimgFromClip()
{
    DeleteTemp();
}

// The name is forgotten even if the removal fails, so an empty m_temp means there is no file to
// insert.
void TFimgFromClip::DeleteTemp()
{
    if (m_temp.isEmpty())
        return;
    std::error_code ec;
    fs::remove(fs::path(m_temp.toStdString()), ec);
    m_temp.clear();
}

void TFimgFromClip::FormShow()
{
    LabelSrcSize2->clear();
    ResultImage = ChosenImage();
    AImageF->ShowPicture(nullptr);
    AImageImpF->ShowPicture(nullptr);
    // Held through the whole set-up. Convert puts back the value it found, so the flag is still
    // set when it returns here.
    m_busy = true;
    RBemf->setEnabled(m_clipboard.HasFormat(ClipFormat::EnhancedMetafile));
    RBwmf->setEnabled(m_clipboard.HasFormat(ClipFormat::Metafile));
    // Either metafile format is enough to open the metafile route. Without one, PanelWarn is
    // hidden and the picture is converted to GIF or JPEG.
    m_metafile = RBemf->isEnabled() || RBwmf->isEnabled();
    RBwmf->setChecked(true);
    if (RBwmf->isEnabled())
        RBwmf->setFocus();
    PanelTrans->setVisible(!m_metafile);
    PanelImport->setVisible(!m_metafile);
    PanelWarn->setVisible(m_metafile);
    // At show a clipboard that cannot be read leaves the previews empty.
    try {
        // Convert turns OK off before it reads the clipboard, so after a failure there is still
        // nothing to confirm.
        Convert();
    } catch (const std::exception&) {
    }
    m_busy = false;
}

// With a metafile on the clipboard the author may still ask for a bitmap; only then do the
// conversion settings matter and show.
void TFimgFromClip::Choice()
{
    const bool bitmap = RBbitmap->isChecked();
    PanelTrans->setVisible(bitmap);
    PanelImport->setVisible(bitmap);
    Convert();
}

// Starts from nothing each time: old file and preview go, OK goes off, and then one of two routes
// writes m_temp. An exception on the way leaves OK disabled.
void TFimgFromClip::Convert()
{
    const bool wasBusy = m_busy;
    m_busy = true;
    // Restores the earlier value rather than false, also when something throws, so a call nested
    // in FormShow does not lift its guard.
    struct Done {
        bool& busy;
        bool was;
        ~Done() { busy = was; }
    } done{m_busy, wasBusy};
    AImageImpF->ShowPicture(nullptr);
    // m_converted drops the old file before DeleteTemp removes it.
    m_converted.SetImageNameL(std::string());
    DeleteTemp();
    BOk->setEnabled(false);
    const bool bitmapRoute = !m_metafile || RBbitmap->isChecked();
    if (bitmapRoute) {
        LabelSrcSize2->setVisible(false);
        LabelBytes->setVisible(false);
        const Picture bitmap = m_clipboard.GetPicture();
        // This file only serves to load m_source and is removed at once. OkChecks still needs
        // m_source for the width and height.
        const fs::path shown = fs::path(m_document.TempFileName("tmpclipsrc.bmp"));
        writeFileAtomically(shown, Bytes(bitmap.encoded().begin(), bitmap.encoded().end()));
        m_source.SetImageNameL(std::string());
        m_source.SetImageNameL(shown.string());
        std::error_code ec;
        fs::remove(shown, ec);
        AImageF->ShowPicture(&m_source);
        BusyCursor hourglass;
        const bool gif = RBgif->isChecked();
        // Quality applies to JPEG and transparency to GIF, so one of the two controls is on at a
        // time.
        Equalita->setEnabled(!gif);
        CBtrans->setEnabled(gif);
        // Named before the file is written, so that the handler below can remove a half-written
        // one.
        m_temp = QString::fromStdString(m_document.TempFileName(gif ? "tmpclip.gif" : "tmpclip.jpg"));
        try {
            SaveAsGifOrJpeg(bitmap, gif, Equalita->Value(), fs::path(m_temp.toStdString()), gif && CBtrans->isChecked());
        } catch (...) {
            DeleteTemp();
            throw;
        }
        m_converted.SetImageNameL(m_temp.toStdString());
        AImageImpF->ShowPicture(&m_converted);
        LabelSize->setText(QString::number(QFileInfo(m_temp).size()));
        // LabelSrcSize2 keeps its text while hidden, so a metafile measured since the dialog was
        // shown gives the source size. Otherwise two bytes a pixel are counted: 640 x 480 gives
        // 614400. The qint64 cast keeps large pictures from overflowing int.
        LabelSrcSize->setText(!LabelSrcSize2->text().isEmpty()
                                  ? LabelSrcSize2->text()
                                  : QString::number(qint64(bitmap.width()) * bitmap.height() * 2));
    } else {
        const bool emf = RBemf->isChecked();
        // The checked button decides which format is requested; the picture's own format is looked
        // at again below for the warning.
        const Picture metafile = m_clipboard.GetPictureAs(emf ? ClipFormat::EnhancedMetafile : ClipFormat::Metafile);
        m_temp = QString::fromStdString(m_document.TempFileName(emf ? "tmpClip.emf" : "tmpClip.wmf"));
        // The metafile's own bytes are what the document keeps.
        writeFileAtomically(fs::path(m_temp.toStdString()), metafile.encoded());
        m_source.SetImageNameL(std::string());
        m_source.SetImageNameL(m_temp.toStdString());
        AImageF->ShowPicture(&m_source);
        const qint64 size = QFileInfo(m_temp).size();
        LabelSrcSize2->setText(QString::number(size));
        LabelSrcSize2->setVisible(true);
        LabelBytes->setVisible(true);
        // The colour goes to the format actually received, which may differ from the one asked
        // for. 100000 bytes stay plain, 100001 turn red, and the empty style removes an earlier
        // warning.
        QRadioButton* stored = metafile.format() == PictureFormat::EnhancedMetafile ? RBemf : RBwmf;
        for (QRadioButton* b : {RBemf, RBwmf})
            b->setStyleSheet(b == stored && size > kLargeMetafile ? QStringLiteral("color: rgb(255, 0, 0)") : QString());
    }
    // Reached only when no step above threw, so m_temp names a file that was written.
    BOk->setEnabled(!m_temp.isEmpty());
    raise();
}

bool TFimgFromClip::OkChecks()
{
    // Nothing to insert until a file was written.
    if (m_temp.isEmpty())
        return false;
    const bool metafile = m_metafile && !RBbitmap->isChecked();
    // A metafile is always passed as transparent, a GIF according to the box, and a JPEG never,
    // even if the box is still checked from before.
    const bool transparent = metafile || (RBgif->isChecked() && CBtrans->isChecked());
    // The size comes from the picture as it was on the clipboard, not from the converted file.
    NewPictureObject made
        = m_document.NewImageFromFile(m_temp.toStdString(), transparent, m_source.Width(), m_source.Height());
    // An equal image already in the document arrives in chosen; a new one is owned by ResultImage
    // until the caller takes it.
    ResultImage.chosen = made.existing;
    ResultImage.unregistered = std::move(made.made);
    return bool(ResultImage);
}

// Only the temporary file goes; ResultImage stays for the caller.
void TFimgFromClip::FormClose()
{
    DeleteTemp();
}

} // namespace kq
