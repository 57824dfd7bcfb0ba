/*
 * Runs a secondary viewer window around one preview, which is linked either to the main window's
 * document or to m_own, a private set that holds other files. Clicked links enter through
 * PreviewDoLink, pass to Links and may come back as OpenQuilLink, which changes files through
 * OpenDocument. A page change ends in PreviewPageChanged, which sets the caption and feeds the
 * history. The preview is unlinked before its document is emptied, so MainDocumentBeforeNew and
 * MainDocumentAfterNew must bracket a renewal of the main document. Closing goes through
 * FormClose, which raises m_closing to silence the handlers and then posts the window to
 * SecondaryWindows.
 */
#include "writer/dialogs/TFseparato.h"

#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/ScreenDepth.h"
#include "components/qt/TOzToolBar97.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocLinks.h"
#include "model/TXBKset.h"
#include "platform/CaseFold.h"
#include "platform/ReadOnlyFile.h"
#include "platform/Cp1252.h"
#include "platform/qt/PostedMessage.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparatoLinks.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kq {

namespace fs = std::filesystem;

namespace {

// The same file: by identity when both exist, else by name.
bool sameDocumentFileTFseparato(const fs::path& a, const fs::path& b) { return a == b || kq::sameFile(a, b); }

// A pop-up opens this far left of the click, so that it lies under the pointer instead of starting
// at it.
constexpr int kPopupLeftShift = 50;
constexpr int kPopupAboveGap = 10;
constexpr int kTFseparatoOwnImageCache = 20;

// Runs one teardown step and swallows a std::exception from it, so the steps after it still run.
// Other exception types pass through.
template <class F>
void ignoringErrorsTFseparato(F f)
{
    try {
        f();
    } catch (const std::exception&) {
        // A broken document never keeps a window from closing.
    }
}


TWindowData initialRecord()
{
    TWindowData d;
    d.Left = d.Top = d.Width = d.Height = d.ScreenX = d.ScreenY = 0;
    d.Resizable = true;
    return d;
}

} // namespace

// Tries below the click first, then above it, and finally pins the window to the top edge with a
// reduced height. On a 1024x768 screen at the origin, a 300x200 pop-up clicked at (1000, 700)
// starts at x 950, is pulled back to 724 because 1250 passes the edge, and flips to y 700 - 200 -
// 10 = 490.
QPoint PopupPlace(QPoint click, QSize size, const QRect& screen, int* height)
{
    int x = click.x() > kPopupLeftShift ? click.x() - kPopupLeftShift : click.x();
    int y = click.y();
    int h = size.height();
    // QRect::right() and bottom() are the last pixel inside the rectangle, hence the + 1 to get
    // the true edge.
    if (x + size.width() > screen.right() + 1)
        x = screen.right() + 1 - size.width();
    if (y + h > screen.bottom() + 1) {
        y = click.y() - h - kPopupAboveGap;
        // Neither side has room. A height of 900 on that screen gives y -210, so the window goes
        // to y 0 and is cut to 768.
        if (y < screen.top()) {
            y = screen.top();
            h = std::min(h, screen.height());
        }
    }
    if (height)
        *height = h;
    return {x, y};
}

// The order matters: createMenu reuses the actions and preview that createControls makes, and
// Links takes the preview pointer when it is built. The private document shares the main
// document's services but has its own image cache limit and an undo depth of 0, as the preview is
// read-only.
TFseparato::TFseparato(SecondaryWindows& windows, QWidget* parent)
    : QMainWindow(parent), m_windows(windows),
      m_own(std::make_unique<TXBKset>(windows.Host().MainDocument().SharedServices()))
{
    setObjectName(QStringLiteral("Fseparato"));
    // The window must outlive its close, because FormClose posts a pointer to it for
    // SecondaryWindows to handle afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("QUIL"));
    m_own->New();
    m_own->SetMaxCacheImg(kTFseparatoOwnImageCache);
    m_own->SetUndoDeep(0);
    createControls();
    createMenu();
    m_links = std::make_unique<Links>(*this);
    m_preview->SetLinkedXBKset(&mainDocument());
    m_data = initialRecord();
}

