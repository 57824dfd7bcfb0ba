/*
 * Builds the user-data form, fills it from the options of section "reg" and writes them back when
 * the OK button is pressed. A validator folds what is typed in each edit to one letter case, and
 * each text change decides afresh whether the button is enabled, which depends on the e-mail
 * alone. The constructor must create the controls before it calls FormCreate, which hides, fills
 * and ticks them. Only BOkClick stores anything.
 */
#include "writer/dialogs/user/TFAskName.h"

#include "components/qt/TOzLanguager.h"
#include "model/u3UtilsOptions.h"
#include "model/u3UtilsText.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/Named.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <QVBoxLayout>

namespace kq {

namespace {

constexpr const char* kSection = "reg";

// Each key is an object name given in the constructor, in lower case, followed by "_caption".
constexpr const char* kTFAskNameTable =
    "*_*faskname_caption\r\n Dati utente\r\n"
    "*_*label1_caption\r\n Nome:\r\n"
    "*_*label2_caption\r\n Cognome:\r\n"
    "*_*label3_caption\r\n Email:\r\n"
    "*_*label4_caption\r\n Con una connessione a Internet attiva sarai iscritto alla newsletter mensile "
    "gratuita, che potrai disdire fin dal primo messaggio ricevuto. L''informativa sulla privacy si trova "
    "nella pagina della newsletter sul sito del produttore.\r\n"
    "*_*bok_caption\r\n &Ok\r\n"
    "*_*checkbox1_caption\r\n non desidero la newsletter\r\n";

// Turns what is typed into one letter case, as the edit shows it.
class CaseValidator : public QValidator {
public:
    CaseValidator(bool upper, QObject* parent) : QValidator(parent), m_upper(upper) {}
    State validate(QString& input, int&) const override
    {
        // The text is rewritten in place and then accepted, so no keystroke is refused: "Anna"
        // becomes "ANNA" in a name edit, "Anna@Example" becomes "anna@example" in the e-mail edit.
        input = m_upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    bool m_upper;
};

std::string filteredName(const QLineEdit& edit)
{
    // On the UTF-8 text: bytes from 128 stay, so an accented letter stays whole.
    return FilterNameChars(edit.text().toStdString());
}

} // namespace

TFAskName::TFAskName(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FAskName"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    Label4 = named(new QLabel(this), "Label4");
    Label4->setWordWrap(true);
    outer->addWidget(Label4);

    auto* grid = new QGridLayout;
    auto row = [&](int r, const char* labelName, QLineEdit*& edit, const char* editName, bool upper) {
        auto* label = named(new QLabel(this), labelName);
        edit = named(new QLineEdit(this), editName);
        edit->setValidator(new CaseValidator(upper, edit));
        label->setBuddy(edit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        // EnomeChange reads Eemail, which is still null while the first two rows are built, so no
        // edit may be given text before all three rows exist.
        connect(edit, &QLineEdit::textChanged, this, &TFAskName::EnomeChange);
    };
    row(0, "Label1", Enome, "Enome", true);
    row(1, "Label2", Ecognome, "Ecognome", true);
    row(2, "Label3", Eemail, "Eemail", false);
    outer->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    CheckBox1 = named(new QCheckBox(this), "CheckBox1");
    BOk = named(new QPushButton(this), "BOk");
    BOk->setDefault(true);
    BOk->setEnabled(false);
    connect(BOk, &QPushButton::clicked, this, &TFAskName::BOkClick);
    bottom->addWidget(CheckBox1);
    bottom->addStretch(1);
    bottom->addWidget(BOk);
    outer->addLayout(bottom);

    setMinimumWidth(360);
    FormCreate();
}

void TFAskName::FormCreate()
{
    LocalizeForm(*this, kTFAskNameTable);
    const std::string name = ReadSubOption(kSection, "nome");
    // Without a stored name the edits stay empty and the newsletter text and check box stay
    // visible; with one, both are hidden and the stored data is shown for editing.
    if (name.empty())
        return;
    Label4->hide();
    CheckBox1->hide();
    Enome->setText(QString::fromStdString(name));
    Ecognome->setText(QString::fromStdString(ReadSubOption(kSection, "cognome")));
    Eemail->setText(QString::fromStdString(ReadSubOption(kSection, "email")));
    // The hidden box still takes the stored choice, because BOkClick writes its state back whether
    // it is visible or not.
    CheckBox1->setChecked(ReadSubOption(kSection, "nl") == "1");
}

void TFAskName::EnomeChange()
{
    // The rule counts characters: one byte each in the code page.
    BOk->setEnabled(IsEmailAddress(utf8ToCp1252(Eemail->text().toStdString())));
}

void TFAskName::BOkClick()
{
    // A disabled button sends no clicks, so this stops direct calls made while the e-mail is not
    // acceptable.
    if (!BOk->isEnabled())
        return;
    const std::string nome = filteredName(*Enome);
    const std::string cognome = filteredName(*Ecognome);
    // The filtered names go back into the edits, so the form shows exactly what is stored.
    Enome->setText(QString::fromStdString(nome));
    Ecognome->setText(QString::fromStdString(cognome));
    WriteSubOption(kSection, "nome", nome);
    WriteSubOption(kSection, "cognome", cognome);
    WriteSubOption(kSection, "email", Eemail->text().toStdString());
    // The box is worded as a refusal, so "1" means that the newsletter is not wanted.
    WriteSubOption(kSection, "nl", CheckBox1->isChecked() ? "1" : "0");
    accept();
}

void TFAskName::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centred on the screen, also over a parent window; its place is not kept.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void AskUserData(QWidget* parent)
{
    TFAskName form(parent);
    // The dialog result is dropped; a caller learns what was entered only from the stored options.
    form.exec();
}

} // namespace kq
