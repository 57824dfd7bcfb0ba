/*
 * Runs a viewer window that shows hypertext documents from a document set of its own, apart from
 * the main window's. A clicked link travels from the frame set's OnDoLink through PreviewDoLink to
 * the Links helper, while ShowLinkTarget puts a given target on screen, first loading its document
 * through OpenDocument if needed. The player's actions work on the same frame set, but the pause
 * is static and shared by all frame sets, so closing has to undo it. The preview is unlinked from
 * the document set before that is reloaded, emptied or destroyed.
 */
#include "writer/dialogs/user/TFdemo.h"

#include "components/qt/TOzToolBar97.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocLinks.h"
#include "model/TXBKset.h"
#include "platform/ReadOnlyFile.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"
#include "writer/dialogs/user/TFdemoLinks.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <stdexcept>

namespace kq {

namespace fs = std::filesystem;

namespace {

constexpr int kOwnImageCache = 20;
// One step changes the slide unit by 250 ms, so the bar from 250 to 4000 has 15 steps.
constexpr int kSpeedTicks = 250;

constexpr const char* kTFdemoTable = "*_*fdemo_caption\r\n Demo\r\n";

// Swallows std::exception and what derives from it; anything else thrown still passes through.
template <class F>
void ignoringErrorsTFdemo(F f)
{
    try {
        f();
    } catch (const std::exception&) {
        // A broken document never keeps the viewer from closing.
    }
}

bool sameDocumentFile(const fs::path& a, const fs::path& b) { return a == b || kq::sameFile(a, b); }

} // namespace

TFdemo::TFdemo(SecondaryWindows& windows, DialogServices& services, QWidget* parent)
    : DialogBase("TFdemo", services, parent), m_windows(windows),
      m_own(std::make_unique<TXBKset>(windows.Host().MainDocument().SharedServices())),
      m_name(kDemoWindowName)
{
    setWindowTitle(QStringLiteral("Demo"));
    m_own->New();
    m_own->SetMaxCacheImg(kOwnImageCache);
    // The window is read-only, so there is nothing to undo.
    m_own->SetUndoDeep(0);
    createControls();
    // Links hands m_preview to its base class while it is constructed, so createControls must have
    // run by now.
    m_links = std::make_unique<Links>(*this);
    m_preview->SetLinkedXBKset(m_own.get());
    RegisterPreview([this] { m_preview->update(); });
    m_windows.SetDemoViewer(this);
    FormCreate(kTFdemoTable);
}

// Members are destroyed before the QWidget base deletes its child widgets, so m_own goes while the
// preview still exists. The preview must let go of it here, or it would keep a dangling pointer.
TFdemo::~TFdemo() { detachPreview(); }

void TFdemo::createControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto* dock = new QHBoxLayout(m_panel1);
    dock->setContentsMargins(0, 0, 0, 0);
    m_toolbarFile = new TOzToolBar97(m_panel1);
    m_toolbarFile->setObjectName(QStringLiteral("ToolbarFile"));
    m_toolbarFile->setCaption(QStringLiteral("Principale"));
    dock->addWidget(m_toolbarFile);
    dock->addStretch(1);

    auto button = [&](const char* name, const char* text) {
        auto* a = m_toolbarFile->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(QString::fromUtf8(text));
        return a;
    };
    m_play = button("Bplay", "Play");
    m_pause = button("Bpause", "Pause");
    m_pause->setCheckable(true);
    m_stop = button("BStop", "Stop");
    m_back = button("Bback", "Indietro");
    m_start = button("Binizio", "Inizio");
    connect(m_play, &QAction::triggered, this, [this] { Guarded([this] { BplayClick(); }); });
    // For a checkable action, triggered carries the new checked state. It is not emitted by
    // setChecked, so the other handlers can release the button without running BpauseClick.
    connect(m_pause, &QAction::triggered, this, [this](bool down) { Guarded([this, down] { BpauseClick(down); }); });
    connect(m_stop, &QAction::triggered, this, [this] { Guarded([this] { BStopClick(); }); });
    connect(m_back, &QAction::triggered, this, [this] { Guarded([this] { BbackClick(); }); });
    connect(m_start, &QAction::triggered, this, [this] { Guarded([this] { BinizioClick(); }); });