// Also covers a window destroyed without being closed. The members, m_own among them, go before
// the child widgets do, so the preview has to let go of its document here.
TFseparato::~TFseparato()
{
    stopWatchingClicks();
    detachPreview();
}

void TFseparato::createControls()
{
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_panel1 = new QWidget(client);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto* dock = new QHBoxLayout(m_panel1);
    dock->setContentsMargins(0, 0, 0, 0);
    m_toolbarFile = new TOzToolBar97(m_panel1);
    m_toolbarFile->setWindowTitle(QStringLiteral("Principale"));
    m_toolbarFile->setObjectName(QStringLiteral("ToolbarFile"));
    m_toolbarHistory = new TOzToolBar97(m_panel1);
    m_toolbarHistory->setWindowTitle(QStringLiteral("Pagine visitate"));
    m_toolbarHistory->setObjectName(QStringLiteral("ToolbarHistory"));
    // Lets eventFilter paint the background picture under the toolbars.
    m_panel1->installEventFilter(this);
    dock->addWidget(m_toolbarFile);
    dock->addWidget(m_toolbarHistory, 1);

    auto button = [&](const char* name, const char* text, auto slot) {
        auto* a = m_toolbarFile->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        // The caption is the hint the status bar shows under the pointer.
        a->setStatusTip(a->text());
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Stepping outside the list needs no check here, since GoToHistoryItem ignores an index out of
    // range. The combo is made further down, but the slot reads it when triggered.
    m_back = button("BPrecedente", "Precedente", [this] { GoToHistoryItem(m_historyCombo->currentIndex() - 1); });
    m_forward = button("Bseguente", "Seguente", [this] { GoToHistoryItem(m_historyCombo->currentIndex() + 1); });
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    QAction* print = button("PrintButton", "Stampa", [] {});
    button("CoverButton", "Copertina", [this] { m_preview->GoCoverPage(); });
    button("SummaryButton", "Sommario", [this] { m_preview->GoSummaryPage(); });
    QAction* search = button("CercaKeyButton", "Cerca per parola chiave", [this] { m_windows.Host().KeywordSearch(); });
    // Printing from these windows comes with the main window's print commands.
    print->setVisible(false);
    search->setVisible(false);

    m_historyCombo = new QComboBox(m_toolbarHistory);
    m_historyCombo->setObjectName(QStringLiteral("HistoryCombo"));
    m_historyCombo->setToolTip(QStringLiteral("URL"));
    m_historyCombo->setStatusTip(QStringLiteral("URL"));
    // Keeps a long address from widening the combo, and with it the window.
    m_historyCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_toolbarHistory->addWidget(m_historyCombo);
    m_toolbarHistory->hide();
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so selecting
    // an entry in code does not navigate a second time.
    connect(m_historyCombo, &QComboBox::activated, this, [this](int index) {
        if (!m_navigating)
            GoToHistoryItem(index);
    });

    m_preview = new TXBKframeSet(client);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->SetReadOnly(true);
    m_preview->SetShowNested(true);
    m_preview->SetShowBoundaries(true);
    m_preview->SetAutoJump(false);
    m_preview->ActivePreview = true;
    connect(m_preview, &TXBKCustomFrameSet::OnDoLink, this,
            [this](QObject* source, TXBKoggetto* obj) { PreviewDoLink(source, obj); });
    connect(m_preview, &TXBKCustomFrameSet::OnPageChanged, this, [this] { PreviewPageChanged(); });

    layout->addWidget(m_panel1);
    layout->addWidget(m_preview, 1);
    setCentralWidget(client);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
}

void TFseparato::createMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("I&mposta stampante..."), this, [this] { m_windows.Host().PrinterSetup(); });
    file->addAction(QStringLiteral("Imposta mar&gini..."), this, [this] { m_windows.Host().MarginsSetup(); });
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Esci"), this, &QWidget::close);
    quit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    QMenu* hyper = bar->addMenu(QStringLiteral("&Ipertesto"));
    hyper->addAction(QStringLiteral("&Copertina"), this, [this] { m_preview->GoCoverPage(); });
    hyper->addAction(QStringLiteral("&Sommario"), this, [this] { m_preview->GoSummaryPage(); });
    hyper->addSeparator();
    // These are the toolbar's own actions, so enabling or disabling them in GoToHistoryItem
    // changes the menu and the toolbar together.
    hyper->addAction(m_back);
    hyper->addAction(m_forward);
    QMenu* help = bar->addMenu(QStringLiteral("&?"));
    help->addAction(QStringLiteral("&Informazioni..."), this, [this] { m_windows.Host().ShowAbout(this); });
}

