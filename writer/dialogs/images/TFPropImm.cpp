/*
 * Edits how one picture is placed and can swap the album picture behind it. FormShow loads the
 * placement's record, or the new image, into the controls and into image slots; the handlers
 * change the slots and ShowPreviews redraws from them. OkChecks writes the controls back to the
 * placement and registers images that are still unregistered, and FormClose empties the slots.
 * Cancelling therefore drops slot choices, but changes made to a registered image by the
 * transparency box or the replace button take effect at once. m_busy marks the times when code,
 * not the user, fills the controls.
 */
#include "writer/dialogs/images/TFPropImm.h"

#include "components/qt/TOzSpinEdit.h"
#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/XBKpicture.h"
#include "model/qt/XBKpictureDisplay.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/TabShown.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kq {

namespace {

constexpr const char* kTFPropImmTable = "*_*fpropimm_caption\r\n Proprietà immagine\r\n";
constexpr std::size_t kAltLength = 32;
// The dialog's margins and the window frame beside its tab strip.
constexpr int kFrameAllowance = 60;

TAImageDisplay* displayTFPropImm(QWidget* parent, const char* name)
{
    auto* d = new TAImageDisplay(parent);
    d->setObjectName(QLatin1String(name));
    d->setMinimumSize(60, 60);
    return d;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    if (hint)
        b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// The decoded picture's width is preferred, and the width in the record serves when there is no
// picture or an empty one. No image counts as 0, which callers treat as having no natural size.
int imageWidth(const TXBKoggetto* image)
{
    if (!image)
        return 0;
    if (auto p = const_cast<TXBKoggetto*>(image)->GetPicture(); p && !p->Empty())
        return p->Width();
    return image->Record().Picture().Width();
}

// Follows the same order of sources as imageWidth, so that both sizes come from the same place.
int imageHeight(const TXBKoggetto* image)
{
    if (!image)
        return 0;
    if (auto p = const_cast<TXBKoggetto*>(image)->GetPicture(); p && !p->Empty())
        return p->Height();
    return image->Record().Picture().Height();
}

} // namespace

// OkChecks narrows the result to 16 bits, and these bounds keep that from wrapping: 0 becomes 1
// and 45000 becomes 32767.
int ClampShownSize(long long size)
{
    return int(std::clamp<long long>(size, 1, 32767));
}

TFPropImm::TFPropImm(DialogServices& services, TXBKset& document, PropImmHooks hooks, QWidget* parent)
    : DialogBase("TFPropImm", services, parent)
    , m_document(document)
    , m_hooks(std::move(hooks))
{
    setWindowTitle(QStringLiteral("Proprietà immagine"));
    resize(606, 375);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // --- the placement
    auto* tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("TSprop"));
    EditAlt = new QLineEdit(tab1);
    EditAlt->setObjectName(QStringLiteral("EditAlt"));
    // This limits typed characters; OkChecks applies the same limit again to the converted bytes.
    EditAlt->setMaxLength(int(kAltLength));
    auto* align = new QGroupBox(QStringLiteral("Posizione:"), tab1);
    align->setObjectName(QStringLiteral("Rallinea"));
    RBbasso = new QRadioButton(QStringLiteral("Basso"), align);
    RBbasso->setObjectName(QStringLiteral("RBbasso"));
    RBcentro = new QRadioButton(QStringLiteral("Centro"), align);
    RBcentro->setObjectName(QStringLiteral("RBcentro"));
    RBalto = new QRadioButton(QStringLiteral("Alto"), align);
    RBalto->setObjectName(QStringLiteral("RBalto"));
    auto* alignLayout = new QVBoxLayout(align);
    for (QRadioButton* b : {RBbasso, RBcentro, RBalto})
        alignLayout->addWidget(b);
    EditXX = new QLineEdit(tab1);
    EditXX->setObjectName(QStringLiteral("EditXX"));
    EditXX->setReadOnly(true);
    EditYY = new QLineEdit(tab1);
    EditYY->setObjectName(QStringLiteral("EditYY"));
    EditYY->setReadOnly(true);
    EditX = new TOzSpinEdit(tab1);
    EditX->setObjectName(QStringLiteral("EditX"));
    EditY = new TOzSpinEdit(tab1);
    EditY->setObjectName(QStringLiteral("EditY"));
    CBpercent = new QCheckBox(QStringLiteral("Percentuale"), tab1);
    CBpercent->setObjectName(QStringLiteral("CBpercent"));
    CBborder = new QCheckBox(QStringLiteral("Bordo"), tab1);
    CBborder->setObjectName(QStringLiteral("CBborder"));
    CBtrans = new QCheckBox(QStringLiteral("Trasparente in tutto l'ipertesto"), tab1);
    CBtrans->setObjectName(QStringLiteral("CBtrans"));
    Preview = displayTFPropImm(tab1, "Preview");
    {
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Testo alternativo:")), 0, 0);
        grid->addWidget(EditAlt, 0, 1, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Dimensioni originali (X,Y):")), 1, 0);
        grid->addWidget(EditXX, 1, 1);
        grid->addWidget(EditYY, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Dimensioni da assumere (X,Y):")), 2, 0);
        grid->addWidget(EditX, 2, 1);
        grid->addWidget(EditY, 2, 2);
        grid->addWidget(CBpercent, 3, 1);
        grid->addWidget(CBborder, 4, 1);
        grid->addWidget(CBtrans, 5, 0, 1, 3);
        auto* left = new QVBoxLayout;
        left->addLayout(grid);
        left->addWidget(align);
        left->addStretch();
        auto* row = new QHBoxLayout(tab1);
        row->addLayout(left);
        row->addWidget(Preview, 1);
    }

    // --- low resolution and mouse-over
    auto* tab2 = new QWidget;
    tab2->setObjectName(QStringLiteral("TSlow"));
    PreviewLow = displayTFPropImm(tab2, "PreviewLow");
    PreviewMouse = displayTFPropImm(tab2, "PreviewMouse");
    BaddLow = button(tab2, "BaddLow", "+", "Aggiungi immagine in bassa risoluzione");
    BdelLow = button(tab2, "BdelLow", "-", "Nessuna immagine in bassa risoluzione");
    BaddMouse = button(tab2, "BaddMouse", "+", "Aggiungi cambio immagine al passaggio cursore");
    BdelMouse = button(tab2, "BdelMouse", "-", "Nessun cambio immagine al passaggio cursore");
    {
        auto* grid = new QGridLayout(tab2);
        grid->addWidget(new QLabel(QStringLiteral("Immagine in bassa risoluzione")), 0, 0, 1, 2);
        grid->addWidget(PreviewLow, 1, 0, 1, 2);
        grid->addWidget(BaddLow, 2, 0);
        grid->addWidget(BdelLow, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("Immagine al passaggio del cursore")), 0, 2, 1, 2);
        grid->addWidget(PreviewMouse, 1, 2, 1, 2);
        grid->addWidget(BaddMouse, 2, 2);
        grid->addWidget(BdelMouse, 2, 3);
        // The previews take the height, the captions stay on top.
        grid->setRowStretch(1, 1);
    }

    // --- replacement
    auto* tab3 = new QWidget;
    tab3->setObjectName(QStringLiteral("TSsostituisci"));
    PreviewCurrent = displayTFPropImm(tab3, "PreviewCurrent");
    PreviewReplacement = displayTFPropImm(tab3, "PreviewReplacement");
    BCerca = button(tab3, "BCerca", "Cerca immagine");
    BRImpiazza = button(tab3, "BRImpiazza", "Rimpiazza");
    {
        // Captions on top, the two previews taking the height of the tab.
        auto* current = new QVBoxLayout;
        current->addWidget(new QLabel(QStringLiteral("Tutte le volte che compare l'immagine:")));
        current->addWidget(PreviewCurrent, 1);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(BCerca);
        buttons->addWidget(BRImpiazza);
        buttons->addStretch();
        auto* replacement = new QGridLayout;
        replacement->addWidget(new QLabel(QStringLiteral("Rimpiazzala con:")), 0, 0, 1, 2);
        replacement->addLayout(buttons, 1, 0);
        replacement->addWidget(PreviewReplacement, 1, 1);
        replacement->setRowStretch(1, 1);
        replacement->setColumnStretch(1, 1);
        auto* row = new QHBoxLayout(tab3);
        row->addLayout(current, 1);
        row->addLayout(replacement, 1);
    }

    // --- HTML parameters: hidden, so they pass through unchanged
    TShtml = new QWidget;
    TShtml->setObjectName(QStringLiteral("TShtml"));
    auto* note = new QLabel(
        QStringLiteral("E' possibile inserire  parametri HTML che saranno inseriti nel tag <IMG>, senza alcun controllo."),
        TShtml);
    note->setWordWrap(true);
    (new QVBoxLayout(TShtml))->addWidget(note);

    PageControl1->addTab(tab1, QStringLiteral("Proprietà immagine selezionata"));
    PageControl1->addTab(tab2, QStringLiteral("Bassa risoluzione, mouse"));
    PageControl1->addTab(tab3, QStringLiteral("Sostituisci immagine dentro tutto l'ipertesto"));
    PageControl1->addTab(TShtml, QStringLiteral("Html"));
    ShowTab(*PageControl1, 3, false);
    // The three captions whole: the dialog is as wide as they need, as long
    // as that fits the screen; on a narrower one the strip scrolls.
    QTabBar* strip = PageControl1->tabBar();
    strip->setElideMode(Qt::ElideNone);
    const QScreen* shownOn = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Without a screen the room is 0, so the strip gets its scroll buttons. On a screen with 1920
    // pixels available, captions needing up to 1860 are shown without them.
    const int room = shownOn ? shownOn->availableGeometry().width() - kFrameAllowance : 0;
    strip->setUsesScrollButtons(strip->sizeHint().width() > room);

    BOk = button(this, "BOk", "&Ok");
    BAnnulla = button(this, "BAnnulla", "A&nnulla");
    CBstretch = new QCheckBox(QStringLiteral("stretch"), this);
    CBstretch->setObjectName(QStringLiteral("CBstretch"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CBstretch);
    bottom->addStretch();
    bottom->addWidget(BOk);
    bottom->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);

    TimerR = new QTimer(this);
    TimerR->setInterval(400);
    // Makes the button blink while a replacement waits: each tick adds or removes the final
    // exclamation mark, so whoever stops the timer must also restore the plain caption.
    connect(TimerR, &QTimer::timeout, this, [this] {
        const QString caption = BRImpiazza->text();
        BRImpiazza->setText(caption.endsWith('!') ? caption.chopped(1) : caption + QLatin1Char('!'));
    });

    // The check boxes use clicked, not toggled, because setChecked does not emit it: filling the
    // controls from code starts no conversion.
    ConnectGuarded(CBpercent, &QCheckBox::clicked, [this] { PercentClicked(); });
    ConnectGuarded(CBtrans, &QCheckBox::clicked, [this] { TransparentClicked(); });
    // The slot is passed by reference, so one handler serves both the low-resolution and the
    // mouse-over image.
    ConnectGuarded(BaddLow, &QPushButton::clicked, [this] { ChooseSlot(m_low); });
    ConnectGuarded(BaddMouse, &QPushButton::clicked, [this] { ChooseSlot(m_mouse); });
    ConnectGuarded(BdelLow, &QPushButton::clicked, [this] {
        FreeSlot(m_low);
        ShowPreviews();
    });
    ConnectGuarded(BdelMouse, &QPushButton::clicked, [this] {
        FreeSlot(m_mouse);
        ShowPreviews();
    });
    ConnectGuarded(PreviewLow, &TAImageDisplay::DoubleClicked, [this] { ChooseSlot(m_low); });
    ConnectGuarded(PreviewMouse, &TAImageDisplay::DoubleClicked, [this] { ChooseSlot(m_mouse); });
    ConnectGuarded(BCerca, &QPushButton::clicked, [this] { FindReplacement(); });
    ConnectGuarded(PreviewReplacement, &TAImageDisplay::DoubleClicked, [this] { FindReplacement(); });
    ConnectGuarded(BRImpiazza, &QPushButton::clicked, [this] { ReplaceClicked(); });
    ConnectGuarded(CBstretch, &QCheckBox::clicked, [this] {
        for (TAImageDisplay* d : {Preview, PreviewLow, PreviewMouse, PreviewCurrent, PreviewReplacement})
            d->SetStretch(CBstretch->isChecked());
    });
    RegisterPreview([this] { update(); });
    FormCreate(kTFPropImmTable);
}

TFPropImm::~TFPropImm() = default;

// Destroys an image the slot owns but merely forgets a registered one, which belongs to the
// document.
void TFPropImm::FreeSlot(ChosenImage& slot)
{
    slot.unregistered.reset();
    slot.chosen = nullptr;
}

// Makes the shown size equal to the image's own and leaves per cent mode, as suits an image that
// has just arrived.
void TFPropImm::TakeImageSize(const TXBKoggetto* image)
{
    m_naturalWidth = m_width = imageWidth(image);
    m_naturalHeight = m_height = imageHeight(image);
    m_percent = false;
}

void TFPropImm::FormShow()
{
    m_busy = true;
    // A placement made by an earlier OK and not collected by now is destroyed here.
    m_made.reset();
    PageControl1->setCurrentIndex(0);
    FreeSlot(m_current);
    FreeSlot(m_low);
    FreeSlot(m_mouse);
    FreeSlot(m_replacement);
    BRImpiazza->setEnabled(false);
    if (PlacedImage) {
        const auto r = PlacedImage->Record().PlacedPicture();
        EditAlt->setText(QString::fromStdString(cp1252ToUtf8(r.Name())));
        // OkChecks writes 3, 4 or 5 for bottom, centre and top. Values below 3 also read as
        // centre, so a stored 0 comes back as 4 after OK.
        const int align = int(r.VAlign());
        (align < 3 || align == 4 ? RBcentro : align == 3 ? RBbasso : RBalto)->setChecked(true);
        CBborder->setChecked(r.Byte14() != 0);
        m_naturalWidth = r.NaturalWidth();
        m_naturalHeight = r.NaturalHeight();
        m_width = r.Width();
        m_height = r.Height();
        m_percent = r.Byte23() != 0;
        if (m_replacementImage) {
            m_current = std::move(m_replacementImage);
            // Only the natural size follows the replacement; the shown size stays that of the
            // record. Shown at 100 in per cent mode, an image 400 wide would then read 25.
            m_naturalWidth = imageWidth(m_current.get());
            m_naturalHeight = imageHeight(m_current.get());
        } else {
            m_current.chosen = m_document.GetObject(immagine, r.Picture());
        }
        // A negative index means no image, matching the -1 that OkChecks writes for an empty slot.
        if (r.SecondPicture() >= 0)
            m_low.chosen = m_document.GetObject(immagine, r.SecondPicture());
        if (r.AltPicture() >= 0)
            m_mouse.chosen = m_document.GetObject(immagine, r.AltPicture());
    } else {
        // When both images were given, the replacement wins and the new image is dropped below.
        m_current = m_replacementImage ? std::move(m_replacementImage) : std::move(m_newImage);
        EditAlt->clear();
        RBcentro->setChecked(true);
        CBborder->setChecked(false);
        TakeImageSize(m_current.get());
    }
    // Moving a ChosenImage empties its owner but only copies the plain pointer. Without this
    // clearing, the next show would take the same image for a fresh request.
    FreeSlot(m_newImage);
    FreeSlot(m_replacementImage);
    // Replacing throughout the document makes sense only for an image already in the album, so the
    // tab is hidden for others.
    ShowTab(*PageControl1, 2, m_current.get() && m_current.get()->Registered());
    FillSizes();
    ShowPreviews();
    m_busy = false;
}

void TFPropImm::FillSizes()
{
    // The old flag is put back at the end instead of false, because FormShow calls this while it
    // is still busy itself.
    const bool busy = m_busy;
    m_busy = true;
    // A zero natural size has no per cent to speak of.
    const bool percentPossible = m_naturalWidth > 0 && m_naturalHeight > 0;
    if (!percentPossible)
        m_percent = false;
    CBpercent->setEnabled(percentPossible);
    CBpercent->setChecked(m_percent);
    if (m_percent) {
        // A natural width of 200 shown at 100 gives 100 * 100 / 200 = 50. The long long factor
        // avoids overflow, and the division drops any fraction.
        EditX->SetValue(int(m_width * 100LL / m_naturalWidth));
        EditY->SetValue(int(m_height * 100LL / m_naturalHeight));
    } else {
        EditX->SetValue(m_width);
        EditY->SetValue(m_height);
    }
    EditXX->setText(QString::number(m_naturalWidth));
    EditYY->setText(QString::number(m_naturalHeight));
    m_busy = busy;
}

void TFPropImm::ShowPreviews()
{
    // An empty slot gives a null picture, which blanks its display.
    const auto pictureOf = [](const ChosenImage& slot) -> std::shared_ptr<const TXBKpicture> {
        return slot.get() ? slot.get()->GetPicture() : nullptr;
    };
    // The displays receive raw pointers, so these shared pointers keep the pictures alive for as
    // long as they are shown.
    m_currentPicture = pictureOf(m_current);
    m_lowPicture = pictureOf(m_low);
    m_mousePicture = pictureOf(m_mouse);
    m_replacementPicture = pictureOf(m_replacement);
    Preview->ShowPicture(m_currentPicture.get());
    PreviewCurrent->ShowPicture(m_currentPicture.get());
    PreviewLow->ShowPicture(m_lowPicture.get());
    PreviewMouse->ShowPicture(m_mousePicture.get());
    PreviewReplacement->ShowPicture(m_replacementPicture.get());
    const bool gif = m_currentPicture && m_currentPicture->Graphic().isGif();
    const bool busy = m_busy;
    m_busy = true;
    CBtrans->setEnabled(gif);
    // The box reflects what the picture itself reports; for anything but a GIF it is cleared and
    // disabled.
    CBtrans->setChecked(gif && m_currentPicture->Graphic().gifTransparent());
    m_busy = busy;
}

void TFPropImm::PercentClicked()
{
    if (m_busy)
        return;
    if (m_naturalWidth <= 0 || m_naturalHeight <= 0) {
        CBpercent->setChecked(false);
        return;
    }
    // The box already has its new state here. With a natural width of 200, 100 pixels become 50
    // per cent and 50 per cent become 100 pixels. Fractions are lost, so 33 pixels become 16 per
    // cent and return as 32. The members keep the loaded size; OkChecks reads the controls
    // instead.
    const long long x = EditX->Value(), y = EditY->Value();
    if (CBpercent->isChecked()) {
        EditX->SetValue(int(x * 100 / m_naturalWidth));
        EditY->SetValue(int(y * 100 / m_naturalHeight));
    } else {
        EditX->SetValue(int(x * m_naturalWidth / 100));
        EditY->SetValue(int(y * m_naturalHeight / 100));
    }
}

void TFPropImm::TransparentClicked()
{
    if (m_busy || !m_current.get())
        return;
    setEnabled(false);
    Preview->hide();
    TXBKoggetto* image = m_current.get();
    // The album picture itself changes: every placement shows it, and the
    // document is to be saved.
    if (image->SetPictureTransparency(CBtrans->isChecked()) && image->Registered())
        m_document.SetModified(true);
    Preview->show();
    setEnabled(true);
    // Fetches the picture again and resets the box to its real state, which also undoes the tick
    // if the change was refused.
    ShowPreviews();
}

void TFPropImm::ChooseSlot(ChosenImage& slot)
{
    if (!m_hooks.chooseImage)
        return;
    ChosenImage chosen = m_hooks.chooseImage(0);
    // Cancelling the chooser leaves the slot's present image in place, which is why the slot is
    // freed only afterwards.
    if (!chosen)
        return;
    FreeSlot(slot);
    slot = std::move(chosen);
    ShowPreviews();
}

void TFPropImm::FindReplacement()
{
    if (!m_hooks.chooseImage)
        return;
    ChosenImage chosen = m_hooks.chooseImage(2);
    if (!chosen)
        return;
    FreeSlot(m_replacement);
    m_replacement = std::move(chosen);
    // The button is enabled only while a replacement waits; FormShow and ReplaceClicked disable it
    // again.
    BRImpiazza->setEnabled(true);
    TimerR->start();
    ShowPreviews();
}

void TFPropImm::ReplaceClicked()
{
    TimerR->stop();
    BRImpiazza->setText(QStringLiteral("Rimpiazza"));
    BRImpiazza->setEnabled(false);
    // With either image lacking, the user is asked at once and the replacement then goes ahead
    // without a second click. FindReplacement restarts the blinking and enables the button, hence
    // the same reset again below.
    if (!m_replacement || !m_current)
        FindReplacement();
    TimerR->stop();
    BRImpiazza->setText(QStringLiteral("Rimpiazza"));
    BRImpiazza->setEnabled(false);
    if (!m_replacement)
        return;
    if (m_current.get() && m_current.get()->Registered()) {
        TXBKoggetto& album = *m_current.get();
        // An unregistered replacement is handed over with its ownership, while a registered one is
        // passed by reference and stays in the album.
        if (m_replacement.unregistered)
            ReplaceContent(album, std::move(m_replacement.unregistered), m_hooks.pictureBackup);
        else
            ReplaceContent(album, *m_replacement.chosen, m_hooks.pictureBackup);
        FreeSlot(m_replacement);
        m_document.SetModified(true);
    } else {
        FreeSlot(m_current);
        // An image not yet in the album has no other placements, so the replacement simply takes
        // its slot, without an undo step or a modified mark.
        m_current = std::move(m_replacement);
        FreeSlot(m_replacement);
    }
    // The shown size returns to the new image's natural size and per cent mode ends, so sizes
    // typed before the replacement are lost.
    TakeImageSize(m_current.get());
    FillSizes();
    if (m_hooks.relayout)
        m_hooks.relayout();
    ShowPreviews();
}

// Ownership passes to Register, and the pointer it returns becomes the chosen one. An already
// registered image is returned as it is, and an empty slot gives nullptr.
TXBKoggetto* TFPropImm::RegisterSlot(ChosenImage& slot)
{
    if (slot.unregistered)
        slot.chosen = TXBKoggetto::Register(std::move(slot.unregistered), -1);
    return slot.chosen;
}

// An existing placement is changed in place, between the two hooks. A new one is built in m_made,
// where it waits for TakePlacedImage.
bool TFPropImm::OkChecks()
{
    TXBKoggetto* placed = PlacedImage;
    if (placed) {
        // Has to come before the first setter, since it records the state that undo returns to.
        if (m_hooks.beforeEdit)
            m_hooks.beforeEdit(*placed);
    } else {
        m_made = std::make_unique<TXBKoggetto>(&m_document);
        (void)m_made->SetType(immagineNew);
        m_made->Clear();
        m_made->SetInUse();
        placed = m_made.get();
    }
    auto r = placed->Record().PlacedPicture();
    std::string alt = utf8ToCp1252(EditAlt->text().toStdString());
    // The name field takes at most 32 bytes, so the text is cut after conversion, when its final
    // length is known.
    if (alt.size() > kAltLength)
        alt.resize(kAltLength);
    r.SetName(alt);
    r.SetVAlign(std::uint8_t(RBbasso->isChecked() ? 3 : RBalto->isChecked() ? 5 : 4));
    r.SetByte14(CBborder->isChecked() ? 1 : 0);
    TXBKoggetto* current = m_current.get();
    // The image itself has priority over the numbers in the record; those are used only when the
    // slot is empty, for example when the stored index finds no object.
    const int naturalWidth = current ? imageWidth(current) : m_naturalWidth;
    const int naturalHeight = current ? imageHeight(current) : m_naturalHeight;
    r.SetNaturalWidth(std::int16_t(ClampShownSize(naturalWidth)));
    r.SetNaturalHeight(std::int16_t(ClampShownSize(naturalHeight)));
    const bool percent = CBpercent->isChecked() && naturalWidth > 0 && naturalHeight > 0;
    const long long x = EditX->Value(), y = EditY->Value();
    // Pixels are stored even in per cent mode, and Byte23 only remembers how they were entered.
    // For a natural width of 201, 50 per cent gives 10050 / 100 = 100; 0 per cent is raised to 1.
    r.SetWidth(std::int16_t(ClampShownSize(percent ? x * naturalWidth / 100 : x)));
    r.SetHeight(std::int16_t(ClampShownSize(percent ? y * naturalHeight / 100 : y)));
    r.SetByte23(percent ? 1 : 0);
    // Copies the album image's zones into the placement. The test runs before RegisterSlot, so an
    // image that this OK is about to register does not take part.
    if (current && current->Registered()) {
        const std::size_t zones = PictureLayout::kZoneSize * PictureLayout::kZoneCount;
        placed->Record().CopyFrom(current->Record(), PictureLayout::ZonesAt, zones, PlacedPictureLayout::ZonesAt);
    }
    // Ownership may pass on here, so the code below uses the returned pointer and no longer
    // current.
    TXBKoggetto* album = RegisterSlot(m_current);
    r.SetPicture(album ? album->Index() : -1);
    TXBKoggetto* low = RegisterSlot(m_low);
    r.SetSecondPicture(low ? low->Index() : -1);
    TXBKoggetto* mouse = RegisterSlot(m_mouse);
    r.SetAltPicture(mouse ? mouse->Index() : -1);
    // Called once the record is complete, because the view refreshes from it. A new placement has
    // no view to tell; the caller collects it instead.
    if (PlacedImage && m_hooks.afterEdit)
        m_hooks.afterEdit(*PlacedImage);
    return true;
}

// Runs after OK as well as Cancel, so m_made is deliberately not touched here: the caller takes it
// afterwards. Images that OK registered are only forgotten, while those still unregistered are
// destroyed.
void TFPropImm::FormClose()
{
    FreeSlot(m_current);
    FreeSlot(m_low);
    FreeSlot(m_mouse);
    FreeSlot(m_replacement);
    FreeSlot(m_replacementImage);
    FreeSlot(m_newImage);
    m_currentPicture.reset();
    m_lowPicture.reset();
    m_mousePicture.reset();
    m_replacementPicture.reset();
    // The displays hold no ownership, so they must not keep pointing at pictures released above.
    for (TAImageDisplay* d : {Preview, PreviewLow, PreviewMouse, PreviewCurrent, PreviewReplacement})
        d->ShowPicture(nullptr);
    // The dialog is reused, so a replacement left waiting must not keep the caption blinking while
    // it is closed.
    TimerR->stop();
}

} // namespace kq