    m_toolbarFile->addSeparator();
    auto* speed = new QLabel(QString::fromUtf8("Velocità"), m_toolbarFile);
    m_toolbarFile->addWidget(speed);
    m_trackBar = new QSlider(Qt::Horizontal, m_toolbarFile);
    m_trackBar->setObjectName(QStringLiteral("TrackBar1"));
    m_trackBar->setToolTip(QString::fromUtf8("Velocità"));
    m_trackBar->setRange(kDemoSpeedMin, kDemoSpeedMax);
    m_trackBar->setTickInterval(kSpeedTicks);
    m_trackBar->setSingleStep(kSpeedTicks);
    m_trackBar->setPageStep(kSpeedTicks);
    m_trackBar->setTickPosition(QSlider::TicksBelow);
    // Set before the connect below, so that this start value does not call TrackBar1Change.
    m_trackBar->setValue(kDemoSpeedStart);
    m_trackBar->setMinimumWidth(160);
    m_toolbarFile->addWidget(m_trackBar);
    // Until the bar is first moved, the frame set's own unit holds.
    connect(m_trackBar, &QSlider::valueChanged, this, [this](int position) { TrackBar1Change(position); });

    m_preview = new TXBKframeSet(this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->SetReadOnly(true);
    m_preview->SetShowNested(true);
    m_preview->SetShowBoundaries(true);
    m_preview->SetAutoJump(false);
    m_preview->ActivePreview = true;
    // Visited pages are kept for "Indietro", though the set never jumps by itself.
    m_preview->KeepHistory = true;
    connect(m_preview, &TXBKCustomFrameSet::OnDoLink, this,
            [this](QObject* source, TXBKoggetto* obj) { PreviewDoLink(source, obj); });

    layout->addWidget(m_panel1);
    layout->addWidget(m_preview, 1);
}

QObject* TFdemo::FindTarget(const std::string& name)
{
    // The window's own name is tested first, so a frame of the same name inside the preview would
    // not be found.
    if (name == m_name)
        return m_preview;
    return TXBKCustomFrameSet::FindFrameByName(m_preview, name);
}

void TFdemo::showOrRaise()
{
    if (isVisible()) {
        raise();
        activateWindow();
    } else {
        show();
    }
}

// Returns the object the preview can show: the target itself when it has no document or already
// belongs to the viewer's, otherwise its counterpart with the same kind and index, after that
// document's file is opened in m_own. What shows then comes from the file, not from the other
// document in memory.
TXBKoggetto* TFdemo::showDocumentOf(TXBKoggetto& target)
{
    TXBKset* doc = target.Set();
    if (!doc || doc == m_own.get())
        return &target;
    // A document without a file name cannot be loaded into the viewer; ShowLinkTarget catches the
    // exception and shows the error text.
    if (doc->XBKFileName().empty())
        throw std::runtime_error(std::string(kDemoOpenError));
    OpenDocument(doc->XBKFileName());
    // The same object in the viewer's own copy of that document.
    return m_own->GetObject(target.Kind(), target.Index());
}

bool TFdemo::ShowLinkTarget(TXBKFrame* frame, TXBKoggetto* target, std::int32_t anchor, int nested)
{
    // Applied even when there is no target: 0 turns the nested display off, 1 turns it on, and any
    // other value keeps the current setting.
    if (nested == 0)
        m_preview->SetShowNested(false);
    else if (nested == 1)
        m_preview->SetShowNested(true);
    if (!target)
        return true;
    MessageBoxes& messages = m_links->Messages();
    // With a frame given, the target goes there whatever its kind. Without one, only pages and
    // links are handled below, and other kinds change nothing.
    if (frame) {
        TXBKoggetto* own = nullptr;
        try {
            own = showDocumentOf(*target);
        } catch (const std::exception&) {
            messages.ShowError(kDemoOpenError);
            return true;
        }
        // When no counterpart was found, the frame keeps what it shows.
        if (own)
            m_preview->ShowObjectInFrame(frame, own, anchor, nested);
        return true;
    }
    if (target->Kind() == testoHtml) {
        TXBKoggetto* own = nullptr;
        try {
            own = showDocumentOf(*target);
        } catch (const std::exception&) {
            messages.ShowError(kDemoOpenError);
            return true;
        }
        if (!own)
            return true;
        // The page comes first, since the anchor is a place within it.
        m_preview->SetMainPageNumber(own->Index());
        m_preview->GoToAnchor(anchor);
        showOrRaise();
    } else if (target->Kind() == internetLink) {
        // A copy, because OpenQuilLink can replace the contents of m_own, and the target may
        // belong to it.
        const std::string address = std::as_const(*target).Record().Link().Address();
        if (target->IsDocLink()) {
            OpenQuilLink(address);
            showOrRaise();
        } else {
            m_links->OpenOutside(address);
            // Queued, so the window closes only after the current link handling has returned to
            // the event loop; the QPointer covers a viewer destroyed in the meantime.
            QMetaObject::invokeMethod(this, [w = QPointer<TFdemo>(this)] {
                if (w)
                    w->reject();
            }, Qt::QueuedConnection);
        }
    }
    return true;
}

void TFdemo::OpenDocument(const fs::path& file)
{
    // The document already open is not reloaded, which keeps the page being shown. The test for an
    // empty name matters when both paths are empty: they compare equal, yet no document is open,
    // so the call goes on to the load.
    if (sameDocumentFile(m_own->XBKFileName(), file) && !m_own->XBKFileName().empty())
        return;
    m_preview->Clear();
    m_preview->SetLinkedXBKset(nullptr);
    m_own->New();
    const bool loaded = m_own->LoadFromFile(file);
    if (!loaded)
        m_own->New(); // what failed is not the document shown
    // When the load returns false, the preview is linked again before the throw, so it faces an
    // empty document set instead of none.
    m_preview->SetLinkedXBKset(m_own.get());
    if (!loaded)
        throw std::runtime_error(std::string(kCannotOpenInWindow));
}

void TFdemo::OpenQuilLink(const std::string& address)
{
    ShowQuilAddress(address, m_own->XBKFileName(), *m_preview, [this](const fs::path& file) { OpenDocument(file); },
                    m_links->Messages());
}

void TFdemo::PreviewDoLink(QObject* source, TXBKoggetto* obj) { m_links->Follow(source, obj); }

// --- the player

void TFdemo::playerAction() { m_preview->setEnabled(true); }

void TFdemo::BplayClick()
{
    TXBKCustomFrameSet::SetSlidePause(false);
    m_pause->setChecked(false);
    // Showing the page again times its slide afresh.
    const int page = m_preview->MainPageNumber();
    m_preview->SetMainPageNumber(-1);
    m_preview->SetMainPageNumber(page);
    playerAction();
}

void TFdemo::BpauseClick(bool down)
{
    TXBKCustomFrameSet::SetSlidePause(down);
    playerAction();
}

void TFdemo::BStopClick()
{
    playerAction();
    // Stop closes the window only while a modal loop runs; otherwise the viewer stays open.
    if (ModalLoopRunning())
        done(kResultOk);
}

void TFdemo::BbackClick()
{
    m_preview->GoBack();
    playerAction();
}

void TFdemo::BinizioClick()
{
    m_preview->GoCoverPage();
    TXBKCustomFrameSet::SetSlidePause(false);
    m_pause->setChecked(false);
    playerAction();
}

// Further right is faster: position 4000 gives 4250 - 4000 = 250 ms, position 250 gives 4000 ms.
// The bar's range thus keeps the unit above zero.
void TFdemo::TrackBar1Change(int position) { m_preview->SetSlideUnit(kDemoSpeedBase - position); }

void TFdemo::FormClose()
{
    // A pause left on would hold every other slide show of the program.
    if (m_pause->isChecked()) {
        m_pause->setChecked(false);
        TXBKCustomFrameSet::SetSlidePause(false);
    }
    // Guarded apart from the next block, so a failure while leaving the page does not prevent the
    // emptying.
    ignoringErrorsTFdemo([&] { m_preview->SetMainPageNumber(-1); });
    ignoringErrorsTFdemo([&] {
        m_preview->Clear();
        m_preview->SetLinkedXBKset(nullptr);
        m_own->New();
        // Linked again to the emptied set, so the hidden viewer can be used once more.
        m_preview->SetLinkedXBKset(m_own.get());
    });
}

void TFdemo::detachPreview()
{
    if (!m_preview)
        return;
    // Two guards, so the set is emptied even if unlinking fails. This runs in the destructor,
    // where an escaping exception would end the program.
    ignoringErrorsTFdemo([&] { m_preview->SetLinkedXBKset(nullptr); });
    ignoringErrorsTFdemo([&] { m_own->New(); });
}

} // namespace kq
