/*
 * Drives an interactive check on the user-interface thread. Start takes the first paragraph and
 * Continue loops over the checker's results until one needs the user; a show function then fills
 * the controls and waitFor leaves the dialog waiting. A button goes through act, which changes the
 * checker's buffer and calls Continue again, so the run advances from click to click until finish.
 * m_shownStatus tells whether an error is waiting: while it is 0, the actions and the edit handler
 * do nothing. m_updating marks the dialog's own changes to the text, so they are not taken for the
 * user's.
 */
#include "editor/spell/qt/TOzSpellerDialog.h"

#include "model/uMsgDirBoxes.h"
#include "editor/spell/ESpellError.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"
#include "platform/Registry.h"
#include "platform/qt/PostedMessage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace kq {

namespace {

// The checker's texts are Windows-1252, one byte a character, and Qt's are UTF-16. Words are
// converted here for display and in fromQt on the way back.
QString toQt(std::string_view cp1252)
{
    const std::u16string u = cp1252ToUtf16(cp1252);
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

std::string fromQt(const QString& text)
{
    return utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
}

// The repeated word has no case here because showRepeatedWord sets its own prompt.
const char* promptFor(int status)
{
    switch (status) {
    case kSpellUnknownInputWord:
    case kSpellReturningChangeOnce: return "Parola sconosciuta:";
    case kSpellInvalidHyphenation: return "A capo errato:";
    case kSpellErrorCapitalization: return "Errore nelle maiuscole:";
    case kSpellWordConsideredAbbreviation: return "Possibile abbreviazione:";
    case kSpellNoSentenceStartCap: return "Errore nella maiuscola a inizio frase:";
    case kSpellExtraSpaces: return "Spazi extra:";
    case kSpellMissingSpace: return "Spazio mancante:";
    case kSpellInitialNumeral: return "Numeri all'inizio di una parola:";
    default: return "";
    }
}

// The & makes a shortcut that moves to the Variants list, the label's buddy. The other text has
// none, as it is used when the list is disabled.
const char* const kLabelWithSuggestions = "Correggi la parola in rosso o scegli uno dei &suggerimenti:";
const char* const kLabelWithout = "Correggi la parola in rosso.";

// The error text with the run of blanks before its last two characters removed.
std::string collapseExtraSpaces(const std::string& error)
{
    // Also keeps size() - 2 below from wrapping round.
    if (error.size() < 2)
        return error;
    std::string head = error.substr(0, error.size() - 2);
    while (!head.empty() && head.back() == ' ')
        head.pop_back();
    // "casa   e" splits into "casa  " and " e"; the head loses its blanks and the result is "casa
    // e", with one blank kept from the tail.
    return head + error.substr(error.size() - 2);
}

} // namespace

// Enabled and visible states saved when the user starts editing the word.
struct TOzSpellerDialog::ControlStates {
    struct State {
        QWidget* widget;
        bool enabled;
        bool visible;
    };
    std::vector<State> states;
};

TOzSpellerDialog::TOzSpellerDialog(TOzSpellChecker& checker, MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), m_checker(checker), m_messages(messages)
{
    buildControls();
    setWindowTitle(QString::fromStdString(m_checker.FormattedCaption()));
    m_starting = true;
}

// Defaulted here and not in the header: the unique_ptr to ControlStates needs the complete type,
// which only this file defines.
TOzSpellerDialog::~TOzSpellerDialog() = default;

SpellDialogFactory TOzSpellerDialog::Factory(MessageBoxes& messages)
{
    // Captured by reference, so the message boxes must outlive the factory and the dialogs it
    // makes.
    return [&messages](TOzSpellChecker& checker) -> std::unique_ptr<SpellDialog> {
        return std::make_unique<TOzSpellerDialog>(checker, messages);
    };
}

void TOzSpellerDialog::buildControls()
{
    // The buttons start as children of the dialog, but the grid layout moves them into m_body, so
    // they disappear with it in the progress form. Auto-default is off so that Enter does not
    // press one of them.
    auto button = [this](const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setAutoDefault(false);
        return b;
    };
    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Label3 = new QLabel(QStringLiteral("Controllo in corso..."), Panel1);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setRange(0, 100);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->addWidget(Label3);
    panelLayout->addWidget(ProgressBar1, 1);
    Panel1->installEventFilter(this);

    m_body = new QWidget(this);
    InfoMsg = new QLabel(m_body);
    Misspelling = new QTextEdit(m_body);
    Misspelling->setAcceptRichText(false);
    Misspelling->setFixedHeight(Misspelling->fontMetrics().lineSpacing() * 3 + 8);
    Label2 = new QLabel(QString::fromUtf8(kLabelWithSuggestions), m_body);
    Variants = new QListWidget(m_body);
    Label2->setBuddy(Variants);
    ChangeButton = button("&Cambia");
    ChangeAllButton = button("Cambia &Tutto");
    SkipButton = button("&Ignora");
    SkipAllButton = button("I&gnora Tutto");
    DelButton = button("Ca&ncella");
    CancelButton = button("C&hiudi");
    CancelEdit = button("Annulla &edit");
    StartButton = button("Ini&zia");
    Bresume = button("&Riprendi");
    BSalta = button("&Salta la pagina");
    AddButton = button("&Aggiungi");
    Label1 = new QLabel(m_body);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {SkipButton, SkipAllButton, AddButton, ChangeButton, ChangeAllButton, DelButton, CancelEdit,
                           Bresume, BSalta, StartButton, CancelButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* grid = new QGridLayout(m_body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(InfoMsg, 0, 0);
    grid->addWidget(Misspelling, 1, 0);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(Variants, 3, 0);
    grid->addWidget(Label1, 4, 0, 1, 2);
    grid->addLayout(buttons, 0, 1, 4, 1);
    auto* root = new QVBoxLayout(this);
    root->addWidget(Panel1);
    root->addWidget(m_body);
    // The window follows the size its layout asks for, so it shrinks and grows when the progress
    // and compact forms are exchanged, and the user cannot resize it.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // These three belong to special states: an edit in progress, a return to the dialog after
    // leaving it, and a repeated word.
    CancelEdit->hide();
    Bresume->hide();
    DelButton->hide();

    connect(ChangeButton, &QPushButton::clicked, this, [this] { change(); });
    connect(Variants, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        // A double click must not get round a disabled Change button. After an edit, its first
        // click has already put the suggestion into the line, so change() applies that one.
        if (ChangeButton->isEnabled())
            change();
    });
    connect(Variants, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { variantClicked(item); });
    connect(ChangeAllButton, &QPushButton::clicked, this, [this] { changeAll(); });
    connect(SkipButton, &QPushButton::clicked, this, [this] { act([this] { m_checker.SkipWord(); }); });
    connect(SkipAllButton, &QPushButton::clicked, this, [this] { act([this] { m_checker.IgnoreAll(); }); });
    connect(AddButton, &QPushButton::clicked, this, [this] { act([this] { m_checker.AddWord(); }); });
    connect(DelButton, &QPushButton::clicked, this, [this] { act([this] { m_checker.DeleteWord(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { cancelRun(); });
    connect(BSalta, &QPushButton::clicked, this, [this] { finish(); });
    connect(StartButton, &QPushButton::clicked, this, [this] {
        if (m_checker.IsOpen())
            Continue();
    });
    connect(Bresume, &QPushButton::clicked, this, [this] {
        // Resuming is for the modeless dialog only, where the user can work in the page between
        // two errors. OnResume runs before Continue, so the check goes on from whatever state it
        // leaves in the checker.
        if (!m_checker.IsOpen() || m_checker.ModalDialog)
            return;
        if (m_checker.OnResume)
            m_checker.OnResume();
        Continue();
    });
    connect(CancelEdit, &QPushButton::clicked, this, [this] { cancelEdit(); });
    // This signal also fires for changes made by code, so such changes are wrapped in m_updating.
    connect(Misspelling->document(), &QTextDocument::contentsChanged, this, [this] { onTextEdited(); });
}

void TOzSpellerDialog::LanguageChanged()
{
    setWindowTitle(QString::fromStdString(m_checker.FormattedCaption()));
}

void TOzSpellerDialog::Start()
{
    setWindowTitle(QString::fromStdString(m_checker.FormattedCaption()));
    // The paragraph is fetched before any form is shown, so with nothing to check the run ends
    // here.
    if (m_checker.OnGetPar) {
        std::string text;
        int startpos = 0;
        m_checker.OnGetPar(text, startpos);
        Bresume->hide();
        if (text.empty()) {
            finish();
            return;
        }
        // Blanks replace the skipped part instead of cutting it off, so that error offsets still
        // count from the start of the paragraph. With startpos 4, the five characters 0 to 4 are
        // blanked and the first one kept is at 5; min stops the fill at the end of a short text.
        if (startpos > 0) // checking begins at the wanted word
            std::fill_n(text.begin(), std::min(text.size(), std::size_t(startpos) + 1), ' ');
        m_checker.SetText(std::move(text));
        // A start further in may be mid-sentence, so the first word there must not be held to the
        // capital rule.
        if (startpos == 0)
            m_checker.MarkSentenceStart();
    }
    // There are three ways to the first Continue: the user presses Start, the progress form posts
    // it to itself once shown, or it is called directly and a window appears only if an error
    // needs one.
    if (m_checker.WaitUserStartToBegin) {
        showCompactForm();
    } else if (m_checker.ShowProgressWin) {
        showProgressForm();
    } else {
        StartButton->hide();
        Continue();
    }
}

void TOzSpellerDialog::showProgressForm()
{
    ProgressBar1->setValue(0);
    Panel1->show();
    m_body->hide();
    showDialog();
}

void TOzSpellerDialog::showCompactForm()
{
    Panel1->hide();
    m_body->show();
    showDialog();
}

void TOzSpellerDialog::showDialog()
{
    // Later errors find the dialog already on screen and only refill it. Going on would start a
    // second exec() inside the first.
    if (isVisible())
        return;
    m_starting = true;
    // exec() returns only when the dialog is closed, so callers must have set up all the controls
    // before they get here.
    if (m_checker.ModalDialog)
        exec();
    else
        show();
}

void TOzSpellerDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Done after the base class, which may place the dialog itself; the stored position has to
    // win.
    restorePlacement();
    BSalta->setVisible(m_checker.WholeDocument);
    // Posted and not called, so that showing is complete before a check that may at once close the
    // dialog again.
    if (m_starting && !m_checker.WaitUserStartToBegin)
        PostWindowMessage(this, kMsgSpellContinue);
}

void TOzSpellerDialog::hideEvent(QHideEvent* e)
{
    savePlacement();
    QDialog::hideEvent(e);
}

bool TOzSpellerDialog::event(QEvent* e)
{
    if (e->type() == kSpellContinueEvent) {
        // The message may arrive after the dialog was closed; it is then swallowed.
        if (isVisible())
            Continue();
        return true;
    }
    return QDialog::event(e);
}

bool TOzSpellerDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Panel1 && e->type() == QEvent::MouseButtonDblClick) {
        // A double click on the progress panel only hides the dialog: unlike finish(), it neither
        // calls OnEnd nor clears the shown status.
        m_starting = true;
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TOzSpellerDialog::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Only a visible modeless dialog that has just lost activation goes on; gaining it changes
    // nothing here.
    if (e->type() != QEvent::ActivationChange || m_checker.ModalDialog || !isVisible() || isActiveWindow())
        return;
    // Left while the user edits the page: the error may be gone meanwhile.
    Bresume->show();
    for (QPushButton* b : {DelButton, ChangeButton, ChangeAllButton, SkipButton, SkipAllButton, AddButton})
        b->setEnabled(false);
    Variants->clear();
    m_updating = true;
    Misspelling->clear();
    m_updating = false;
    // Makes act() ignore a late action on the abandoned error; Resume runs the check again to find
    // what is there now.
    m_shownStatus = 0;
}

void TOzSpellerDialog::cancelRun()
{
    // Set before finish(), so that OnEnd can tell a cancelled run from one that came to its end.
    // The skip-page button calls finish() alone and leaves the flag as it is.
    m_checker.SetCancelled(true);
    finish();
}

void TOzSpellerDialog::closeEvent(QCloseEvent* e)
{
    e->ignore(); // finish() hides the dialog itself
    cancelRun();
}

void TOzSpellerDialog::keyPressEvent(QKeyEvent* e)
{
    // QDialog's own handling of Esc would only reject, without marking the run cancelled or
    // calling OnEnd.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cancelRun();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TOzSpellerDialog::finish()
{
    // The state is reset before OnEnd runs, so a handler already sees that no error is waiting.
    m_starting = true;
    m_shownStatus = 0;
    if (m_checker.OnEnd)
        m_checker.OnEnd();
    reject();
}

void TOzSpellerDialog::Continue()
{
    m_starting = false;
    m_shownStatus = 0;
    try {
        for (;;) {
            // The number of paragraphs is not known, so the bar only shows activity: it goes up by
            // one a round and from 100 back to 0.
            ProgressBar1->setValue(ProgressBar1->value() >= 100 ? 0 : ProgressBar1->value() + 1);
            const int status = m_checker.CheckBuffer();
            // A copy, so the values stay the same while OnMisspelling or ReplaceAutomatic works on
            // the checker.
            const SpellResult error = m_checker.LastError();
            // Only errors that are left to the user are announced, not the automatic replacements.
            if (status != kSpellNoErrors && status != kSpellReturningChangeAlways && m_checker.OnMisspelling)
                m_checker.OnMisspelling(status, int(error.offset), int(error.length));
            switch (status) {
            case kSpellNoErrors: {
                std::string text;
                int startpos = 0;
                // The paragraph is done, so the next one is fetched. An empty text, or no OnGetPar
                // at all, ends the run. The start position is ignored here: only the first
                // paragraph can begin part way.
                if (m_checker.OnGetPar)
                    m_checker.OnGetPar(text, startpos);
                if (text.empty()) {
                    finish();
                    return;
                }
                m_checker.SetText(std::move(text));
                m_checker.MarkSentenceStart();
                continue;
            }
            case kSpellReturningChangeAlways:
                m_checker.ReplaceAutomatic(error.replacement);
                continue;
            case kSpellUnknownInputWord:
            case kSpellReturningChangeOnce:
            case kSpellInvalidHyphenation:
            case kSpellErrorCapitalization:
            case kSpellWordConsideredAbbreviation:
            case kSpellNoSentenceStartCap:
            case kSpellExtraSpaces:
                showWithSuggestions(status);
                return;
            case kSpellRepeatWord:
                showRepeatedWord();
                return;
            case kSpellMissingSpace:
            case kSpellInitialNumeral:
                showWithoutSuggestions(status);
                return;
            default: // nothing to show: wait
                return;
            }
        }
    } catch (const ESpellError& e) {
        // The loop is left but the dialog is not closed; m_messages reports the error.
        m_messages.ShowError(e.what());
    }
}

void TOzSpellerDialog::showContext()
{
    // Cuts the line with the error into three parts. In "uno\ndue tze ok" with the error at 8,
    // length 3, the line starts at 4, so the prefix is "due ", the error "tze" and the suffix "
    // ok".
    const std::string& text = m_checker.Text();
    const SpellResult& error = m_checker.LastError();
    const std::size_t lineStart = [&] {
        // At offset 0 nothing comes before the error, and offset - 1 would wrap round and search
        // the whole text.
        const std::size_t at = error.offset == 0 ? std::string::npos : text.find_last_of("\r\n", error.offset - 1);
        return at == std::string::npos ? 0 : at + 1;
    }();
    const std::size_t errorEnd = std::min(text.size(), error.offset + error.length);
    // Searched from the end of the error, so a line break inside the error stays part of it.
    std::size_t lineEnd = text.find_first_of("\r\n", errorEnd);
    if (lineEnd == std::string::npos)
        lineEnd = text.size();
    m_prefix = toQt(std::string_view(text).substr(lineStart, error.offset - lineStart));
    m_errorText = toQt(std::string_view(text).substr(error.offset, errorEnd - error.offset));
    m_suffix = toQt(std::string_view(text).substr(errorEnd, lineEnd - errorEnd));
    m_edited = false;
    m_saved.reset();
    CancelEdit->hide();
    setRun(m_errorText);
    // The cursor goes to the start of a newly shown error, while setRun alone leaves it at the
    // end.
    QTextCursor cursor(Misspelling->document());
    cursor.setPosition(int(m_prefix.size()));
    Misspelling->setTextCursor(cursor);
}

// Puts the line back with `run` as the (red, editable) error.
void TOzSpellerDialog::setRun(const QString& run)
{
    // clear() and each insert report a change; without the flag onTextEdited would take the
    // half-built line for a forbidden edit.
    m_updating = true;
    m_run = run;
    Misspelling->clear();
    QTextCursor cursor(Misspelling->document());
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::WindowText));
    QTextCharFormat red;
    red.setForeground(Qt::red);
    cursor.insertText(m_prefix, plain);
    cursor.insertText(run, red);
    cursor.insertText(m_suffix, plain);
    cursor.setPosition(int(m_prefix.size() + run.size()));
    Misspelling->setTextCursor(cursor);
    m_updating = false;
}

// Only the error can change: any edit that touches the rest of the line is undone.
void TOzSpellerDialog::onTextEdited()
{
    if (m_updating || m_shownStatus == 0)
        return;
    const QString now = Misspelling->toPlainText();
    // The length test keeps prefix and suffix from sharing characters: with "ab" and "bc", the
    // text "abc" passes both other tests, but the run would have length -1.
    const bool kept = now.size() >= m_prefix.size() + m_suffix.size() && now.startsWith(m_prefix) && now.endsWith(m_suffix);
    if (!kept) {
        const QString run = m_run;
        // Queued because the document is still reporting its change. The run is the last accepted
        // one, so earlier valid edits survive.
        QMetaObject::invokeMethod(this, [this, run] { setRun(run); }, Qt::QueuedConnection);
        return;
    }
    // With prefix "la " and suffix " bella", the text "la cassa bella" gives 14 - 3 - 6 = 5
    // characters from position 3: "cassa".
    m_run = now.mid(m_prefix.size(), now.size() - m_prefix.size() - m_suffix.size());
    // The states are saved at the first change only; a later save would record the controls as
    // already altered below.
    if (m_edited)
        return;
    m_edited = true;
    m_saved = std::make_unique<ControlStates>();
    for (QWidget* w : std::initializer_list<QWidget*>{ChangeButton, ChangeAllButton, SkipAllButton, AddButton, DelButton, Variants})
        m_saved->states.push_back({w, w->isEnabled(), !w->isHidden()});
    CancelEdit->show();
    // A repeated word has no Change button until it is edited; from then on the typed text can be
    // applied.
    ChangeButton->show();
    ChangeButton->setEnabled(true);
    ChangeAllButton->setEnabled(false);
    SkipAllButton->setEnabled(false);
    AddButton->setEnabled(false);
    DelButton->hide();
}

void TOzSpellerDialog::cancelEdit()
{
    setRun(m_errorText);
    if (m_saved)
        for (const ControlStates::State& s : m_saved->states) {
            s.widget->setEnabled(s.enabled);
            s.widget->setVisible(s.visible);
        }
    m_saved.reset();
    m_edited = false;
    CancelEdit->hide();
}

void TOzSpellerDialog::variantClicked(QListWidgetItem* item)
{
    // During an edit a suggestion becomes the edited word, as change() then reads the run and not
    // the list. Otherwise the click only selects the row.
    if (m_edited && item)
        setRun(item->text());
}

std::vector<std::string> TOzSpellerDialog::suggestionsFor(int status)
{
    std::vector<std::string> out;
    const std::string word = m_checker.ErrorWord();
    switch (status) {
    case kSpellUnknownInputWord:
    case kSpellInvalidHyphenation:
    case kSpellErrorCapitalization:
        m_checker.Suggest(word, out);
        break;
    case kSpellReturningChangeOnce: {
        m_checker.Suggest(word, out);
        const std::string& replacement = m_checker.LastError().replacement;
        // The engine's own replacement must be among the choices. If Suggest did not offer it, it
        // goes first, where it is also the preselected row.
        if (std::find(out.begin(), out.end(), replacement) == out.end())
            out.insert(out.begin(), replacement);
        break;
    }
    case kSpellNoSentenceStartCap:
        if (!word.empty()) {
            std::string capital = word;
            // Windows-1252 has one byte a letter, so changing the first byte is enough: "casa"
            // becomes "Casa". The cast keeps accented letters from turning into negative values.
            capital[0] = char(upper1252(static_cast<unsigned char>(capital[0])));
            out.push_back(capital);
        }
        break;
    case kSpellExtraSpaces:
        out.push_back(collapseExtraSpaces(word));
        break;
    default:
        break;
    }
    return out;
}

void TOzSpellerDialog::showWithSuggestions(int status)
{
    InfoMsg->setText(QString::fromUtf8(promptFor(status)));
    showContext();
    CancelEdit->hide();
    DelButton->hide();
    ChangeButton->show();
    SkipButton->show();
    SkipButton->setEnabled(true);
    // Ignoring everywhere and adding to the dictionary are offered for unknown words only, as is
    // Change All below.
    SkipAllButton->setEnabled(status == kSpellUnknownInputWord);
    AddButton->setEnabled(status == kSpellUnknownInputWord);
    Variants->clear();
    for (const std::string& s : suggestionsFor(status))
        Variants->addItem(toQt(s));
    const bool any = Variants->count() > 0;
    if (any)
        Variants->setCurrentRow(0);
    ChangeButton->setEnabled(any);
    Variants->setEnabled(any);
    ChangeAllButton->setEnabled(any && status == kSpellUnknownInputWord);
    Label2->setText(QString::fromUtf8(any ? kLabelWithSuggestions : kLabelWithout));
    // Comes after all the set-up because the first modal show blocks here. By its return the
    // dialog may be closed, hence the isVisible() test before the focus is set.
    waitFor(status);
    if (any && isVisible())
        Misspelling->setFocus();
}

void TOzSpellerDialog::showWithoutSuggestions(int status)
{
    InfoMsg->setText(QString::fromUtf8(promptFor(status)));
    showContext();
    CancelEdit->hide();
    DelButton->hide();
    ChangeButton->show();
    SkipButton->show();
    SkipButton->setEnabled(true);
    // With no suggestion to apply, Change stays disabled until the user edits the word, which
    // enables it in onTextEdited.
    for (QWidget* w : std::initializer_list<QWidget*>{SkipAllButton, AddButton, ChangeButton, ChangeAllButton, Variants})
        w->setEnabled(false);
    Variants->clear();
    Label2->setText(QString::fromUtf8(kLabelWithout));
    waitFor(status);
}

void TOzSpellerDialog::showRepeatedWord()
{
    InfoMsg->setText(QStringLiteral("Parole ripetute:"));
    showContext();
    CancelEdit->hide();
    // Only this error offers Delete, and it takes the place of Change.
    DelButton->show();
    DelButton->setEnabled(true);
    ChangeButton->hide();
    ChangeAllButton->setEnabled(false);
    SkipAllButton->setEnabled(false);
    AddButton->setEnabled(false);
    SkipButton->show();
    SkipButton->setEnabled(true);
    Variants->clear();
    waitFor(kSpellRepeatWord);
}

// Shows the compact form (modally the first time, which returns only when
// the check ends) after announcing what waits.
void TOzSpellerDialog::waitFor(int status)
{
    // Set before the signal, since act() would refuse an action started from a handler while the
    // status is 0.
    m_shownStatus = status;
    emit waitingForUser(status);
    showCompactForm();
}

std::string TOzSpellerDialog::selectedSuggestion() const
{
    const QListWidgetItem* item = Variants->currentItem();
    return item ? fromQt(item->text()) : std::string();
}

std::string TOzSpellerDialog::editedWord() const
{
    return fromQt(m_run);
}

template <typename F>
void TOzSpellerDialog::act(F&& operation)
{
    // No error is waiting, so there is nothing to act on.
    if (m_shownStatus == 0)
        return;
    try {
        operation();
    } catch (const ESpellError& e) {
        m_messages.ShowError(e.what());
    }
    // The check goes on after a failed operation too, once the message has been shown.
    Continue();
}

void TOzSpellerDialog::change()
{
    const int status = m_shownStatus;
    act([&] {
        // A typed word counts for this place only. A chosen suggestion for an unknown word is also
        // remembered, and for the other errors it is just put in.
        if (m_edited)
            m_checker.Replace(editedWord());
        else if (status == kSpellUnknownInputWord)
            m_checker.ReplaceAndRemember(selectedSuggestion());
        else
            m_checker.Replace(selectedSuggestion());
    });
}

void TOzSpellerDialog::changeAll()
{
    act([&] { m_checker.ReplaceAll(m_edited ? editedWord() : selectedSuggestion()); });
}

void TOzSpellerDialog::restorePlacement()
{
    if (m_checker.RegistryPathForWinPos.empty())
        return;
    try {
        const auto key = RegKey::open(RegRoot::CurrentUser, m_checker.RegistryPathForWinPos);
        // A position needs both values, and both must be whole numbers; otherwise the dialog stays
        // where Qt placed it.
        if (!key || !key->valueExists("Left") || !key->valueExists("Top"))
            return;
        bool okLeft = false, okTop = false;
        const int left = QString::fromStdString(key->readString("Left")).toInt(&okLeft);
        const int top = QString::fromStdString(key->readString("Top")).toInt(&okTop);
        if (okLeft && okTop)
            move(left, top);
    } catch (const RegistryError&) {
        // a damaged placement is only forgotten
    }
}

void TOzSpellerDialog::savePlacement()
{
    if (m_checker.RegistryPathForWinPos.empty())
        return;
    try {
        // create and not open, since the key may not exist before the first save.
        RegKey key = RegKey::create(RegRoot::CurrentUser, m_checker.RegistryPathForWinPos);
        key.writeString("Left", std::to_string(x()));
        key.writeString("Top", std::to_string(y()));
    } catch (const RegistryError&) {
        // the position is a convenience; the check goes on
    }
}

} // namespace kq
