/*
 * Fills, checks and stores the dialog that makes or edits one short object: an annotation, raw
 * HTML, a server program or a window command. FormShow resets the widgets and, when editing, shows
 * the tab that matches the object's state; the current tab then decides what OK writes. OkChecks
 * settles the window name first, creates the object or records an undo step, and calls Store. A
 * window command is held in a second object, a special link, whose reference the short object
 * keeps as its value. The lines typed in the memos are stored with CR LF after each one, and
 * memoText undoes this on loading.
 */
#include "writer/dialogs/objects/TFcommenti.h"

#include "writer/dialogs/base/TabShown.h"
#include "writer/dialogs/links/TWrapperPanel.h"
#include "writer/dialogs/links/WrapperHosts.h"

#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/TMyyVisual.h"
#include "model/HtmlEntities.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/qt/BusyCursor.h"
#include "writer/dialogs/TDatiFinPanel.h"
#include "writer/dialogs/base/DialogServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace kq {

namespace {

constexpr const char* kTFcommentiTable = "*_*fcommenti_caption\r\n Inserisci oggetto\r\n";
constexpr int kAuthorMax = 47;
// Counted in characters by EditN but in bytes by Store, which cuts the name again because names
// also come from EfinNome, the panel and the input box.
constexpr std::size_t kWindowNameMax = 19;
// ReadAnnotation takes the first line as the author if its CR stands before this index in the
// decoded text. The author field's limit of 47 characters stays below it as long as a character
// takes one byte.
constexpr std::size_t kAuthorScan = 50;
constexpr std::uint8_t kOpenWindow = 1;
constexpr std::uint8_t kCloseWindow = 2;
constexpr std::uint8_t kStyleNamedFrame = 1;
constexpr std::uint8_t kStyleSeparate = 2;
constexpr std::uint8_t kStylePopup = 4;
// Goes into a closing link's anchor field, where other commands keep kNoRef; LoadWindowCommand
// ticks CBchiudi again when it finds it.
constexpr std::int32_t kTFcommentiCloseMain = -2;

QString shownText(const std::string& text) { return ScreenText(text); }

// An empty memo gives no lines, where split alone would give one empty line and the stored text
// would gain a CR LF. "a\nb" gives two lines, and "a\n" gives "a" and an empty one.
std::vector<std::string> memoLines(const QPlainTextEdit& memo)
{
    std::vector<std::string> lines;
    const QString text = memo.toPlainText();
    if (text.isEmpty())
        return lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(DocumentText(line));
    return lines;
}

// The last line gets its CR LF too, so {"a", "b"} becomes "a\r\nb\r\n"; memoText relies on that
// closing break.
std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string mainText(const TXBKoggetto& object)
{
    const std::vector<std::uint8_t> bytes = object.ReadMainContent();
    return {bytes.begin(), bytes.end()};
}

// Drops the CRs and then one closing LF, the one joinedLines added, so that opening and saving
// does not add an empty line each time. "a\r\n\r\n" shows as "a\n", which memoLines and
// joinedLines turn back into the same bytes.
QString memoText(const std::string& stored)
{
    std::string text = stored;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return shownText(text);
}

// Links of both styles can have a window record as their main content, so loading and the list of
// names treat them alike.
bool separateStyle(std::uint8_t style) { return style == kStyleSeparate || style == kStylePopup; }

} // namespace