TXBKset& TFseparato::mainDocument() const { return m_windows.Host().MainDocument(); }

// Without a main window this gives the window's current size, which makes a resize to it do
// nothing.
QSize TFseparato::mainWindowSize() const
{
    QWidget* main = m_windows.Host().MainWindow();
    return main ? main->size() : size();
}

// Applies a stored window record and takes the name in either case. A null record, or one shorter
// than TWindowData::Size, gives the default look: bars shown and the main window's size.
void TFseparato::ApplyWindowData(const std::vector<std::uint8_t>* record, const std::string& name)
{
    if (m_closing)
        return;
    m_name = name;
    m_data.Resizable = true;
    if (!record || record->size() < TWindowData::Size) {
        m_panel1->show();
        m_toolbarFile->show();
        m_toolbarHistory->show();
        statusBar()->show();
        menuBar()->show();
        resize(mainWindowSize());
        return;
    }
    m_data = TWindowData::read(*record);
    // Changing window flags hides a visible window in Qt, so the earlier state is kept to show it
    // again at the end.
    const bool shown = isVisible();
    if (m_data.hasPosition())
        move(m_data.Left, m_data.Top);
    // The size is locked only when the record both forbids resizing and gives a size; otherwise
    // limits left by an earlier record are lifted before any resize.
    const bool fixed = !m_data.Resizable && m_data.hasSize();
    if (fixed) {
        setFixedSize(m_data.Width, m_data.Height);
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (m_data.hasSize())
            resize(m_data.Width, m_data.Height);
    }
    // The panel holds both toolbars, so it stays as long as one of them is wanted.
    m_panel1->setVisible(m_data.LocationBar || m_data.ToolBar);
    m_toolbarHistory->setVisible(m_data.LocationBar);
    m_toolbarFile->setVisible(m_data.ToolBar);
    statusBar()->setVisible(m_data.StatusBar);
    // A frameless window, which ShowLinkTarget makes for a pop-up, keeps its menu bar as it is,
    // whatever the record says.
    if (!(windowFlags() & Qt::FramelessWindowHint))
        menuBar()->setVisible(m_data.MenuBar);
    setWindowFlag(Qt::WindowMaximizeButtonHint, m_data.Resizable);
    if (m_data.FullScreen)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (shown && !isVisible())
        show();
}

// The window answers to its own name, compared without regard to case, unless its kind is Plain.
// In the other cases the name is looked up among the preview's frames, so the result may be a
// frame or null.
QObject* TFseparato::FindTarget(const std::string& name)
{
    if (m_closing)
        return nullptr;
    if (m_kind == SeparateKind::Plain || !equalsNoCase1252(m_name, name))
        return TXBKCustomFrameSet::FindFrameByName(m_preview, name);
    return this;
}

void TFseparato::showOrRaise()
{
    if (isVisible()) {
        raise();
        activateWindow();
    } else {
        show();
    }
}

