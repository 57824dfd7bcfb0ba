/*
 * Builds a frameless box of fixed size from labels with drawn pictures, and serves both as splash
 * and as about box. Mouse releases on the main labels go through eventFilter, which closes the
 * box, opens an address from the options or starts a text scroll. A scroll is driven by m_timer:
 * startScroll chooses the text, tick draws each frame into m_scroll, and paintEvent copies that
 * picture onto the box. Whether the border frame is shown decides if a click on the logo closes
 * the box, as on a splash, or scrolls the credits.
 */
#include "writer/TFabout.h"

#include "writer/dialogs/base/ScreenDepth.h"

#include "editor/qt/TOutlLabel.h"

#include "model/u3UtilsOptions.h"
#include "platform/qt/Launcher.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

namespace kq::writer {

namespace {

constexpr int kWidth = 404;
constexpr int kHeight = 288;
// Ten lines of 12 pixels take 120 of the 121 pixels of height. The taller lines of 16 pixels run
// past the lower edge and are clipped by the picture.
const QRect kScrollRect(32, 96, 345, 121); // Image4
constexpr int kLineHeight = 12;
constexpr int kSecondLineHeight = 16; // the reader's second text, in 12 points
// Both line heights must be multiples of this step, because the steps per line come from an
// integer division: 12 / 2 = 6 and 16 / 2 = 8.
constexpr int kStepPx = 2;
constexpr int kLinesShown = 10;
constexpr int kTickMs = 18;
constexpr int kBorderPen = 3;
const QColor kBorderColour(32, 32, 32);
// The version label: the small font the box was drawn with, and its halo.
constexpr int kVersionPixels = 11;
const QColor kVersionHalo(32, 32, 32);
// Blank lines put in front of both texts, so that a scroll begins with its first words low in the
// window: 7 * 12 = 84 pixels down for the credits.
constexpr int kEmptyLinesBefore = 7;
// Where the maker's two addresses are kept (empty: nothing opens).
constexpr const char* kMakerAddress = "AboutMakerAddress";
constexpr const char* kSecondAddress = "AboutSecondAddress";

const char* const kCredits[] = {
    "Quorin",
    "ipertesti ed e-book",
    "",
    "Progetto e programmazione",
    "KQ",
    "",
    "Componenti di testo, tabelle e immagini",
    "KQ",
    "",
    "Grazie a chi ha provato",
    "e suggerito",
};

// The reader's second text, scrolled by a click on the maker's logo.
const char* const kSecondText[] = {
    "Velmar",
    "lettore di e-book",
    "",
    "Distribuzione libera e gratuita",
    "",
    "Gli e-book si scrivono con Quorin",
    "",
    "KQ",
};

QPixmap logoPixmap(const QString& text, const QColor& colour, QSize size)
{
    // A new pixmap has undefined contents, so it is made transparent before the disc is drawn; the
    // corners then show what lies behind the label.
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(QPoint(0, 0), size).adjusted(2, 2, -2, -2));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(size.height() / 3);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return pixmap;
}

QPixmap backgroundPixmap()
{
    QPixmap pixmap(kWidth, kHeight);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, kHeight);
    g.setColorAt(0, QColor(235, 242, 255));
    g.setColorAt(1, Qt::white);
    p.fillRect(pixmap.rect(), g);
    return pixmap;
}

// The border frame over the whole box: drawn above the pictures, clicks go
// through to what lies under it.
class BorderFrame : public QWidget {
public:
    explicit BorderFrame(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Shape1"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The size is taken once and not followed later, so the parent must already have its final
        // size. TFabout calls setFixedSize before it makes the frame.
        setGeometry(parent->rect());
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(kBorderColour, kBorderPen));
        // A pen 3 pixels wide reaches one pixel to each side of its line. In a box 404 wide the
        // lines run at x = 1 and x = 402, so the strokes cover 0 to 2 and 401 to 403 and nothing
        // is cut off.
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& place)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

} // namespace

std::string ProgramVersionText() { return KQ_PROJECT_VERSION; }

bool TFabout::LowColour() { return LowColourScreen(); }