TFcommenti::TFcommenti(DialogServices& services, CommentiHost host, QWidget* parent)
    : DialogBase("TFcommenti", services, parent), m_host(std::move(host))
{
    setWindowTitle(QStringLiteral("Inserisci oggetto"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Tabs must be added in the order of the Page enum: FormShow, OkChecks and Store compare the
    // tab index with its values directly.
    auto* html = new QWidget;
    html->setObjectName(QStringLiteral("TShtml"));
    auto* htmlLayout = new QVBoxLayout(html);
    m_wrapper = new TWrapperPanel(Services(), html);
    m_wrapper->setObjectName(QStringLiteral("WrapperPanel1"));
    m_wrapper->SetCaption(QStringLiteral(
        "L' HTML non sarà controllato. E' possibile inserire riferimenti ad oggetti interni all'ipertesto."));
    SetUpWrapperPanel(*m_wrapper, WrapperHost::InsertedObjects, m_host.document, m_host.pickReference);
    htmlLayout->addWidget(m_wrapper);
    PageControl1->addTab(html, QStringLiteral("Html"));

    auto* program = new QWidget;
    program->setObjectName(QStringLiteral("TSProgramma"));
    auto* programLayout = new QVBoxLayout(program);
    auto* programLabel = new QLabel(QStringLiteral(
        "Nome del programma da lanciare sul server (attenzione, questa funzione potrebbe essere disabilitata, o "
        "soggetta a restrizioni, sul vostro server):"));
    programLabel->setWordWrap(true);
    MemoProg = new QPlainTextEdit;
    MemoProg->setObjectName(QStringLiteral("MemoProg"));
    programLayout->addWidget(programLabel);
    programLayout->addWidget(MemoProg, 1);
    PageControl1->addTab(program, QStringLiteral("Lancia programma"));

    auto* annotation = new QWidget;
    annotation->setObjectName(QStringLiteral("TSannotazione"));
    auto* annotationLayout = new QVBoxLayout(annotation);
    Eannot = new QLineEdit;
    Eannot->setObjectName(QStringLiteral("Eannot"));
    Eannot->setMaxLength(kAuthorMax);
    MemoAnn = new QPlainTextEdit;
    MemoAnn->setObjectName(QStringLiteral("MemoAnn"));
    CBinhtml = new QCheckBox(QStringLiteral("inserisci in HTML"));
    CBinhtml->setObjectName(QStringLiteral("CBinhtml"));
    // Hidden, but FormShow still loads the flag and Store writes it back, so a value set in an
    // existing annotation survives an edit.
    CBinhtml->hide();
    auto* authorRow = new QHBoxLayout;
    authorRow->addWidget(new QLabel(QStringLiteral("Autore:")));
    authorRow->addWidget(Eannot, 1);
    annotationLayout->addWidget(new QLabel(QStringLiteral("Inserisci l'annotazione:")));
    annotationLayout->addLayout(authorRow);
    annotationLayout->addWidget(MemoAnn, 1);
    annotationLayout->addWidget(CBinhtml);
    PageControl1->addTab(annotation, QStringLiteral("Annotazione"));

    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("TSlancia"));
    auto* windowLayout = new QVBoxLayout(window);
    BscegliPag = new QPushButton(QStringLiteral("Pagina che appare in finestra-cornice..."));
    BscegliPag->setObjectName(QStringLiteral("BscegliPag"));
    LabelPag = new QLabel;
    LabelPag->setObjectName(QStringLiteral("LabelPag"));
    // A QLabel has no clicked signal, so eventFilter turns a mouse press on it into ChooseTarget.
    LabelPag->installEventFilter(this);
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(BscegliPag);
    pageRow->addWidget(LabelPag, 1);
    auto* appare = new QGroupBox;
    appare->setObjectName(QStringLiteral("RGappare"));
    RBsingola = new QRadioButton(QStringLiteral("singola"));
    RBsingola->setObjectName(QStringLiteral("RBsingola"));
    RBinsieme = new QRadioButton(QStringLiteral("come insieme cornici"));
    RBinsieme->setObjectName(QStringLiteral("RBinsieme"));
    auto* appareLayout = new QHBoxLayout(appare);
    appareLayout->addWidget(RBsingola);
    appareLayout->addWidget(RBinsieme);

    PCfinestra = new QTabWidget;
    PCfinestra->setObjectName(QStringLiteral("PCfinestra"));
    auto* open = new QWidget;
    auto* openLayout = new QVBoxLayout(open);
    auto* sep = new QGroupBox(QStringLiteral("La pagina appare come:"));
    sep->setObjectName(QStringLiteral("RGsep"));
    RBseparata = new QRadioButton(QStringLiteral("finestra separata"));
    RBseparata->setObjectName(QStringLiteral("RBseparata"));
    RBsostituisce = new QRadioButton(QStringLiteral("sostituisce la cornice con uguale nome"));
    RBsostituisce->setObjectName(QStringLiteral("RBsostituisce"));
    auto* sepLayout = new QVBoxLayout(sep);
    sepLayout->addWidget(RBseparata);
    sepLayout->addWidget(RBsostituisce);
    DatiFinPanel1 = new TDatiFinPanel(open);
    DatiFinPanel1->setObjectName(QStringLiteral("DatiFinPanel1"));
    EditN = new QLineEdit;
    EditN->setObjectName(QStringLiteral("EditN"));
    EditN->setMaxLength(int(kWindowNameMax));
    openLayout->addWidget(sep);
    openLayout->addWidget(DatiFinPanel1, 1);
    openLayout->addWidget(EditN);
    PCfinestra->addTab(open, QStringLiteral("Apri-cambia finestra"));
    auto* close = new QWidget;
    auto* closeLayout = new QVBoxLayout(close);
    EfinNome = new QComboBox;
    EfinNome->setObjectName(QStringLiteral("EfinNome"));
    EfinNome->setEditable(true);
    // Lets eventFilter put off the search for window names until the user first touches the box.
    EfinNome->installEventFilter(this);
    CBchiudi = new QCheckBox(QStringLiteral("principale"));
    CBchiudi->setObjectName(QStringLiteral("CBchiudi"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Nome:")));
    nameRow->addWidget(EfinNome, 1);
    auto* closeRow = new QHBoxLayout;
    closeRow->addWidget(new QLabel(QStringLiteral("Chiusura finestra:")));
    closeRow->addWidget(CBchiudi, 1);
    closeLayout->addLayout(nameRow);
    closeLayout->addLayout(closeRow);
    closeLayout->addStretch();
    PCfinestra->addTab(close, QStringLiteral("Chiudi finestra"));
    windowLayout->addLayout(pageRow);
    windowLayout->addWidget(appare);
    windowLayout->addWidget(PCfinestra, 1);
    PageControl1->addTab(window, QStringLiteral("Lancia finestra"));
    // Only the callers choose these two pages.
    ShowTab(*PageControl1, kHtml, false);
    ShowTab(*PageControl1, kProgram, false);

    BOk = new QPushButton(QStringLiteral("&Ok"));
    BOk->setObjectName(QStringLiteral("BOk"));
    BAnnulla = new QPushButton(QStringLiteral("A&nnulla"));
    BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
    Bedita = new QPushButton(QStringLiteral("Ok, E&dita"));
    Bedita->setObjectName(QStringLiteral("Bedita"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bedita);
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    ConnectGuarded(BscegliPag, &QPushButton::clicked, [this] { ChooseTarget(); });
    ConnectGuarded(RBseparata, &QRadioButton::clicked, [this] { SepClick(); });
    ConnectGuarded(RBsostituisce, &QRadioButton::clicked, [this] { SepClick(); });
    // Changing tab hides "Ok, Edita", which is why LoadWindowCommand shows the button after
    // FormShow has set the current tab.
    ConnectGuarded(PageControl1, &QTabWidget::currentChanged, [this] {
        Bedita->hide();
        if (PageControl1->currentIndex() == kProgram)
            MemoProg->setFocus();
        else if (PageControl1->currentIndex() == kAnnotation)
            MemoAnn->setFocus();
    });
    // Runs the same checks and storing as OK, then closes with the OK result. The flag makes
    // EditTarget return the chosen page; it is taken back when OkChecks refuses, or a later plain
    // OK would also send the caller to the editor.
    ConnectGuarded(Bedita, &QPushButton::clicked, [this] {
        m_editRequested = true;
        if (OkChecks())
            done(kResultOk);
        else
            m_editRequested = false;
    });
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    FormCreate(kTFcommentiTable);
}

TFcommenti::~TFcommenti() = default;

// Hands ownership to the caller, so a second call gives nullptr. An object not taken is destroyed
// at the next FormShow.
std::unique_ptr<TXBKoggetto> TFcommenti::TakeMadeObject() { return std::move(m_made); }

// Puts the author on the first line and the note's lines below it, then replaces the three markup
// characters by entities. Author "Ann" with the line "ok" gives "Ann\r\nok\r\n". An empty author
// still gives a leading CR LF, which ReadAnnotation reads as an author that is present but empty.
std::string TFcommenti::AnnotationStream(const std::string& author, const std::vector<std::string>& lines)
{
    std::string escaped;
    for (const char c : author + "\r\n" + joinedLines(lines))
        escaped += c == '&' || c == '<' || c == '>' ? CharToEntity(c) : std::string(1, c);
    return escaped;
}

// Decodes before looking for the CR, so an entity in the author counts as one character towards
// the limit. "Ann\r\nok\r\n" has its CR at 3, giving author "Ann" and note "ok\r\n". With no CR in
// the first 50 bytes the whole text is the note, and FormShow leaves the user's name in the author
// field.
TFcommenti::Annotation TFcommenti::ReadAnnotation(const std::string& stored)
{
    const std::string text = DecodeEntities(stored);
    Annotation out;
    const std::size_t cr = text.find('\r');
    if (cr == std::string::npos || cr >= kAuthorScan) {
        out.note = text;
        return out;
    }
    out.hasAuthor = true;
    out.author = text.substr(0, cr);
    std::size_t from = cr + 1;
    // The LF is optional, so text whose lines end in a bare CR also splits correctly.
    if (from < text.size() && text[from] == '\n')
        ++from;
    out.note = text.substr(from);
    return out;
}

// Looks in two places: the document's live special links, and the links that window commands point
// to, since a new link may still belong to its page's own list. The set removes names met twice
// and sorts them by bytes.
std::vector<std::string> TFcommenti::CloseWindowNames(TXBKset& document)
{
    std::set<std::string> names;
    const auto offer = [&](const TXBKoggetto& link) {
        const auto l = link.Record().SpecialLink();
        // Closing links and links that replace a named frame are left out, as are windows without
        // a name.
        if (link.State() == kOpenWindow && separateStyle(l.TargetMode()) && !l.WindowName().empty())
            names.insert(l.WindowName());
    };
    document.ForEachLive(speclink, [&](TXBKoggetto& link) { offer(link); });
    document.ForEachLive(shortObj, [&](TXBKoggetto& object) {
        // In other states the value is not a link; an annotation keeps its CBinhtml flag, 0 or 1,
        // in the same field.
        if (object.State() != kWindowState)
            return;
        const TXBKoggetto* link = object.ResolveFromHere(object.Record().ShortObject().Value());
        if (link && link->Kind() == speclink && !link->IsFree())
            offer(*link);
    });
    return {names.begin(), names.end()};
}

// Clears what an earlier show left before loading anything, because the same dialog can be shown
// again for another object. A new object opens on the start page with the annotation and window
// tabs on offer; an existing one shows the single tab for its state.
void TFcommenti::FormShow()
{
    m_made.reset();
    m_editRequested = false;
    m_specialLink = nullptr;
    m_target = nullptr;
    // The current page is found afresh.
    if (m_host.currentText)
        (void)m_host.currentText();
    Bedita->hide();
    Eannot->setText(shownText(m_host.userName));
    MemoProg->clear();
    MemoAnn->clear();
    CBinhtml->setChecked(false);
    setWindowTitle(QStringLiteral("Inserisci oggetto"));
    LabelPag->clear();
    RBsingola->setChecked(true);
    RBseparata->setChecked(true);
    EditN->clear();
    // An empty list is also what tells FillCloseNames to search the document again during this
    // show.
    EfinNome->clear();
    EfinNome->setEditText(QString());
    CBchiudi->setChecked(false);
    PCfinestra->setCurrentIndex(0);
    DatiFinPanel1->LoadData(nullptr);
    m_wrapper->LoadFromStream(nullptr);
    if (!EditObject) {
        for (int page : {kAnnotation, kWindow})
            ShowTab(*PageControl1, page, true);
        ShowTab(*PageControl1, m_startPage, true);
        PageControl1->setCurrentIndex(m_startPage);
        SepClick();
        return;
    }
    const std::uint8_t state = EditObject->State();
    // A state that matches none of the three tests falls to the window page, not just
    // kWindowState.
    const Page page = state == kAnnotationState ? kAnnotation
                      : state == kHtmlState     ? kHtml
                      : state == kProgramState  ? kProgram
                                                : kWindow;
    for (int i = 0; i < PageControl1->count(); ++i)
        ShowTab(*PageControl1, i, i == page);
    PageControl1->setCurrentIndex(page);
    // Indexed by Page, so the captions must keep the order of the enum.
    static const char* const captions[] = {"Modifica Html/script", "Modifica programma", "Modifica annotazioni",
                                           "Modifica Lancia Finestra"};
    setWindowTitle(QString::fromUtf8(captions[page]));
    switch (page) {
    case kAnnotation: {
        const Annotation a = ReadAnnotation(mainText(*EditObject));
        if (a.hasAuthor)
            Eannot->setText(shownText(a.author));
        MemoAnn->setPlainText(memoText(a.note));
        CBinhtml->setChecked(EditObject->Record().ShortObject().Value() != 0);
        break;
    }
    case kProgram: MemoProg->setPlainText(memoText(mainText(*EditObject))); break;
    case kHtml: m_wrapper->LoadFromObject(*EditObject); break;
    case kWindow: LoadWindowCommand(*EditObject); break;
    }
    SepClick();
}

// Follows the object's value to its special link and fills the window page from it. If the link is
// not found or is of another kind, the defaults from FormShow stay and m_specialLink remains null,
// so Store makes a new link.
void TFcommenti::LoadWindowCommand(TXBKoggetto& object)
{
    Bedita->show();
    // Stays disabled until ShowTarget finds that the target is a page that can be edited.
    Bedita->setEnabled(false);
    TXBKoggetto* link = object.ResolveFromHere(object.Record().ShortObject().Value());
    if (!link || link->Kind() != speclink)
        return;
    m_specialLink = link;
    const auto l = std::as_const(*link).Record().SpecialLink();
    (l.Scope() == 1 ? RBinsieme : RBsingola)->setChecked(true);
    // Set for opening commands too, so the name is already there if the user turns to the closing
    // tab.
    EfinNome->setEditText(shownText(l.WindowName()));
    if (separateStyle(l.TargetMode())) {
        const std::vector<std::uint8_t> record = link->ReadMainContent();
        DatiFinPanel1->LoadData(&record);
        // Set after the record is loaded, so that the panel ends up with the name held in the
        // link.
        DatiFinPanel1->SetNome(l.WindowName());
        RBseparata->setChecked(true);
    } else {
        RBsostituisce->setChecked(true);
        EditN->setText(shownText(l.WindowName()));
    }
    // Resolved from the link, because the target reference is the link's own and not the short
    // object's.
    m_target = l.Target() == kNoRef ? nullptr : link->ResolveFromHere(l.Target());
    ShowTarget();
    if (link->State() == kCloseWindow) {
        PCfinestra->setCurrentIndex(1);
        CBchiudi->setChecked(l.Anchor() == kTFcommentiCloseMain);
    }
}

void TFcommenti::ShowTarget()
{
    LabelPag->setText(m_target ? QStringLiteral("(") + shownText(m_target->GetName()) + QStringLiteral(")") : QString());
    Bedita->setEnabled(m_target && m_target->Kind() == testoHtml);
}

// Shows the panel for a separate window and EditN for a named frame. Each has its own name field,
// and OkChecks reads the one that goes with the checked button, so the two must stay in step.
void TFcommenti::SepClick()
{
    DatiFinPanel1->setVisible(RBseparata->isChecked());
    EditN->setVisible(!RBseparata->isChecked() && (EditObject || RBsostituisce->isChecked()));
}

// Without a chooser, or when it returns nothing, the earlier target and its label stay as they
// were.
void TFcommenti::ChooseTarget()
{
    if (!m_host.chooseWindowPage)
        return;
    TXBKoggetto* chosen = m_host.chooseWindowPage(this, m_target);
    if (!chosen)
        return;
    m_target = chosen;
    if (TXBKoggetto* page = m_host.currentText ? m_host.currentText() : nullptr)
        (void)m_target->IsContainedIn(page);
    ShowTarget();
}

// Fills the list once per show, since the search walks the whole document. While the list is still
// empty, for instance when no name was found, the next press or key searches again.
void TFcommenti::FillCloseNames()
{
    if (EfinNome->count() > 0 || !m_host.document)
        return;
    BusyCursor busy;
    const QString typed = EfinNome->currentText();
    for (const std::string& name : CloseWindowNames(*m_host.document))
        EfinNome->addItem(shownText(name));
    // Adding the first item to an empty QComboBox selects it and overwrites the edit text, so what
    // the user had typed is put back.
    EfinNome->setEditText(typed);
}

bool TFcommenti::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LabelPag && event->type() == QEvent::MouseButtonPress) {
        Guarded([this] { ChooseTarget(); });
        return true;
    }
    // The event is passed on after the filling, so the press or key still reaches the box itself.
    if (watched == EfinNome && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        Guarded([this] { FillCloseNames(); });
    return DialogBase::eventFilter(watched, event);
}

// Returns at once when a name is already there. An empty answer asks again, and Cancel returns
// false, which makes OkChecks refuse.
bool TFcommenti::AskWindowName(std::string& name)
{
    // Cancel goes back to the dialog with nothing made or changed.
    while (name.empty()) {
        const std::optional<QString> typed =
            Services().InputBox(this, QStringLiteral("Quil"), QStringLiteral("Introdurre un nome per la finestra"), {});
        if (!typed)
            return false;
        name = DocumentText(*typed);
    }
    return true;
}

// The name comes first so that cancelling leaves the object untouched. Bedita calls this as well
// as OK, so it must hold everything a confirmed edit needs.
bool TFcommenti::OkChecks()
{
    std::string windowName;
    if (PageControl1->currentIndex() == kWindow) {
        const bool closing = PCfinestra->currentIndex() == 1;
        // A closing command takes its name from EfinNome, a named frame from EditN and a separate
        // window from the panel. The panel's name is turned into screen text just so that one
        // DocumentText call serves the three cases.
        windowName = DocumentText(closing                     ? EfinNome->currentText()
                                  : RBsostituisce->isChecked() ? EditN->text()
                                                               : shownText(DatiFinPanel1->Nome()));
        if (!AskWindowName(windowName))
            return false;
    }
    TXBKoggetto* object = EditObject;
    auto* view = object ? qobject_cast<TMyyVisual*>(object->View()) : nullptr;
    if (!object) {
        m_made = std::make_unique<TXBKoggetto>(m_host.document);
        (void)m_made->SetType(shortObj);
        m_made->Clear();
        m_made->SetInUse();
        object = m_made.get();
    } else if (view) {
        try {
            // Must come before Store, which overwrites the state the undo step has to keep.
            RecordViewUndo(*view, view->UndoCaption);
        } catch (...) {
            // A step that cannot be recorded is skipped.
        }
    }
    Store(*object, windowName);
    if (view && EditObject)
        view->UpdateFromObject();
    return true;
}

// Writes the current tab's data and sets the matching state, which FormShow later uses to pick the
// tab again. windowName matters to the window page alone.
void TFcommenti::Store(TXBKoggetto& object, const std::string& windowName)
{
    switch (PageControl1->currentIndex()) {
    case kHtml:
        object.SetState(kHtmlState);
        object.DropMainContent();
        m_wrapper->SaveToObject(object); // nothing when unedited
        break;
    case kProgram:
        object.SetState(kProgramState);
        // Stored as typed, without the entities an annotation gets; FormShow reads it back without
        // decoding.
        object.SetMainContent(bytesOf(joinedLines(memoLines(*MemoProg))));
        break;
    case kAnnotation:
        object.SetState(kAnnotationState);
        object.SetMainContent(bytesOf(AnnotationStream(DocumentText(Eannot->text()), memoLines(*MemoAnn))));
        object.Record().ShortObject().SetValue(CBinhtml->isChecked() ? 1 : 0);
        break;
    case kWindow: {
        object.SetState(kWindowState);
        TXBKoggetto* page = m_host.currentText ? m_host.currentText() : nullptr;
        // An edited command keeps its link, so other references to that link stay good; a new one,
        // or one whose link was not found, gets a fresh link.
        if (!m_specialLink) {
            auto link = std::make_unique<TXBKoggetto>(m_host.document);
            (void)link->SetType(speclink);
            link->Clear();
            link->SetInUse();
            // The page's local list owns a new link until the page is stored;
            // a registered one listed there would be freed with the list.
            m_specialLink = page ? link.release() : TXBKoggetto::Register(std::move(link));
        }
        // With a page, the value is what IsContainedIn returns for it; without one, the link was
        // registered or already existed and its own reference is used.
        object.Record().ShortObject().SetValue(page ? m_specialLink->IsContainedIn(page) : m_specialLink->GetRef());
        object.DropMainContent();
        const auto l = m_specialLink->Record().SpecialLink();
        const bool closing = PCfinestra->currentIndex() == 1;
        const std::uint8_t style = RBsostituisce->isChecked() ? kStyleNamedFrame : kStyleSeparate;
        l.SetTargetMode(style);
        l.SetScope(RBinsieme->isChecked() ? 1 : 0);
        if (!closing) {
            m_specialLink->SetState(kOpenWindow);
            // Clears the mark an earlier closing command may have left here.
            l.SetAnchor(kNoRef);
            // A named frame has no window record to save, and LoadWindowCommand does not read one
            // for that style.
            if (separateStyle(style)) {
                std::vector<std::uint8_t> record;
                DatiFinPanel1->SaveData(record);
                m_specialLink->SetMainContent(std::move(record));
            }
        } else {
            m_specialLink->SetState(kCloseWindow);
            l.SetAnchor(CBchiudi->isChecked() ? kTFcommentiCloseMain : kNoRef);
        }
        // Cut by bytes: a name of 25 bytes keeps its first 19.
        l.SetWindowName(windowName.substr(0, kWindowNameMax));
        l.SetTarget(m_target ? m_target->GetRef() : kNoRef);
        break;
    }
    default: break;
    }
}

} // namespace kq
