/*
 * Edits the document-wide settings of a hypertext on two tabs, one for texts and language, one for
 * special pages and background. FormShow copies the header into the widgets and members, the
 * buttons change those copies, and OkChecks lays them over a freshly read header and writes it
 * back. Cancelling leaves the header alone, but picking a header or footer page and applying the
 * background to all pages change page records at once. A newly chosen picture belongs to the
 * dialog until registeredPictureIndex registers it; FormClose drops one that was never registered.
 */
#include "writer/dialogs/pages/TFopzHyp.h"

#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/QtFonts.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "editor/spell/TOzSpellChecker.h"
#include "model/EditLock.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/u3UtilsText.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "platform/qt/PostedMessage.h"
#include "writer/dialogs/base/ColourSwatch.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/options/SpellLanguageSwitch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kq {

namespace {

// Keys such as bok_caption are the lower-cased widget names from build() plus _caption, so a
// renamed widget needs its key renamed too. BOk and BAnnulla are created without text and have
// their captions here.
constexpr const char* kTFopzHypTable =
    "*_*fopzhyp_caption\r\n Opzioni dell'ipertesto\r\n"
    "*_*tseditor_caption\r\n Informazioni\r\n"
    "*_*tsglobali_caption\r\n Impostazioni di pagina, sfondo\r\n"
    "*_*bok_caption\r\n &Ok\r\n"
    "*_*bannulla_caption\r\n &Annulla\r\n";

constexpr int kNameEdit = 150;
// A memo of up to 1257 bytes is kept as it is and a longer one is cut to 1256, so a memo of 1258
// bytes loses two.
constexpr int kMemoWhole = 1257;
constexpr int kMemoCut = 1256;
// Offset of the memo field's final byte: a field of 4 bytes starting at 10 would end at 13.
constexpr std::size_t kMemoLastByte = XBKheader::FurtherInfoAt + XBKheader::FurtherInfoSize - 1;
constexpr const char* kIndexProperty = "index";

QString fromDoc(const std::string& text) { return QString::fromStdString(cp1252ToUtf8(text)); }
std::string toDoc(const QString& text) { return utf8ToCp1252(text.toStdString()); }
std::string cut(std::string text, std::size_t n)
{
    // Without this test resize would also lengthen: "ab" with n = 4 would gain two zero bytes.
    // With it "ab" stays as it is and "abcdef" becomes "abcd".
    if (text.size() > n)
        text.resize(n);
    return text;
}

// Gives null both when there is no object at the index and when the object is marked free, so
// callers need only one test.
TXBKoggetto* livePage(TXBKset& document, std::int32_t index)
{
    TXBKoggetto* page = document.GetObject(0, index);
    return page && !page->IsFree() ? page : nullptr;
}

} // namespace

TFopzHyp::TFopzHyp(DialogServices& services, HypertextOptionsHost host, QWidget* parent)
    : DialogBase("TFopzHyp", services, parent), m_host(std::move(host))
{
    // The widgets must exist and carry their names before FormCreate gets the caption table.
    build();
    FormCreate(kTFopzHypTable);
}

TFopzHyp::~TFopzHyp() = default;