TFabout::TFabout(bool asSplash, std::shared_ptr<Launcher> launcher, QWidget* parent, Product product)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | (asSplash ? Qt::SplashScreen : Qt::Dialog))
    , m_launcher(std::move(launcher))
    , m_asSplash(asSplash)
    , m_product(product)
{
    setObjectName(QStringLiteral("Fabout"));
    setFixedSize(kWidth, kHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // The order of creation is the stacking order: the background lies lowest, the click area
    // covers it, and the logos made afterwards stay on top and receive their own clicks.
    m_background = makeLabel(this, "Image2", rect());
    m_background->setPixmap(backgroundPixmap());
    m_clickArea = makeLabel(this, "ImageSS", rect());
    m_logo = makeLabel(this, "ImageQuil", QRect(24, 16, 72, 72));
    m_logo->setPixmap(logoPixmap(QStringLiteral("Q"), QColor(40, 90, 170), m_logo->size()));
    m_altLogo = makeLabel(this, "Image1", m_logo->geometry());
    m_altLogo->setPixmap(logoPixmap(QStringLiteral("Q"), QColor(170, 60, 40), m_altLogo->size()));
    m_altLogo->hide();
    m_readerLogo = makeLabel(this, "ImageRd", QRect(24 + 72 + 8, 16, 72, 72));
    m_readerLogo->setPixmap(logoPixmap(QStringLiteral("V"), QColor(40, 140, 90), m_readerLogo->size()));
    m_readerLogo->hide();
    m_maker = makeLabel(this, "ImageKQ", QRect(kWidth - 88, kHeight - 64, 64, 48));
    m_maker->setPixmap(logoPixmap(QStringLiteral("KQ"), QColor(60, 60, 60), m_maker->size()));
    m_maker->setCursor(Qt::PointingHandCursor);
    m_secondLink = makeLabel(this, "Image5", QRect(24, kHeight - 40, 120, 24));
    m_secondLink->setCursor(Qt::PointingHandCursor);
    // The box says which program it belongs to.
    // The name and the version stand right of the logos: the reader's two.
    const int textLeft = (product == Product::Reader ? m_readerLogo->geometry().right() : m_logo->geometry().right()) + 15;
    // textLeft is 95 + 15 = 110 for the writer and 175 + 15 = 190 for the reader, so a label 200
    // wide still ends inside the box of 404.
    QLabel* name = makeLabel(this, "labelProgram", QRect(textLeft, 18, 200, 30));
    name->setText(product == Product::Reader ? QStringLiteral("Velmar") : QStringLiteral("Quorin"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(22);
    nameFont.setBold(true);
    name->setFont(nameFont);
    // The version stands out on any background: light text in a dark halo.
    auto* version = new TOutlLabel(this);
    version->setObjectName(QStringLiteral("labelv"));
    version->setGeometry(textLeft, 48, 200, 24);
    QFont versionFont = version->font();
    versionFont.setPixelSize(kVersionPixels);
    version->setFont(versionFont);
    QPalette versionPalette = version->palette();
    versionPalette.setColor(QPalette::WindowText, Qt::white);
    version->setPalette(versionPalette);
    version->SetColourShadow(kVersionHalo);
    version->setText(QString::fromStdString(ProgramVersionText()));
    m_version = version;
    m_hidden = makeLabel(this, "HiddenPicture", QRect(kWidth / 2 - 40, kHeight / 2 - 40, 80, 80));
    m_hidden->setPixmap(logoPixmap(QStringLiteral(":-)"), QColor(250, 180, 0), m_hidden->size()));
    m_hidden->hide();
    m_ok = new QToolButton(this);
    m_ok->setObjectName(QStringLiteral("BOk"));
    m_ok->setText(QStringLiteral("OK"));
    m_ok->setAutoRaise(true);
    m_ok->setGeometry(kWidth - 70, 16, 50, 24);
    m_ok->hide();
    connect(m_ok, &QToolButton::clicked, this, [this] { done(1); });
    // Made after the labels and the button, so it starts on top of them.
    Shape1 = new BorderFrame(this);
    // The reader's logo is not in this list. A release on it passes up to the box, whose
    // mouseReleaseEvent closes it.
    for (QLabel* clickable : {m_background, m_clickArea, m_logo, m_altLogo, m_maker, m_secondLink})
        clickable->installEventFilter(this);

    for (int i = 0; i < kEmptyLinesBefore; ++i)
        m_credits.emplace_back();
    for (const char* line : kCredits)
        m_credits.push_back(QString::fromUtf8(line));
    for (int i = 0; i < kEmptyLinesBefore; ++i)
        m_secondText.emplace_back();
    for (const char* line : kSecondText)
        m_secondText.push_back(QString::fromUtf8(line));

    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    // Without a screen the box keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFabout::~TFabout() = default;

void TFabout::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_logo->show();
    if (m_product == Product::Reader)
        m_readerLogo->show();
    // The about box has its frame from the start. A splash normally gets it later, from
    // MainWindowShown or from changeEvent.
    if (LowColour() || !m_asSplash)
        showBorder();
}

// The background label has to go because child widgets are painted over their parent: a scroll,
// which paintEvent draws on the box itself, would be covered by it.
void TFabout::showBorder()
{
    m_background->hide();
    Shape1->show();
    Shape1->raise();
    update();
}

// With the click area hidden, a click beside the logos lands on the background label, which is
// filtered too and still closes the box. repaint() draws at once instead of waiting for the event
// loop.
void TFabout::MainWindowShown()
{
    m_clickArea->hide();
    Shape1->show();
    Shape1->raise();
    repaint();
}

// isHidden() tells whether the frame itself was hidden, so the answer is also right while the box
// is not on screen. isVisible() would be false then.
bool TFabout::borderShown() const { return !Shape1->isHidden(); }

void TFabout::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // The counter starts at 1, so the second activation brings it to 3 and shows the border.
    // Losing activation is not counted, since isActiveWindow() is tested before the increment, and
    // the equality makes this happen once.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && ++m_activations == 3)
        showBorder();
}

void TFabout::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    if (m_scroll)
        p.drawImage(kScrollRect.topLeft(), *m_scroll);
}

void TFabout::mouseReleaseEvent(QMouseEvent* e)
{
    QDialog::mouseReleaseEvent(e);
    closeBox();
}

void TFabout::closeBox()
{
    m_timer.stop();
    setResult(1);
    close();
}

// Returning true consumes the release. Otherwise it could go on to the box, whose
// mouseReleaseEvent would close it right after a scroll had started.
bool TFabout::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == m_logo)
            logoClicked();
        else if (watched == m_maker || watched == m_altLogo)
            makerClicked();
        else if (watched == m_secondLink)
            openAddress(kSecondAddress);
        else
            closeBox();
        return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick && watched == m_altLogo) {
        logoClicked();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TFabout::logoClicked()
{
    // As long as there is no border and no alternative logo, the box acts as a splash and a click
    // on the logo dismisses it.
    if (!borderShown() && !m_altLogo->isVisible()) {
        closeBox(); // the splash
        return;
    }
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    startScroll(m_credits, font, kLineHeight);
}

void TFabout::makerClicked()
{
    // The writer opens its address whether or not the border is shown, and the box stays open.
    if (m_product == Product::Writer) {
        openAddress(kMakerAddress);
        return;
    }
    // The reader has no maker's site to open: its second text scrolls instead.
    if (!borderShown() && !m_altLogo->isVisible()) {
        closeBox();
        return;
    }
    QFont font(QStringLiteral("Liberation Sans")); // metric twin of Arial
    font.setPointSize(12);
    startScroll(m_secondText, font, kSecondLineHeight);
}

void TFabout::startScroll(const std::vector<QString>& lines, const QFont& font, int lineHeight)
{
    m_logo->hide();
    m_readerLogo->hide();
    m_clickArea->hide();
    m_scroll = std::make_unique<QImage>(kScrollRect.size(), QImage::Format_RGB32);
    // Only the address is kept, so the list must outlive the scroll. Both callers pass member
    // vectors that are filled in the constructor.
    m_scrollLines = &lines;
    m_scrollFont = font;
    m_lineHeight = lineHeight;
    // The credits have 7 blank and 11 text lines, so 18 * 6 = 108 steps, about two seconds at 18
    // ms each. The second text has 15 lines of 8 steps, which makes 120.
    m_totalSteps = int(lines.size()) * (lineHeight / kStepPx);
    // Starting again during a scroll is allowed: the picture is replaced and the count begins
    // anew.
    m_step = 0;
    m_timer.start();
}

void TFabout::tick()
{
    // The scroll is over. The logos and the click area hidden by startScroll come back, and the
    // whole box is redrawn to remove the last frame.
    if (m_step > m_totalSteps || !m_scroll) {
        m_timer.stop();
        if (!m_altLogo->isVisible())
            m_logo->show();
        if (m_product == Product::Reader)
            m_readerLogo->show();
        m_clickArea->show();
        m_scroll.reset();
        update();
        return;
    }
    ++m_step;
    m_scroll->fill(Qt::white);
    QPainter p(m_scroll.get());
    p.setFont(m_scrollFont);
    p.setPen(Qt::black);
    const std::vector<QString>& lines = *m_scrollLines;
    const int stepsPerLine = m_lineHeight / kStepPx;
    const int first = m_step / stepsPerLine;
    for (int i = first; i < first + kLinesShown && i < int(lines.size()) && !m_closing; ++i) {
        const int y = (i - first) * m_lineHeight - (m_step % stepsPerLine) * kStepPx;
        p.drawText(QRect(0, y, kScrollRect.width(), m_lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, lines[i]);
    }
    update(kScrollRect);
}

void TFabout::openAddress(const char* setting)
{
    // With an empty setting or no launcher the click does nothing.
    const std::string address = ReadOption(setting);
    if (!address.empty() && m_launcher)
        m_launcher->openWithDesktop(QString::fromStdString(address));
}

void TFabout::keyPressEvent(QKeyEvent* e)
{
    // The counter moves only on Alt+V without other modifiers, as it is tested last. It is not
    // reset, so the picture appears at the second press and at later ones, until a key is
    // released.
    if (e->key() == Qt::Key_V && e->modifiers() == Qt::AltModifier && ++m_keyCount >= 2)
        m_hidden->show();
    QDialog::keyPressEvent(e);
}

void TFabout::keyReleaseEvent(QKeyEvent* e)
{
    m_hidden->hide();
    QDialog::keyReleaseEvent(e);
}

void TFabout::closeEvent(QCloseEvent* e)
{
    // The timer stops before the picture it draws into is freed. tick also checks m_scroll, so a
    // late call ends the scroll instead of drawing.
    m_timer.stop();
    m_scroll.reset();
    m_closing = true;
    QDialog::closeEvent(e);
}

} // namespace kq::writer