// Sets up the window for its kind, then shows the target in a frame, as the main page, or by its
// link address. Keep leaves the kind and look unchanged. The result is true on each path,
// including a closing window and a null target.
bool TFseparato::ShowLinkTarget(TXBKFrame* frame, TXBKoggetto* target, std::int32_t anchor, SeparateKind kind,
                                int nested)
{
    if (m_closing)
        return true;
    if (kind != SeparateKind::Keep) {
        m_kind = kind;
        if (kind == SeparateKind::Plain) {
            resize(mainWindowSize());
        } else {
            m_panel1->hide();
            if (kind == SeparateKind::Popup) {
                setWindowFlag(Qt::FramelessWindowHint, true);
                watchClicks();
            }
        }
    }
    // Values other than 0 and 1 leave the preview's current setting alone.
    if (nested == 0)
        m_preview->SetShowNested(false);
    else if (nested == 1)
        m_preview->SetShowNested(true);
    if (!target)
        return true;
    if (frame) {
        m_links->ShowDocumentOf(*target);
        m_preview->ShowObjectInFrame(frame, target, anchor, nested);
        return true;
    }
    if (target->Kind() == testoHtml) {
        // Switching documents can load a file, and OpenDocument throws when that fails. The
        // message is shown here and the window is not raised.
        try {
            m_links->ShowDocumentOf(*target);
        } catch (const std::exception&) {
            mainDocument().Messages().ShowError(kCannotOpenInWindow);
            return true;
        }
        // A window not placed yet is left where the system puts it: pinning
        // it to its unshown origin would cover the main window's menus.
        const bool placed = isVisible() || testAttribute(Qt::WA_Moved);
        // The position is restored after the page change and again after showing, so neither step
        // can leave a placed window elsewhere.
        const QPoint place = pos();
        m_preview->SetMainPageNumber(target->Index());
        if (placed)
            move(place);
        m_preview->GoToAnchor(anchor);
        showOrRaise();
        if (placed)
            move(place);
    } else if (target->Kind() == internetLink) {
        const std::string address = std::as_const(*target).Record().Link().Address();
        // A document link is shown in this window. Any other address is opened outside, which
        // leaves nothing to show here, so the window closes itself.
        if (target->IsDocLink()) {
            OpenQuilLink(address);
            showOrRaise();
        } else {
            m_links->OpenOutside(address);
            PostClose();
        }
    }
    return true;
}

// Uses the screen under the click, then the primary screen, then a fixed rectangle if there is no
// screen. The window is resized only when PopupPlace had to reduce the height.
void TFseparato::PlaceNearObject(QPoint click)
{
    const QScreen* screen = QGuiApplication::screenAt(click);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    int h = height();
    const QPoint place = PopupPlace(click, size(), available, &h);
    if (h != height())
        resize(width(), h);
    move(place);
}

// Links the preview to the set that holds the file: the main document when it has that file open,
// else m_own after loading. Does nothing if the file is already shown. Throws std::runtime_error
// when loading fails, with the preview then linked to m_own.
void TFseparato::OpenDocument(const fs::path& file)
{
    // The preview can be unlinked here, for instance between MainDocumentBeforeNew and
    // MainDocumentAfterNew.
    if (!m_preview->LinkedXBKset())
        ignoringErrorsTFseparato([&] { m_preview->SetLinkedXBKset(&mainDocument()); });
    TXBKset* shown = m_preview->LinkedXBKset();
    const fs::path current = shown ? shown->XBKFileName() : fs::path();
    if (shown && sameDocumentFileTFseparato(current, file))
        return;
    if (!sameDocumentFileTFseparato(mainDocument().XBKFileName(), file)) {
        // The preview lets go first, because it may be showing m_own, which the next steps empty
        // and refill.
        m_preview->Clear();
        m_preview->SetLinkedXBKset(nullptr);
        m_own->New();
        const bool loaded = m_own->LoadFromFile(file);
        m_preview->SetLinkedXBKset(m_own.get());
        if (!loaded)
            throw std::runtime_error(std::string(kCannotOpenInWindow));
    } else {
        m_preview->Clear();
        m_preview->SetLinkedXBKset(&mainDocument());
        // The private copy is no longer shown, so its contents are dropped.
        m_own->New();
    }
}

// Hands over the shown file's path, or an empty one when nothing is linked, and OpenDocument as
// the loader, so a change of file follows the same choice of document set.
void TFseparato::OpenQuilLink(const std::string& address)
{
    if (m_closing)
        return;
    TXBKset* shown = m_preview->LinkedXBKset();
    ShowQuilAddress(address, shown ? shown->XBKFileName() : fs::path(), *m_preview,
                    [this](const fs::path& file) { OpenDocument(file); }, mainDocument().Messages());
}

// First half of a pair with MainDocumentAfterNew. A window showing its private document is
// unaffected and leaves m_waitingForMain unset, which makes the second half skip it.
void TFseparato::MainDocumentBeforeNew()
{
    if (m_closing || m_preview->LinkedXBKset() != &mainDocument())
        return;
    m_rememberedFile = mainDocument().XBKFileName();
    m_rememberedPage = m_preview->MainPageNumber();
    m_waitingForMain = true;
    // The main document is about to be emptied under the preview.
    m_preview->Clear();
    m_preview->SetLinkedXBKset(nullptr);
}

