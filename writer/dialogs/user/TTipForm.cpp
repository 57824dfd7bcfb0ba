/*
 * Lays out a fixed-size tips window and puts a randomly picked tip in it whenever it is shown or
 * the next button is clicked. The creator fills the list after construction but before showing,
 * because the show event checks it, seeds the generator and picks from it. The close button stores
 * the check box's state, while closing from the title bar stores nothing. ShowLoadingTips goes
 * through these steps for the start-up and returns with the window still open.
 */
#include "writer/dialogs/user/TTipForm.h"

#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "writer/dialogs/user/TipTexts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include <chrono>

namespace kq {

namespace {

constexpr int kHeaderPx = 21;
constexpr int kWidthPx = 430;
constexpr int kHeightPx = 290;

} // namespace

TTipForm::TTipForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TipForm"));
    setWindowTitle(QStringLiteral("Suggerimenti"));
    setFixedSize(kWidthPx, kHeightPx);

    Header = new QLabel(QStringLiteral("Welcome!"), this);
    Header->setObjectName(QStringLiteral("Header"));
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPixelSize(kHeaderPx);
    headerFont.setBold(true);
    Header->setFont(headerFont);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    // Makes the panel fill itself with the Window colour set below; a plain child widget would
    // otherwise let its parent's background show through.
    panel->setAutoFillBackground(true);
    QPalette tipColours = panel->palette();
    tipColours.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    tipColours.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
    panel->setPalette(tipColours);
    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    TipHelp = new QLabel(QStringLiteral("Sapevate che...?"), panel);
    TipHelp->setObjectName(QStringLiteral("TipHelp"));
    QFont bold = TipHelp->font();
    bold.setBold(true);
    TipHelp->setFont(bold);
    TipText = new QLabel(panel);
    TipText->setObjectName(QStringLiteral("TipText"));
    TipText->setWordWrap(true);
    TipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->addWidget(picture);
    auto* panelColumn = new QVBoxLayout();
    panelColumn->addWidget(TipHelp);
    panelColumn->addWidget(TipText, 1);
    panelRow->addLayout(panelColumn, 1);

    ShowAtStart = new QCheckBox(QStringLiteral("Mostra questa finestra al prossimo avvio dell'applicazione"), this);
    ShowAtStart->setObjectName(QStringLiteral("ShowAtStart"));
    ShowAtStart->setChecked(true);
    Next = new QPushButton(QStringLiteral("&Prossimo >"), this);
    Next->setObjectName(QStringLiteral("Next"));
    CloseBtn = new QPushButton(QStringLiteral("&Chiudi"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setDefault(true);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(Next);
    buttons->addWidget(CloseBtn);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Header);
    column->addWidget(panel, 1);
    column->addWidget(ShowAtStart);
    column->addLayout(buttons);

    connect(Next, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
}

void TTipForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TTipForm::FormShow()
{
    // The placeholder joins the list as an ordinary entry, so the picking below has something to
    // choose and, with a single entry, the next button is disabled.
    if (Tips.isEmpty())
        Tips << QString::fromLatin1(kNoTips);
    Next->setEnabled(Tips.size() > 1);
    // A default-constructed mt19937 starts from a fixed seed, so without the clock each run would
    // show the tips in the same sequence.
    m_random.seed(unsigned(std::chrono::system_clock::now().time_since_epoch().count()));
    ShowRandomTip();
    // Centred on the screen, not on whatever window is below.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TTipForm::ShowRandomTip()
{
    // Covers a click handled before the first show: an empty list would give the distribution the
    // invalid range 0 to -1.
    if (Tips.isEmpty())
        return;
    // Both bounds are included, hence the - 1: five tips give indices 0 to 4. The current tip is
    // not excluded, so the same one can come up twice in a row.
    std::uniform_int_distribution<qsizetype> pick(0, Tips.size() - 1);
    TipText->setText(Tips.at(pick(m_random)));
}

void TTipForm::NextClick() { ShowRandomTip(); }

void TTipForm::CloseBtnClick()
{
    // A failure to store the choice is told, if Messages is set, but does not keep the window from
    // closing.
    try {
        WriteOption("TipOfTheDay", ShowAtStart->isChecked() ? "1" : "0");
    } catch (const std::exception& error) {
        if (Messages)
            Messages->ShowError(error.what());
    }
    // Hides the window and sets the result code; the object itself stays alive for its creator to
    // free, unless it was set to delete on close.
    done(1);
}

TTipForm* ShowLoadingTips(std::shared_ptr<MessageBoxes> messages)
{
    // Created without a parent, so no other widget frees it: the caller takes over the returned
    // pointer.
    auto* tips = new TTipForm();
    tips->Messages = std::move(messages);
    tips->setWindowTitle(QStringLiteral("Caricamento in corso"));
    tips->Header->setText(QStringLiteral("Benvenuto in Quorin!"));
    tips->ShowAtStart->setChecked(true);
    // Must come before show, whose show event would otherwise find the list empty and put the
    // placeholder in it.
    tips->Tips = CompiledTips();
    tips->show();
    // Paints immediately instead of waiting for the event loop, which the caller may not reach
    // until its loading is done.
    tips->repaint();
    return tips;
}

} // namespace kq