void TFopzHyp::build()
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    layout->addWidget(PageControl1);

    auto* editor = named(new QWidget(PageControl1), "TSeditor");
    auto* form = new QFormLayout(editor);
    Evers = named(new QLineEdit(editor), "Evers");
    Evers->setReadOnly(true);
    Evers->setEnabled(false);
    Etitolo = named(new QLineEdit(editor), "Etitolo");
    // The widget counts Unicode characters, so OkChecks still cuts the converted bytes to the same
    // limit.
    Etitolo->setMaxLength(int(XBKheader::TitleMax));
    Eautori = named(new QLineEdit(editor), "Eautori");
    Esocieta = named(new QLineEdit(editor), "Esocieta");
    Ecopyright = named(new QLineEdit(editor), "Ecopyright");
    for (QLineEdit* e : {Eautori, Esocieta, Ecopyright})
        e->setMaxLength(kNameEdit);
    Memo1 = named(new QPlainTextEdit(editor), "Memo1");
    Eprefix = named(new QLineEdit(editor), "Eprefix");
    Eprefix->setMaxLength(int(XBKheader::ExpPrefixMax));
    cbReadOnly = named(new QCheckBox(QStringLiteral("sola lettura. Pass:"), editor), "cbReadOnly");
    Epass = named(new QLineEdit(editor), "Epass");
    Epass->setMaxLength(int(XBKheader::EditLockMax));
    Epass->setEchoMode(QLineEdit::Password);
    CBlang = named(new QComboBox(editor), "CBlang");
    form->addRow(QStringLiteral("Versione:"), Evers);
    form->addRow(QStringLiteral("Titolo:"), Etitolo);
    form->addRow(QStringLiteral("Autori:"), Eautori);
    form->addRow(QStringLiteral("Ditta/società:"), Esocieta);
    form->addRow(QStringLiteral("Copyright:"), Ecopyright);
    form->addRow(QStringLiteral("Altre informazioni:"), Memo1);
    form->addRow(QStringLiteral("Prefisso per export:"), Eprefix);
    form->addRow(cbReadOnly, Epass);
    form->addRow(QStringLiteral("Lingua:"), CBlang);
    PageControl1->addTab(editor, QStringLiteral("Informazioni"));

    auto* global = named(new QWidget(PageControl1), "TSglobali");
    auto* grid = new QGridLayout(global);
    // These captions and the labels and pickers arrays below are indexed by Role, so all three
    // must keep the order Cover, Contents, Header, Footer.
    const char* captions[RoleCount] = {"Pagina definita come copertina:", "Pagina definita come sommario:",
                                       "Usa come intestazione per tutto l'ipertesto la pagina:",
                                       "Usa come piè di pagina per tutto l'ipertesto la pagina:"};
    LabelC = named(new QLabel(global), "LabelC");
    LabelS = named(new QLabel(global), "LabelS");
    LabelH = named(new QLabel(global), "LabelH");
    LabelF = named(new QLabel(global), "LabelF");
    BscegliPagC = named(new QPushButton(QStringLiteral("scegli..."), global), "BscegliPagC");
    BScegliPagSomm = named(new QPushButton(QStringLiteral("scegli..."), global), "BScegliPagSomm");
    Bintest = named(new QPushButton(QStringLiteral("scegli..."), global), "Bintest");
    Bpiedip = named(new QPushButton(QStringLiteral("scegli..."), global), "Bpiedip");
    SpeedButton2 = named(new QToolButton(global), "SpeedButton2");
    SpeedButton3 = named(new QToolButton(global), "SpeedButton3");
    for (QToolButton* b : {SpeedButton2, SpeedButton3}) {
        b->setText(QStringLiteral("X"));
        b->setToolTip(QStringLiteral("Nessuna"));
    }
    QLabel* labels[RoleCount] = {LabelC, LabelS, LabelH, LabelF};
    QPushButton* pickers[RoleCount] = {BscegliPagC, BScegliPagSomm, Bintest, Bpiedip};
    // The role doubles as the grid row: Header is 2, so its caption, label and picker go to row 2,
    // where its X button takes column 3.
    for (int role = 0; role < RoleCount; ++role) {
        grid->addWidget(new QLabel(QString::fromUtf8(captions[role]), global), role, 0);
        grid->addWidget(labels[role], role, 1);
        grid->addWidget(pickers[role], role, 2);
        // The role is captured by value because the loop variable is gone by the time of a click.
        ConnectGuarded(pickers[role], &QPushButton::clicked, [this, role] { PickPage(role); });
    }
    grid->addWidget(SpeedButton2, Header, 3);
    grid->addWidget(SpeedButton3, Footer, 3);
    ConnectGuarded(SpeedButton2, &QToolButton::clicked, [this] { ClearPage(Header); });
    ConnectGuarded(SpeedButton3, &QToolButton::clicked, [this] { ClearPage(Footer); });

    auto* background = new QHBoxLayout;
    SColSfondo = named(new QLabel(global), "SColSfondo");
    SColSfondo2 = named(new QLabel(global), "SColSfondo2");
    for (QLabel* s : {SColSfondo, SColSfondo2})
        s->setFixedSize(24, 24);
    BcoloreSfondo = named(new QPushButton(QStringLiteral("Colore sfondo..."), global), "BcoloreSfondo");
    CBsfondo = named(new QCheckBox(QStringLiteral("usa immagine come sfondo"), global), "CBsfondo");
    BVisImmagine = named(new QToolButton(global), "BVisImmagine");
    BVisImmagine->setText(QStringLiteral("..."));
    BVisImmagine->setToolTip(QStringLiteral("Immagine di sfondo"));
    // Only the button is disabled without a chooser; a double click on the preview still gets
    // through, so ChooseBackgroundPicture tests the callback itself.
    BVisImmagine->setEnabled(bool(m_host.choosePicture));
    SpeedButton1 = named(new QToolButton(global), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("Applica a tutte le pagine"));
    background->addWidget(SColSfondo);
    background->addWidget(SColSfondo2);
    background->addWidget(BcoloreSfondo);
    background->addWidget(CBsfondo);
    background->addWidget(BVisImmagine);
    background->addWidget(SpeedButton1);
    // RoleCount is 4, the first row after roles 0 to 3; the preview follows in row 5.
    grid->addLayout(background, RoleCount, 0, 1, 4);
    DisplaySf = named(new QLabel(global), "DisplaySf");
    DisplaySf->setMinimumSize(96, 96);
    DisplaySf->setAlignment(Qt::AlignCenter);
    // QLabel has no double-click signal, so the dialog watches the label's events in eventFilter.
    DisplaySf->installEventFilter(this);
    grid->addWidget(DisplaySf, RoleCount + 1, 0, 1, 4);
    ConnectGuarded(BcoloreSfondo, &QPushButton::clicked, [this] { BcoloreSfondoClick(); });
    ConnectGuarded(BVisImmagine, &QToolButton::clicked, [this] { ChooseBackgroundPicture(); });
    ConnectGuarded(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    // The toggled signal also fires when code changes the box, so FormShow must set m_picture
    // before it calls setChecked.
    ConnectGuarded(CBsfondo, &QCheckBox::toggled, [this] { showPicture(); });

    // Kept for the HTML export: hidden, their values pass through.
    CBindex = named(new QCheckBox(QStringLiteral("nome file copertina (Html):"), global), "CBindex");
    Eindex = named(new QLineEdit(QStringLiteral("index.htm"), global), "Eindex");
    CBindex->hide();
    Eindex->hide();
    PageControl1->addTab(global, QStringLiteral("Impostazioni di pagina, sfondo"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = named(new QPushButton(this), "BOk");
    auto* cancel = named(new QPushButton(this), "BAnnulla");
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    SetOkButton(ok);
    SetCancelButton(cancel);
}

void TFopzHyp::FormShow()
{
    TXBKset& doc = *m_host.document;
    const XBKheader h = XBKheader::read(doc.Header().bytes());
    PageControl1->setCurrentIndex(0);
    Evers->setText(QString::number(h.saveCounter));
    Etitolo->setText(fromDoc(h.title));
    Eautori->setText(fromDoc(h.authors));
    Esocieta->setText(fromDoc(h.company));
    Ecopyright->setText(fromDoc(h.rights));
    Eprefix->setText(fromDoc(UnderscoreUnsafe(h.ExpPrefix)));
    cbReadOnly->setChecked(h.readOnly == 1);
    // The header takes only a verifier made from the password, so there is no text to show.
    // OkChecks reads a blank field as no change.
    Epass->clear();
    // The memo ends at its first zero and never past the field's last byte.
    Memo1->setPlainText(fromDoc(cut(h.furtherInfo, XBKheader::FurtherInfoSize - 1)));

    // A missing or free page becomes null here and shows an empty name.
    m_pages[Cover] = livePage(doc, h.coverPage);
    m_pages[Contents] = livePage(doc, h.contentsPage);
    m_pages[Header] = livePage(doc, h.defaultHeaderPage);
    m_pages[Footer] = livePage(doc, h.defaultFooterPage);
    // Kept so that OkChecks can tell whether the header or footer page differs from the one first
    // shown.
    m_shownHeader = m_pages[Header];
    m_shownFooter = m_pages[Footer];
    for (int role = 0; role < RoleCount; ++role)
        showRole(role);

    SetBackgroundColour(h.backgroundColour);
    // These three colours have no control in the dialog; OkChecks writes them back as they were
    // read.
    m_htmlColours[0] = h.textColour;
    m_htmlColours[1] = h.linkColour;
    m_htmlColours[2] = h.visitedLinkColour;
    // A negative index means no picture. A free object is dropped as well, so m_picture is either
    // null or a live object.
    m_picture = h.backgroundPicture >= 0 ? doc.GetObject(5, h.backgroundPicture) : nullptr;
    if (m_picture && m_picture->IsFree())
        m_picture = nullptr;
    CBsfondo->setChecked(h.backgroundPicture >= 0);
    CBindex->setChecked(h.coverExportedAsIndex == 1);

    std::vector<SpellLanguageEntry> languages;
    if (m_host.languages)
        languages = m_host.languages();
    else
        GetSpellLanguages(languages, kNameLanguage);
    std::stable_sort(languages.begin(), languages.end(),
                     [](const SpellLanguageEntry& a, const SpellLanguageEntry& b) { return a.name < b.name; });
    CBlang->clear();
    // The language number travels as item data, because after the sort an entry's position says
    // nothing about it.
    for (const SpellLanguageEntry& entry : languages)
        CBlang->addItem(QString::fromStdString(entry.name), int(entry.language));
    // A language no dictionary offers shows the first one; the header changes only on OK.
    const int index = CBlang->findData(int(h.language));
    // With an empty list the index is -1, and OkChecks then keeps the language already in the
    // header.
    CBlang->setCurrentIndex(index >= 0 ? index : (CBlang->count() > 0 ? 0 : -1));

    TXBKoggetto* props = doc.GetPropsObject();
    Eindex->setText(props ? fromDoc(props->GetProp(kIndexProperty)) : QString());
    // Needed besides the toggled connection, which stays silent when the check state does not
    // change.
    showPicture();
}

void TFopzHyp::showRole(int role)
{
    QLabel* labels[RoleCount] = {LabelC, LabelS, LabelH, LabelF};
    labels[role]->setText(m_pages[role] ? fromDoc(m_pages[role]->GetName()) : QString());
}

// Changes the dialog's colour and both swatches only; the header gets it on OK, existing pages
// through SpeedButton1Click.
void TFopzHyp::SetBackgroundColour(std::int32_t colour)
{
    m_background = colour;
    SetSwatchColour(*SColSfondo, colour);
    SetSwatchColour(*SColSfondo2, colour);
}

// A picture not yet registered takes precedence over the registered one, so m_picture shows again
// once m_newPicture is released.
TXBKoggetto* TFopzHyp::picture() const { return m_newPicture ? m_newPicture.get() : m_picture; }

void TFopzHyp::showPicture()
{
    TXBKoggetto* shown = picture();
    DisplaySf->setVisible(CBsfondo->isChecked());
    if (shown && CBsfondo->isChecked()) {
        const QImage image = PictureImage(*shown);
        // The proportions are kept: in a label of 96 by 96 an image of 400 by 200 becomes 96 by
        // 48.
        DisplaySf->setPixmap(QPixmap::fromImage(image.scaled(DisplaySf->size(), Qt::KeepAspectRatio)));
    } else {
        DisplaySf->clear();
    }
    SColSfondo->update();
    SColSfondo2->update();
}

void TFopzHyp::PickPage(int role)
{
    if (!m_host.pickPage)
        return;
    TXBKoggetto* chosen = m_host.pickPage(m_pages[role]);
    // Null means the choice was cancelled. Kind 0 is the one livePage looks up, so any other
    // object is refused.
    if (!chosen || chosen->Kind() != 0)
        return;
    m_pages[role] = chosen;
    showRole(role);
    // The header itself waits for OK, but the page stamps are raised now and stay raised after
    // Cancel.
    if (role == Header || role == Footer)
        markAllPagesChanged();
}

void TFopzHyp::ClearPage(int role)
{
    m_pages[role] = nullptr;
    showRole(role);
}

void TFopzHyp::markAllPagesChanged()
{
    TXBKset& doc = *m_host.document;
    TXBKCustomFrameSet* editor = m_host.editor;
    const int shown = editor ? editor->MainPageNumber() : -1;
    struct Reopen {
        TXBKCustomFrameSet* editor;
        int page;
        QWidget* dialog;
        // Runs on every way out, exceptions included, so the editor gets its page back and the
        // dialog returns to the front.
        ~Reopen()
        {
            if (editor)
                editor->SetMainPageNumber(page);
            dialog->raise();
        }
    } reopen {editor, shown, this};
    // The editor leaves its page before the records change and opens it again only after the loop,
    // when reopen goes out of scope.
    if (editor)
        editor->SetMainPageNumber(-1);
    // Stamps are only raised, never lowered. With a save counter of 10 the floor is 9: a page
    // stamped 4 goes to 9, while pages stamped 9 or 10 stay.
    const std::int32_t floor = doc.SaveCounter() - 1;
    for (std::int32_t i = 0; i < doc.ObjectCount(0); ++i)
        if (TXBKoggetto* page = livePage(doc, i); page && page->Record().Page().ChangeStamp() < floor)
            page->Record().Page().SetChangeStamp(floor);
}

void TFopzHyp::BcoloreSfondoClick()
{
    if (const std::optional<QColor> colour = Services().ChooseColour(this, ToQColor(m_background)))
        SetBackgroundColour(FromQColor(*colour));
}

void TFopzHyp::ChooseBackgroundPicture()
{
    if (!m_host.choosePicture)
        return;
    TXBKoggetto* current = picture();
    // Only a registered picture can be preselected; for one the dialog still owns the chooser gets
    // null.
    std::optional<ChosenImage> chosen = m_host.choosePicture(current && current->Registered() ? current : nullptr);
    if (!chosen || (!chosen->chosen && !chosen->unregistered))
        return;
    // The old unregistered picture must go first: picture() prefers it and would hide a registered
    // one chosen now. After this call current may point to a deleted object.
    freeUnregistered();
    if (chosen->unregistered)
        m_newPicture = std::move(chosen->unregistered);
    else
        m_picture = chosen->chosen;
    CBsfondo->setChecked(true);
    // The box may already have been checked, in which case setChecked emits nothing and the new
    // picture would not appear.
    showPicture();
}

void TFopzHyp::freeUnregistered()
{
    m_newPicture.reset();
}

// Gives the index to store in page or header records, or -1 for no background picture, also when
// the box is unchecked. It may add an object to the document, so call it only when the index is
// about to be stored.
std::int32_t TFopzHyp::registeredPictureIndex()
{
    if (!CBsfondo->isChecked() || !picture())
        return -1;
    // The move empties m_newPicture, so a second call, such as OK after applying to all pages,
    // reuses the same object instead of registering another.
    if (m_newPicture)
        m_picture = TXBKoggetto::Register(std::move(m_newPicture), -1);
    return m_picture ? m_picture->Index() : -1;
}

void TFopzHyp::SpeedButton1Click()
{
    if (Services().Messages().AskYesNo("Sei sicuro?\nNon sarà possibile annullare.") != kIdYes)
        return;
    TXBKset& doc = *m_host.document;
    TXBKCustomFrameSet* editor = m_host.editor;
    const int shown = editor ? editor->MainPageNumber() : -1;
    struct Reopen {
        TXBKCustomFrameSet* editor;
        int page;
        QWidget* dialog;
        ~Reopen()
        {
            if (editor)
                editor->SetMainPageNumber(page);
            dialog->raise();
        }
    } reopen {editor, shown, this};
    if (editor)
        editor->SetMainPageNumber(-1);
    // Fetched once before the loop so that all pages share one picture. A value of -1 removes the
    // picture from every live page.
    const std::int32_t image = registeredPictureIndex();
    const std::int32_t floor = doc.SaveCounter() - 1;
    for (std::int32_t i = 0; i < doc.ObjectCount(0); ++i) {
        TXBKoggetto* page = livePage(doc, i);
        if (!page)
            continue;
        auto fields = page->Record().Page();
        fields.SetBackgroundColour(m_background);
        fields.SetBackgroundPicture(image);
        if (fields.ChangeStamp() < floor)
            fields.SetChangeStamp(floor);
    }
    // Closing would otherwise drop the change without asking.
    if (m_host.setModified)
        m_host.setModified();
}

// Gathers the widgets into the header and writes it in one go. No entry is refused; overlong texts
// are cut instead.
bool TFopzHyp::OkChecks()
{
    TXBKset& doc = *m_host.document;
    if (TXBKoggetto* props = doc.GetPropsObject())
        props->SetProp(kIndexProperty, toDoc(Eindex->text()));

    // Starting from the current header, not an empty one, lets the fields this dialog does not set
    // keep their values.
    XBKheader h = XBKheader::read(doc.Header().bytes());
    h.title = cut(toDoc(Etitolo->text()), XBKheader::TitleMax);
    h.authors = cut(toDoc(Eautori->text()), XBKheader::NameMax);
    h.company = cut(toDoc(Esocieta->text()), XBKheader::NameMax);
    h.rights = cut(toDoc(Ecopyright->text()), XBKheader::NameMax);
    // The cut comes last, so the prefix fits whatever length UnderscoreUnsafe returns.
    h.ExpPrefix = cut(UnderscoreUnsafe(toDoc(Eprefix->text())), XBKheader::ExpPrefixMax);
    // An empty password leaves the existing edit lock in place.
    if (const std::string pass = cut(toDoc(Epass->text()), XBKheader::EditLockMax); !pass.empty())
        h.editLock = MakeEditLockVerifier(pass);
    std::string memo = toDoc(Memo1->toPlainText());
    if (memo.size() > std::size_t(kMemoWhole))
        memo.resize(kMemoCut);
    h.furtherInfo = memo;

    // Contents and cover have no clear button, so null means that no live page was found and the
    // stored number stays. Header and footer can be cleared, and null is stored as -1.
    if (m_pages[Contents])
        h.contentsPage = m_pages[Contents]->Index();
    if (m_pages[Cover])
        h.coverPage = m_pages[Cover]->Index();
    h.defaultHeaderPage = m_pages[Header] ? m_pages[Header]->Index() : -1;
    h.defaultFooterPage = m_pages[Footer] ? m_pages[Footer]->Index() : -1;
    h.backgroundColour = m_background;
    h.textColour = m_htmlColours[0];
    h.linkColour = m_htmlColours[1];
    h.visitedLinkColour = m_htmlColours[2];
    h.backgroundPicture = registeredPictureIndex();
    h.readOnly = cbReadOnly->isChecked() ? 1 : 0;

    bool languageChanged = false;
    TOzSpellChecker* checker = m_host.spellChecker;
    // Without an open checker the list is ignored and h.language stays as read.
    if (checker && checker->IsOpen()) {
        const int chosen = CBlang->currentIndex() >= 0 ? CBlang->currentData().toInt() : int(h.language);
        if (chosen != int(checker->Language())) {
            SwitchSpellLanguage(*checker, m_host.editor, chosen);
            languageChanged = true;
        }
        h.language = std::uint16_t(chosen);
    }
    h.coverExportedAsIndex = CBindex->isChecked() ? 1 : 0;
    h.write(doc.Header().bytes());
    // Must follow the write, which would otherwise overwrite it; the zero guarantees that the memo
    // ends inside its field.
    doc.Header().setU8(kMemoLastByte, 0);

    // Sends the editor to the page it already shows, so that it takes up the new header, footer or
    // language.
    if ((m_pages[Header] != m_shownHeader || m_pages[Footer] != m_shownFooter || languageChanged) && m_host.editor)
        PostWindowMessage(m_host.editor, kMsgGoToPage, m_host.editor->MainPageNumber());
    if (m_host.setModified)
        m_host.setModified();
    return true;
}

void TFopzHyp::FormClose()
{
    DisplaySf->clear();
    // A registered picture belongs to the document and stays there, even after Cancel.
    freeUnregistered();
}

bool TFopzHyp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DisplaySf && event->type() == QEvent::MouseButtonDblClick) {
        // Exceptions must not escape into Qt's event delivery, hence Guarded; returning true ends
        // the handling of this double click.
        Guarded([this] { ChooseBackgroundPicture(); });
        return true;
    }
    return DialogBase::eventFilter(watched, event);
}

} // namespace kq