// Gives the window back its page. If the main document had no file name or has the same file
// again, the preview returns to it. Otherwise the old file is loaded into m_own: a window on page
// 3 of A stays on page 3 of A when the main window opens B.
void TFseparato::MainDocumentAfterNew()
{
    if (m_closing || !m_waitingForMain)
        return;
    m_waitingForMain = false;
    if (m_rememberedFile.empty() || sameDocumentFileTFseparato(m_rememberedFile, mainDocument().XBKFileName())) {
        m_preview->SetLinkedXBKset(&mainDocument());
        m_preview->SetMainPageNumber(m_rememberedPage);
        return;
    }
    m_own->New();
    const bool loaded = m_own->LoadFromFile(std::exchange(m_rememberedFile, {}));
    m_preview->SetLinkedXBKset(m_own.get());
    if (loaded)
        m_preview->SetMainPageNumber(m_rememberedPage);
}

// Queued, so a handler running inside this window or its preview finishes before the close takes
// the preview apart. Qt drops the call if the window is destroyed first.
void TFseparato::PostClose()
{
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// Builds the caption and records the visit. In the writer, page Intro in a window named Note is
// captioned Intro; Finestra:"Note".
void TFseparato::PreviewPageChanged()
{
    if (m_closing)
        return;
    TXBKoggetto* page = m_preview->CurrentPageObject();
    QString caption = page ? QString::fromStdString(cp1252ToUtf8(page->GetName())) : QString();
    // The reader's windows are captioned by their page alone.
    if (!m_name.empty() && m_windows.Host().HostDialogs().ProductOf() == Product::Writer)
        caption += QString::fromLatin1(kWindowCaptionPart.data(), qsizetype(kWindowCaptionPart.size())) +
                   QStringLiteral("\"") + QString::fromStdString(cp1252ToUtf8(m_name)) + QStringLiteral("\"");
    setWindowTitle(caption);
    const int n = m_preview->MainPageNumber();
    if (n < 0)
        return;
    TXBKset* shown = m_preview->LinkedXBKset();
    const QString entry = QStringLiteral("quil://") + QString::fromStdString(shown ? shown->XBKFileName().string() : "") +
                          QStringLiteral("|") + QString::number(n);
    // Going back or forward must not add entries, so GoToHistoryItem clears m_recording meanwhile.
    // Temporary frame sets and a repeat of the current entry are not recorded either.
    if (!m_recording || m_preview->IsShowingTmpFrameSet() || entry == m_historyCombo->currentText())
        return;
    // The new page goes right after the current entry and later ones are kept, moved down by one.
    // An empty combo has index -1, so the first entry lands at 0.
    const int at = m_historyCombo->currentIndex() + 1;
    m_navigating = true;
    m_historyCombo->insertItem(at, entry);
    m_navigating = false;
    GoToHistoryItem(at);
}

// Opens the entry's address, selects it and updates the two buttons. With three entries, index 0
// disables back and index 2 disables forward. Recording is off during the opening because the page
// change it causes calls PreviewPageChanged.
void TFseparato::GoToHistoryItem(int index)
{
    if (m_closing || index < 0 || index >= m_historyCombo->count())
        return;
    m_recording = false;
    OpenQuilLink(utf8ToCp1252(m_historyCombo->itemText(index).toStdString()));
    m_navigating = true;
    m_historyCombo->setCurrentIndex(index);
    m_navigating = false;
    m_back->setEnabled(index > 0);
    m_forward->setEnabled(index < m_historyCombo->count() - 1);
    m_recording = true;
}

void TFseparato::PreviewDoLink(QObject* source, TXBKoggetto* obj)
{
    if (m_closing)
        return;
    m_links->Follow(source, obj);
}

// Each step has its own guard, so one failing does not stop the next. Unlinking comes before m_own
// is emptied, and the preview is disabled only if the unlinking went through.
void TFseparato::detachPreview()
{
    if (!m_preview)
        return;
    bool unlinked = false;
    ignoringErrorsTFseparato([&] {
        m_preview->SetLinkedXBKset(nullptr);
        unlinked = true;
    });
    if (unlinked)
        ignoringErrorsTFseparato([&] { m_preview->setEnabled(false); });
    ignoringErrorsTFseparato([&] { m_own->New(); });
    ignoringErrorsTFseparato([&] { m_preview->Clear(); });
}

// The flag pairs one installation on the application with one removal in stopWatchingClicks,
// however often a link is shown in the same pop-up.
void TFseparato::watchClicks()
{
    // The clicked control is any widget inside the preview, made as pages load.
    if (!m_watchingClicks)
        qApp->installEventFilter(this);
    m_watchingClicks = true;
}

void TFseparato::stopWatchingClicks()
{
    if (m_watchingClicks)
        qApp->removeEventFilter(this);
    m_watchingClicks = false;
}

bool TFseparato::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_panel1 && e->type() == QEvent::Paint && !m_dockPicture.isNull()) {
        QPainter p(m_panel1);
        // The offset is the panel's place in the window, so the tiles line up with the window's
        // corner. Returning false lets the panel and its toolbars paint on top.
        p.drawTiledPixmap(m_panel1->rect(), m_dockPicture, m_panel1->mapTo(this, QPoint(0, 0)));
        return false;
    }
    // While clicks are watched this sees the events of the whole application, so anything but a
    // mouse release for an open pop-up leaves early. Events are never consumed here.
    if (e->type() != QEvent::MouseButtonRelease || m_closing || m_kind != SeparateKind::Popup)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && (widget == m_preview || m_preview->isAncestorOf(widget))) {
        // After the link this click may post, which the main window follows.
        QMetaObject::invokeMethod(this, [window = QPointer<TFseparato>(this)] {
            // PostClose queues once more, so the close also falls behind events posted before this
            // call runs.
            if (window)
                window->PostClose();
        }, Qt::QueuedConnection);
    }
    return false;
}

