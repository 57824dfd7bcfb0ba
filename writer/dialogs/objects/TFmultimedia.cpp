/*
 * Fills, checks and stores the dialog for a multimedia object, which is a media file, a generic
 * object given as code, or a custom object built from a library prototype. FormShow picks the tab
 * from the object's state, and Store writes back the fields of the current tab. A chosen media
 * file is played from a temporary copy that ClosePlayer deletes. On the custom tab, ShowPrototype
 * loads the prototype's property definitions into the list, whose callbacks choose and preview the
 * pages, files and images the properties refer to. OK refuses the custom tab until a prototype has
 * been accepted.
 */
#include "writer/dialogs/objects/TFmultimedia.h"

#include "writer/dialogs/base/TabShown.h"
#include "writer/dialogs/links/TWrapperPanel.h"

#include "components/qt/TOzPropList.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/MediaPlayback.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/TMyMediaPlayer.h"
#include "editor/qt/TMyyVisual.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKpicture.h"
#include "model/qt/TXBKorderedTree.h"
#include "model/qt/XBKpictureDisplay.h"
#include "writer/dialogs/base/DialogServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace kq {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTFmultimediaTable = "*_*fmultimedia_caption\r\n Oggetto multimediale\r\n";
constexpr const char* kPreviewOption = "MMAnte";
constexpr const char* kLibraryOption = "DefaultLib";
constexpr std::size_t kShortMax = 30;
constexpr std::uint8_t kAudio = 1;
// Read as audio when an object is opened; Store writes kAudio or kVideo.
constexpr std::uint8_t kAudioOther = 2;
constexpr std::uint8_t kVideo = 3;
constexpr std::uint8_t kGenericState = 5;
constexpr std::uint8_t kCustomState = 6;
// A state of the prototype, not of the edited object, so it has nothing to do with kAudioOther,
// which has the same number.
constexpr std::uint8_t kSizedPrototype = 2;
constexpr int kPageProp = 6;
constexpr int kImageProp = 7;
constexpr int kFileProp = 8;
constexpr int kDefaultSize = 100;
constexpr int kDefaultCustomSize = 15;

// The record's sizes are 16 bits wide and at least 1. 0 becomes 1 and 40000 becomes 32767, where a
// bare cast would turn 40000 into -25536.
std::int16_t stored(int value) { return std::int16_t(std::clamp(value, 1, 32767)); }

TOzSpinEdit* spinTFmultimedia(const char* name, int min, int max)
{
    auto* edit = new TOzSpinEdit;
    edit->setObjectName(QLatin1String(name));
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    return edit;
}

QRadioButton* radioTFmultimedia(const char* name, const char* caption)
{
    auto* r = new QRadioButton(QString::fromUtf8(caption));
    r->setObjectName(QLatin1String(name));
    return r;
}