// The flag goes up first, so page changes and links set off by the detaching are ignored. The
// QPointer in the message turns null if the window is destroyed before delivery.
void TFseparato::FormClose()
{
    m_closing = true;
    stopWatchingClicks();
    detachPreview();
    PostWindowMessage(&m_windows, kMsgFreeWindow, QVariant::fromValue(QPointer<QObject>(this)),
                      QVariant::fromValue(QPointer<QObject>(this)));
}

// A repeated close skips the teardown, so the window is posted for freeing once.
void TFseparato::closeEvent(QCloseEvent* e)
{
    if (!m_closing)
        FormClose();
    e->accept();
}

void TFseparato::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // A palette screen needs the preview's pictures to realise it again.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && LowColourScreen())
        m_preview->update();
    // A pop-up closes as soon as another window becomes active. One that is not visible or is
    // already closing is left alone.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && m_kind == SeparateKind::Popup && !m_closing &&
        isVisible())
        PostClose();
}

bool TFseparato::event(QEvent* e)
{
    // Each showing takes over the main editor's browse mode and background picture, so changes
    // made there while this window was hidden are picked up.
    if (e->type() == QEvent::Show && !m_closing) {
        if (TXBKCustomFrameSet* editor = m_windows.Host().MainEditor())
            m_preview->SetBrowseMode(editor->BrowseMode());
        takeDockPicture();
    }
    return QMainWindow::event(e);
}

void TFseparato::takeDockPicture()
{
    // The main window's background picture, where it has one, lies under the
    // toolbars as in the main window; a palette screen keeps plain bars.
    QWidget* main = m_windows.Host().MainWindow();
    const auto* holder = main ? main->findChild<const QLabel*>(QStringLiteral("ImageBg"), Qt::FindDirectChildrenOnly)
                              : nullptr;
    if (!holder || LowColourScreen())
        return;
    m_dockPicture = holder->pixmap();
    // The members are declared as QToolBar, but createControls makes both as TOzToolBar97, which
    // is what this cast relies on.
    for (QToolBar* bar : {m_toolbarFile, m_toolbarHistory})
        static_cast<TOzToolBar97*>(bar)->SetBackgroundPicture(m_dockPicture);
    m_panel1->update();
}

} // namespace kq