// Uses the object's name when it has no file name, then keeps what follows the last slash or
// backslash: "a\b/c.wav" gives "c.wav". LoadPlayer depends on this cut when it joins the name to
// the temporary folder.
std::string fileNameOf(const TXBKoggetto& file)
{
    std::string name = file.GetFileName();
    if (name.empty())
        name = file.GetName();
    const std::size_t cut = name.find_last_of("\\/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

} // namespace

// Up to 30 bytes the name stays whole. A longer one keeps its first 3 and last 26 bytes around
// three dots, 32 in all, so the extension stays readable. The length test also keeps the
// subtraction of 26 from going below zero.
std::string TFmultimedia::ShortName(const std::string& name)
{
    if (name.size() <= kShortMax)
        return name;
    return name.substr(0, 3) + "..." + name.substr(name.size() - 26);
}

// Compares the last extension without regard to case: "a.Wav" is audio, "a.avi" is not. A name
// without a dot gives false, so ChooseFile selects video for it.
bool TFmultimedia::AudioByExtension(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
    // above 127 can be where char is signed.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return ext == ".WAV" || ext == ".MID";
}

// The content is a 4-byte length n, then n bytes of references, then the definitions. With 20
// bytes and n = 8, the definitions are the 8 bytes from offset 12. If n reaches exactly to the end
// the result is an empty vector, which is not the same as nullopt, the answer for malformed
// content.
std::optional<std::vector<std::uint8_t>> TFmultimedia::PrototypeDefinitions(const std::vector<std::uint8_t>& content)
{
    // Also keeps size() - 4 below from wrapping round, as it is unsigned.
    if (content.size() < 4)
        return std::nullopt;
    std::int32_t n = 0;
    // Copied out because the bytes need not be aligned for an int32; the number is read in the
    // machine's own byte order.
    std::memcpy(&n, content.data(), 4);
    // A count that is negative, past the content or not whole references
    // shows nothing.
    if (n < 0 || n % 4 != 0 || std::size_t(n) > content.size() - 4)
        return std::nullopt;
    return std::vector<std::uint8_t>(content.begin() + 4 + n, content.end());
}

TFmultimedia::TFmultimedia(DialogServices& services, MultimediaHost host, QWidget* parent)
    : DialogBase("TFmultimedia", services, parent), m_host(std::move(host))
{
    setWindowTitle(QStringLiteral("Oggetto multimediale"));
    // The Page values are used as tab indexes throughout, so the tabs must be added in that order:
    // media, generic, custom.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // The media page.
    auto* media = new QWidget;
    media->setObjectName(QStringLiteral("TSmulti"));
    auto* mediaLayout = new QVBoxLayout(media);
    Bname = new QPushButton(QStringLiteral("scegli file..."));
    Bname->setObjectName(QStringLiteral("Bname"));
    Bname->setToolTip(QStringLiteral("Scegli file"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Scegli file multimediale da usare:")));
    fileRow->addWidget(Bname, 1);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo del media:"));
    tipo->setObjectName(QStringLiteral("RGtipo"));
    RBaudio = radioTFmultimedia("RBaudio", "Audio");
    RBvideo = radioTFmultimedia("RBvideo", "Video");
    auto* tipoLayout = new QHBoxLayout(tipo);
    tipoLayout->addWidget(RBaudio);
    tipoLayout->addWidget(RBvideo);
    auto* azione = new QGroupBox(QStringLiteral("Tipo di azione:"));
    azione->setObjectName(QStringLiteral("RTipoAz"));
    RBpulsanti = radioTFmultimedia("RBpulsanti", "Visualizza pulsanti");
    RBciclica = radioTFmultimedia("RBciclica", "Azione ciclica");
    auto* azioneLayout = new QHBoxLayout(azione);
    azioneLayout->addWidget(RBpulsanti);
    azioneLayout->addWidget(RBciclica);
    Eloop = spinTFmultimedia("Eloop", 0, 0);
    CInfiniti = new QCheckBox(QStringLiteral("Infiniti"));
    CInfiniti->setObjectName(QStringLiteral("CInfiniti"));
    auto* loopRow = new QHBoxLayout;
    loopRow->addWidget(new QLabel(QStringLiteral("Cicli:")));
    loopRow->addWidget(Eloop);
    loopRow->addWidget(CInfiniti);
    loopRow->addStretch();
    SizePanel = new QWidget;
    SizePanel->setObjectName(QStringLiteral("SizePanel"));
    EditX = spinTFmultimedia("EditX", 0, 0);
    EditY = spinTFmultimedia("EditY", 0, 0);
    CBpercent = new QCheckBox(QStringLiteral("%"));
    CBpercent->setObjectName(QStringLiteral("CBpercent"));
    auto* sizeLayout = new QHBoxLayout(SizePanel);
    sizeLayout->addWidget(new QLabel(QStringLiteral("Dimensioni (X,Y):")));
    sizeLayout->addWidget(EditX);
    sizeLayout->addWidget(EditY);
    sizeLayout->addWidget(CBpercent);
    // Without a playback factory the player is built on nullptr.
    MediaPlayer1 = new TMyMediaPlayer(m_host.makePlayback ? m_host.makePlayback() : nullptr);
    MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
    mediaLayout->addLayout(fileRow);
    mediaLayout->addWidget(tipo);
    mediaLayout->addWidget(azione);
    mediaLayout->addLayout(loopRow);
    mediaLayout->addWidget(SizePanel);
    mediaLayout->addWidget(MediaPlayer1);
    mediaLayout->addStretch();
    PageControl1->addTab(media, QStringLiteral("Oggetto multimediale"));

    // The generic object: its code in the raw-HTML panel.
    auto* generic = new QWidget;
    auto* genericLayout = new QVBoxLayout(generic);
    m_wrapper = new TWrapperPanel(Services(), generic);
    m_wrapper->setObjectName(QStringLiteral("WrapperPanel1"));
    m_wrapper->SetCaption(QStringLiteral(
        "Inserire il codice completo per l'oggetto. E' possibile usare riferimenti ad oggetti interni all'ipertesto."));
    SetUpWrapperPanel(*m_wrapper, WrapperHost::Multimedia, m_host.document, m_host.pickReference);
    genericLayout->addWidget(m_wrapper);
    PageControl1->addTab(generic, QStringLiteral("Oggetto generico (Java / ActiveX)"));

    // The custom page.
    auto* customPage = new QWidget;
    auto* customLayout = new QVBoxLayout(customPage);
    BProt = new QPushButton(QStringLiteral("..."));
    BProt->setObjectName(QStringLiteral("BProt"));
    BProt->setToolTip(QStringLiteral("Libreria"));
    CBante = new QCheckBox(QStringLiteral("Anteprima"));
    CBante->setObjectName(QStringLiteral("CBante"));
    auto* protRow = new QHBoxLayout;
    protRow->addWidget(new QLabel(QStringLiteral("Scegli prototipo da usare:")));
    protRow->addWidget(BProt);
    protRow->addStretch();
    protRow->addWidget(CBante);
    DimPanel = new QWidget;
    DimPanel->setObjectName(QStringLiteral("DimPanel"));
    EDimX = spinTFmultimedia("EDimX", 1, 10000);
    EDimY = spinTFmultimedia("EDimY", 1, 10000);
    CBpercentCus = new QCheckBox(QStringLiteral("%"));
    CBpercentCus->setObjectName(QStringLiteral("CBpercentCus"));
    auto* dimLayout = new QHBoxLayout(DimPanel);
    dimLayout->addWidget(new QLabel(QStringLiteral("Dimensioni:")));
    dimLayout->addWidget(EDimX);
    dimLayout->addWidget(EDimY);
    dimLayout->addWidget(CBpercentCus);
    XBKorderedTree1 = new TXBKorderedTree;
    XBKorderedTree1->setObjectName(QStringLiteral("XBKorderedTree1"));
    XBKorderedTree1->SetObjects(custom);
    XBKorderedTree1->SetEditable(false);
    OzPropList1 = new TOzPropList;
    OzPropList1->setObjectName(QStringLiteral("OzPropList1"));
    OzPropList1->SetKind(TOzPropListType::PropEdit);
    OzPropList1->SetDisplayColorNames(true);
    OzPropList1->Messages = &Services().Messages();
    OzPropList1->LinkedColorDialog = [this](const QColor& c) { return Services().ChooseColour(this, c); };
    BEditaFile = new QPushButton(QStringLiteral("Edita file..."));
    BEditaFile->setObjectName(QStringLiteral("BEditaFile"));
    // Shown by PropertyPreview when the selected property refers to a file.
    BEditaFile->hide();
    ImagePreview = new TAImageDisplay;
    ImagePreview->setObjectName(QStringLiteral("ImagePreview"));
    ImagePreview->hide();
    PagePreview = new TInsiemeCornici;
    PagePreview->setObjectName(QStringLiteral("PagePreview"));
    PagePreview->SetReadOnly(true);
    PagePreview->SetAutoJump(true);
    PagePreview->SetLinkedXBKset(m_host.document);
    PagePreview->setMinimumSize(160, 120);
    PagePreview->hide();
    auto* previewArea = new QWidget;
    previewArea->setObjectName(QStringLiteral("PanelAnteprima"));
    auto* previewLayout = new QVBoxLayout(previewArea);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(ImagePreview, 1);
    previewLayout->addWidget(PagePreview, 1);
    previewLayout->addWidget(BEditaFile);
    previewLayout->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(XBKorderedTree1, 1);
    lists->addWidget(OzPropList1, 1);
    lists->addWidget(previewArea, 1);
    customLayout->addWidget(new QLabel(QStringLiteral("Temporaneo: inserimento ogg custom")));
    customLayout->addLayout(protRow);
    customLayout->addWidget(DimPanel);
    customLayout->addLayout(lists, 1);
    PageControl1->addTab(customPage, QStringLiteral("Personalizzato"));
    // Brought back by FormShow when a generic object is edited or the start page asks for it.
    ShowTab(*PageControl1, kGeneric, false);

    BOk = new QPushButton(QStringLiteral("&Ok"));
    BOk->setObjectName(QStringLiteral("BOk"));
    BAnnulla = new QPushButton(QStringLiteral("A&nnulla"));
    BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    ConnectGuarded(Bname, &QPushButton::clicked, [this] { ChooseFile(); });
    // The two radio buttons share a group box and exclude each other, so watching one of them
    // catches both changes.
    ConnectGuarded(RBaudio, &QRadioButton::toggled, [this] { TypeChanged(); });
    ConnectGuarded(BProt, &QPushButton::clicked, [this] { ChooseLibrary(); });
    ConnectGuarded(XBKorderedTree1, &QTreeView::clicked, [this] { TreeClicked(); });
    ConnectGuarded(BEditaFile, &QPushButton::clicked, [this] {
        if (m_host.editFile && m_previewFile)
            m_host.editFile(this, m_previewFile);
    });
    OzPropList1->OnShowObj = [this](TProp& prop) { PropertyPreview(prop); };
    OzPropList1->OnEdit = [this](TProp& prop) { EditProperty(prop); };
    // Shows a reference as the name of the object it points to. "12" becomes the name of object 12
    // if there is one; "12a" is not wholly a number and stays as it is.
    OzPropList1->OnGetName = [this](const std::string& value, std::string& caption) {
        caption = value;
        if (!m_host.document)
            return;
        char* end = nullptr;
        const long ref = std::strtol(value.c_str(), &end, 10);
        // The test for an empty value is needed because strtol reads "" as 0 and stops at the end,
        // which would look like reference 0.
        if (!value.empty() && end && *end == '\0')
            if (TXBKoggetto* object = m_host.document->ObjectByRef(std::int32_t(ref)))
                caption = object->GetName();
    };
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    FormCreate(kTFmultimediaTable);
    // The button can appear without a host function to edit files, but then stays disabled.
    BEditaFile->setEnabled(static_cast<bool>(m_host.editFile));
    XBKorderedTree1->SetLinkedXBKset(m_host.library);
}

// The child widgets are destroyed later, by the base class, so the player's copy is deleted and
// the preview let go of the document while this object is still whole.
TFmultimedia::~TFmultimedia()
{
    ClosePlayer();
    PagePreview->SetLinkedXBKset(nullptr);
}

// Ownership passes to the caller and a second call gives nullptr. FormShow destroys an object that
// was not taken.
std::unique_ptr<TXBKoggetto> TFmultimedia::TakeMadeObject() { return std::move(m_made); }

// The size fields are shown for video alone, though Store writes their values for audio as well.
void TFmultimedia::TypeChanged() { SizePanel->setVisible(RBvideo->isChecked()); }

// Resets the pointers and the preview before loading, since they may refer to the object of an
// earlier show. An existing object gets the single tab for its state; a new one gets the media
// tab, the start page and, if the host offers it, the custom tab.
void TFmultimedia::FormShow()
{
    m_made.reset();
    m_media = nullptr;
    m_prototype = nullptr;
    m_previewFile = nullptr;
    m_altPicture = -1;
    ShowTab(*PageControl1, kCustom, m_host.customOffered);
    const std::string ante = m_host.readOption ? m_host.readOption(kPreviewOption) : std::string();
    // Just a stored "0" unticks the box, so a missing option or an absent reader leaves the
    // preview on.
    CBante->setChecked(ante != "0");
    ClearPreview();
    Bname->setText(QStringLiteral("scegli file..."));
    m_wrapper->LoadFromStream(nullptr);
    if (EditObject) {
        setWindowTitle(QStringLiteral("Proprietà oggetto multimediale"));
        const auto m = std::as_const(*EditObject).Record().Multimedia();
        const std::uint8_t state = EditObject->State();
        // States other than custom and generic, the two audio ones and video among them, open the
        // media page.
        const Page page = state == kCustomState ? kCustom : state == kGenericState ? kGeneric : kMedia;
        for (int i = 0; i < PageControl1->count(); ++i)
            ShowTab(*PageControl1, i, i == page);
        PageControl1->setCurrentIndex(page);
        if (page == kGeneric) {
            m_wrapper->X->SetValue(m.Width());
            m_wrapper->Y->SetValue(m.Height());
            m_wrapper->SetIsPercent(m.SizeInPercent() != 0);
            // The panel carries the media reference while the dialog is open, and Store takes it
            // back from there.
            m_wrapper->FundamentalRef = m.Media();
            m_wrapper->LoadFromObject(*EditObject);
        }
        if (page == kCustom) {
            // The tree and the library button are hidden when editing, so the object keeps the
            // prototype it was made from.
            XBKorderedTree1->hide();
            BProt->hide();
            EDimX->SetValue(m.Width());
            EDimY->SetValue(m.Height());
            CBpercentCus->setChecked(m.SizeInPercent() != 0);
            if (TXBKoggetto* prototype = m_host.document->ObjectByRef(m.Media())) {
                ShowPrototype(prototype);
                // The saved values go in after ShowPrototype has loaded the definitions they
                // belong to.
                if (EditObject->HasMainContent())
                    OzPropList1->LoadValues(EditObject->ReadMainContent());
            }
            EDimX->SetValue(m.Width());
            EDimY->SetValue(m.Height());
        } else if (page == kMedia) {
            (m.PlayerMode() == 1 ? RBciclica : RBpulsanti)->setChecked(true);
            (state == kAudio || state == kAudioOther ? RBaudio : RBvideo)->setChecked(true);
            Eloop->SetValue(m.PlayCount());
            // A play count of -1 means endless, and Store writes the same value when the box is
            // ticked.
            CInfiniti->setChecked(m.PlayCount() == -1);
            EditX->SetValue(m.Width());
            EditY->SetValue(m.Height());
            CBpercent->setChecked(m.SizeInPercent() != 0);
            // No widget shows the alternative picture, so it is kept here for Store to write back.
            m_altPicture = m.AltPicture();
            // Without media this still goes through SetMedia, which closes a player left open from
            // before.
            SetMedia(m.Media() == -1 ? nullptr : m_host.document->ObjectByRef(m.Media()));
        }
    } else {
        setWindowTitle(QStringLiteral("Inserisci oggetto multimediale"));
        for (int page : {kMedia})
            ShowTab(*PageControl1, page, true);
        ShowTab(*PageControl1, m_startPage, true);
        PageControl1->setCurrentIndex(m_startPage);
        XBKorderedTree1->show();
        BProt->show();
        EditX->SetValue(kDefaultSize);
        EditY->SetValue(kDefaultSize);
        Eloop->SetValue(-1);
        CInfiniti->setChecked(true);
        RBaudio->setChecked(true);
        RBpulsanti->setChecked(true);
        EDimX->SetValue(kDefaultCustomSize);
        EDimY->SetValue(kDefaultCustomSize);
        // The tree must be filled before SelectByRef can find the wanted prototype in it.
        XBKorderedTree1->Reload();
        if (SelectPrototype >= 0)
            ShowPrototype(XBKorderedTree1->SelectByRef(SelectPrototype));
    }
    // Called outright because the toggled signal does not fire when RBaudio already had the right
    // state.
    TypeChanged();
}

void TFmultimedia::FormClose()
{
    if (m_host.writeOption)
        m_host.writeOption(kPreviewOption, CBante->isChecked() ? "1" : "0");
    ClosePlayer();
    ClearPreview();
}

// Closes the player before deleting its copy, as some systems refuse to remove an open file. A
// failed removal is ignored through the error code, which matters because the destructor calls
// this and must not throw.
void TFmultimedia::ClosePlayer()
{
    MediaPlayer1->Close();
    if (!m_mediaCopy.empty()) {
        std::error_code ec;
        fs::remove(fs::path(m_mediaCopy), ec);
        m_mediaCopy.clear();
    }
}

// A null media leaves the button's text alone, which FormShow has already set to the prompt.
void TFmultimedia::SetMedia(TXBKoggetto* media)
{
    m_media = media;
    if (media)
        Bname->setText(ScreenText(ShortName(fileNameOf(*media))));
    LoadPlayer();
}

// Extracts the media's content and copies it to the document's temporary folder, "song.wav" as
// "_tmp_song.wav", then opens the copy. A failure just means no playback: m_media stays set and OK
// still stores it.
void TFmultimedia::LoadPlayer()
{
    ClosePlayer();
    if (!m_media || !m_host.document)
        return;
    // The player opens a copy; a file it cannot have leaves it closed.
    try {
        const std::string source = m_media->ExtractContent();
        if (source.empty())
            return;
        const fs::path copy = fs::path(m_host.document->GetTempDir()) / fs::path("_tmp_" + fileNameOf(*m_media));
        std::error_code ec;
        fs::copy_file(fs::path(source), copy, fs::copy_options::overwrite_existing, ec);
        if (ec)
            return;
        // Noted before the player is touched, so that if opening throws, the next ClosePlayer
        // still deletes the copy.
        m_mediaCopy = copy.string();
        MediaPlayer1->SetFileName(m_mediaCopy);
        MediaPlayer1->Open();
    } catch (...) {
        MediaPlayer1->Close();
    }
}

// Guesses audio or video from the extension; the user can still change the type by hand before OK.
// Cancelling keeps the earlier file.
void TFmultimedia::ChooseFile()
{
    TXBKoggetto* chosen = m_host.chooseFile ? m_host.chooseFile(this) : nullptr;
    if (!chosen)
        return;
    SetMedia(chosen);
    (AudioByExtension(fileNameOf(*chosen)) ? RBaudio : RBvideo)->setChecked(true);
    TypeChanged();
}

// Accepts a custom object whose definitions can be read. Otherwise it returns before changing
// anything, so the earlier prototype and its property list stay together. Both the tree and
// FormShow go through here, which makes m_prototype non-null a sign of usable definitions.
void TFmultimedia::ShowPrototype(TXBKoggetto* prototype)
{
    if (!prototype || prototype->Kind() != custom)
        return;
    const std::optional<std::vector<std::uint8_t>> definitions = PrototypeDefinitions(prototype->ReadMainContent());
    if (!definitions)
        return;
    m_prototype = prototype;
    // Other prototypes hide the sizes, but Store still writes the values in the fields.
    DimPanel->setVisible(prototype->State() == kSizedPrototype);
    OzPropList1->LoadDefinitions(*definitions);
}

void TFmultimedia::TreeClicked() { ShowPrototype(XBKorderedTree1->SelectedObject()); }

// A cancelled choice or a library that fails to load leaves the tree, the folder and the saved
// option as they were.
void TFmultimedia::ChooseLibrary()
{
    const std::optional<fs::path> file = Services().ChooseOpenFile(
        this, QStringLiteral("Librerie Prototipi"), QStringLiteral("Librerie Prototipi (*.cus)"), m_host.libraryFolder);
    if (!file || !m_host.loadLibrary || !m_host.loadLibrary(*file))
        return;
    m_host.libraryFolder = file->parent_path();
    if (m_host.writeOption)
        m_host.writeOption(kLibraryOption, file->string());
    // Linked again before the reload, so the tree is rebuilt from the library just loaded.
    XBKorderedTree1->SetLinkedXBKset(m_host.library);
    XBKorderedTree1->Reload();
}

// The display is given a plain pointer to the picture, so it must let go of it before
// m_previewPicture is released.
void TFmultimedia::ClearPreview()
{
    m_previewFile = nullptr;
    BEditaFile->hide();
    ImagePreview->ShowPicture(nullptr);
    ImagePreview->hide();
    m_previewPicture.reset();
    PagePreview->Clear();
    PagePreview->hide();
}

// Shows what a property's reference points to. The old preview goes first, so a property with
// nothing to show, or an unticked preview box, leaves the area empty. Page and file properties are
// told apart by the kind of object found, not by their own type.
void TFmultimedia::PropertyPreview(TProp& prop)
{
    ClearPreview();
    if (!CBante->isChecked() || !m_host.document)
        return;
    TXBKoggetto* object = m_host.document->ObjectByRef(std::atoi(prop.value.c_str()));
    if (!object || object->IsFree())
        return;
    if (prop.type == kPageProp || prop.type == kFileProp) {
        if (object->Kind() == testoHtml) {
            PagePreview->show();
            // The preview wants the page's index, not the reference the property holds.
            PagePreview->SetMainPageNumber(object->Index());
        } else if (object->Kind() == genLink) {
            m_previewFile = object;
            BEditaFile->show();
        }
    } else if (prop.type == kImageProp) {
        // Kept in a member because the display holds just a plain pointer while it shows the
        // picture.
        m_previewPicture = object->GetPicture();
        if (m_previewPicture && !m_previewPicture->Empty()) {
            ImagePreview->ShowPicture(m_previewPicture.get());
            ImagePreview->show();
        }
    }
}

// Opens the chooser that suits the property's type and stores the chosen object's reference as
// decimal text, such as "12". An empty value is passed on as -1, meaning nothing preselected.
// Cancelling leaves the value unchanged, and the preview is refreshed in both cases.
void TFmultimedia::EditProperty(TProp& prop)
{
    const std::int32_t current = prop.value.empty() ? -1 : std::atoi(prop.value.c_str());
    TXBKoggetto* chosen = nullptr;
    if ((prop.type == kPageProp || prop.type == kFileProp) && m_host.choosePageOrFile)
        chosen = m_host.choosePageOrFile(this, m_host.document->ObjectByRef(current));
    else if (prop.type == kImageProp && m_host.chooseImage)
        chosen = m_host.chooseImage(this, current);
    if (chosen)
        prop.value = std::to_string(chosen->GetRef());
    PropertyPreview(prop);
}

// Refuses the custom page while no prototype is loaded, before anything is made or changed; Store
// uses m_prototype there without testing it. A new object waits in m_made for the caller, while an
// existing one is changed in place and its view updated.
bool TFmultimedia::OkChecks()
{
    const int page = PageControl1->currentIndex();
    if (page == kCustom && !m_prototype)
        return false;
    TXBKoggetto* object = EditObject;
    auto* view = object ? qobject_cast<TMyyVisual*>(object->View()) : nullptr;
    if (!object) {
        m_made = std::make_unique<TXBKoggetto>(m_host.document);
        (void)m_made->SetType(multiMedia);
        m_made->Clear();
        m_made->SetInUse();
        // FormShow reads -1 as no media. Store sets the media just when a file was chosen, so a
        // new object without one keeps this mark.
        m_made->Record().Multimedia().SetAltPicture(-1);
        m_made->Record().Multimedia().SetMedia(-1);
        object = m_made.get();
    } else if (view) {
        // Recorded before Store, or the undo step would hold the new values.
        RecordViewUndo(*view, view->UndoCaption);
    }
    Store(*object);
    if (view) {
        view->UpdateFromObject();
        view->ObjectChanged(true);
    }
    return true;
}

// Writes the current tab into the multimedia record, which the three kinds share: width, height,
// percent and media mean the same in each, with the prototype taking the media field of a custom
// object.
void TFmultimedia::Store(TXBKoggetto& object)
{
    const auto m = object.Record().Multimedia();
    switch (PageControl1->currentIndex()) {
    case kMedia: {
        object.SetState(RBvideo->isChecked() ? kVideo : kAudio);
        const bool buttons = RBpulsanti->isChecked();
        m.SetPlayerMode(buttons ? 0 : 1);
        // Showing the buttons forces an endless count: with 3 cycles entered, the cyclic action
        // stores 3 and the buttons store -1. The clamp keeps the number within 16 bits before the
        // cast.
        m.SetPlayCount(std::int16_t(CInfiniti->isChecked() || buttons ? -1 : std::clamp(Eloop->Value(), -1, 32767)));
        m.SetWidth(stored(EditX->Value()));
        m.SetHeight(stored(EditY->Value()));
        m.SetSizeInPercent(CBpercent->isChecked() ? 1 : 0);
        // With nothing resolved the stored reference is left alone, so an edit does not lose a
        // media reference that could not be found.
        if (m_media)
            m.SetMedia(m_media->GetRef());
        // The alternative image is carried through as stored.
        m.SetAltPicture(m_altPicture);
        break;
    }
    case kCustom: {
        TXBKoggetto* prototype = m_prototype;
        // A prototype picked from the library belongs to another set, and its reference would mean
        // nothing in this document. It is imported first and the document's own object is used
        // instead; if none comes back, the media becomes -1.
        if (prototype->Set() != m_host.document) {
            TXBKoggetto* here = nullptr;
            m_host.document->ImportCustomObject(*prototype, here, true);
            prototype = here;
        }
        object.SetState(kCustomState);
        m.SetWidth(stored(EDimX->Value()));
        m.SetHeight(stored(EDimY->Value()));
        m.SetSizeInPercent(CBpercentCus->isChecked() ? 1 : 0);
        m.SetMedia(prototype ? prototype->GetRef() : -1);
        // When the list gives no values, the object's earlier content stays.
        if (std::optional<std::vector<std::uint8_t>> values = OzPropList1->SaveValues())
            object.SetMainContent(std::move(*values));
        ClearPreview();
        break;
    }
    case kGeneric:
        object.SetState(kGenericState);
        m.SetWidth(stored(m_wrapper->X->Value()));
        m.SetHeight(stored(m_wrapper->Y->Value()));
        m.SetSizeInPercent(m_wrapper->IsPercent() ? 1 : 0);
        // Takes back the reference FormShow put in the panel, or the one the panel holds now.
        m.SetMedia(m_wrapper->FundamentalRef);
        m_wrapper->SaveToObject(object); // the code stays as it was when unedited
        break;
    default: break;
    }
}

} // namespace kq
