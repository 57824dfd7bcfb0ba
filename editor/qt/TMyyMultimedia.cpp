/*
 * Sizes, fills and paints the view of a multimedia or data object, and runs its embedded player or
 * input control. A refresh goes through UpdateFromObject, which creates or frees the player, then
 * openMedia, which loads the file, then sizeView, which fits the view and makes the input control.
 * Resizing by hand takes the reverse path, as EndResize turns the view's pixels back into the
 * record's units. Repeated playing is driven by PlayerNotify, which counts down m_remaining, set
 * anew by openMedia. The helpers openMedia, sizeView, sizeInput and chooseDataIcon use the object
 * unchecked, so one must be bound before they run.
 */
#include "editor/qt/TMyyMultimedia.h"

#include "editor/qt/CustomInputControl.h"
#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/PlaceholderIconSet.h"
#include "editor/qt/TMyMediaPlayer.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace kq {

const char* const kMediaNoPlayerMessage =
    "Il lettore per questo tipo di oggetto multimediale non è correttamente registrato in Windows.\n"
    "Potrebbe essere utile controllare come si comporta Netscape o Internet Explorer.";
const char* const kMediaBusyMessage = "Il file multimediale selezionato è già in uso nella corrente pagina.\n"
                                      "Scegliere un altro file.";

namespace {

constexpr int kIconSide = 18;
// Player modes (record offset 25): the buttons show; any other value hides
// them, and this one also lets the view play by itself.
constexpr std::uint8_t kPlayerShown = 0;
// Only this mode makes openMedia install the end-of-play callback and load the play count.
constexpr std::uint8_t kPlayerAutoPlay = 1;
// Play counts: no end.
constexpr std::int32_t kPlayForever = -1;

// Sub-types of a local data object.
struct DataSubTypes {
    // HiddenWhenReadOnly tests Text to Repeat as one numeric range, so a value placed between 9
    // and 19 is hidden along with them.
    enum : std::uint8_t {
        DocumentProperties = 1,
        Text = 9,
        Database = 10,
        Query = 12,
        Begin = 13,
        End = 14,
        Count = 15,
        First = 16,
        Last = 17,
        Picture = 18,
        Repeat = 19,
        Jump = 21,
    };
};

bool isSound(std::uint8_t state) { return state == MultimediaStates::Sound || state == MultimediaStates::Sound2; }
bool isVideo(std::uint8_t state) { return state == MultimediaStates::Video || state == MultimediaStates::Video2; }

// The record's sizes are 16-bit: 40000 is stored as 32767 instead of wrapping to a negative
// number.
std::int16_t saturated(std::int64_t v) { return std::int16_t(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX)); }
// A view is at least one pixel long, so a stored size of 0 or less becomes 1.
int viewLength(std::int64_t v) { return int(std::clamp<std::int64_t>(v, 1, INT16_MAX)); }

} // namespace

TMyyMultimedia::TMyyMultimedia(QWidget* parent) : TMyyVisual(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    FocusByMessage = false;
    HandleGroup()->SetMode(kHandleResize);
    UndoCaption = "Modifica multimedia";
    SwapsPopup = true;
    UpdateOpaque();
}

// The player goes before the view's other children: its backend draws
// into a video widget of the view.
TMyyMultimedia::~TMyyMultimedia() { freePlayer(); }

std::uint8_t TMyyMultimedia::state() const { return Object() ? Object()->State() : 0; }

bool TMyyMultimedia::percent() const
{
    // Only a multimedia record has the flag; a data object's name lies there.
    return Object() && Object()->Kind() == multiMedia
           && std::as_const(*Object()).Record().Multimedia().SizeInPercent() != 0;
}

// The height that percentages refer to: the cell's own inside a table, otherwise the page's client
// height, and 0 while there is no page.
int TMyyMultimedia::visibleHeight() const
{
    TXBKbox* box = ParentBox();
    if (box && box->IsTableCell())
        return box->height();
    return OwnerPage() ? OwnerPage()->ClientSize().height() : 0;
}

// Follows the record's media reference to the custom component behind this instance. The result is
// null if the object belongs to no set, is not multimedia, or refers to something that is not a
// custom component.
TXBKoggetto* TMyyMultimedia::prototype() const
{
    TXBKoggetto* o = Object();
    if (!o || !o->Set() || o->Kind() != multiMedia)
        return nullptr;
    TXBKoggetto* p = o->Set()->ObjectByRef(std::as_const(*o).Record().Multimedia().Media());
    return p && p->Kind() == custom ? p : nullptr;
}

void TMyyMultimedia::InitFromObject()
{
    UpdateFromObject();
    if (TXBKCustomFrameSet* fs = FrameSetOf()) {
        OwnPopup = fs->Popup(FramePopup::Multimedia);
        SetPopupMenu(OwnPopup);
    }
    SwapsPopup = true;
}

void TMyyMultimedia::makePlayer()
{
    // The view is the player's parent, which eventFilter relies on to recognise it. Without a
    // playback factory the player gets a null backend.
    m_player = new TMyMediaPlayer(m_media.makePlayback ? m_media.makePlayback() : nullptr, this);
    m_player->hide();
    connect(m_player, &TMyMediaPlayer::MouseUp, this, [this] { PlayerMouseUp(); });
    connect(m_player, &TMyMediaPlayer::LateError, this, [this](const MediaError& error) {
        // Clearing the count keeps PlayerNotify from replaying a file that failed after it was
        // opened, unless the count is loaded again.
        m_remaining = 0;
        reportOpenError(MciErrorCode(error.failure), error.text);
    });
    AttachEmbeddedControl(*this, *m_player);
}

// The pointer is a QPointer and turns null on deletion, so this may be called repeatedly or with
// no player, and later checks of m_player stay valid.
void TMyyMultimedia::freePlayer() { delete m_player.data(); }

void TMyyMultimedia::freeControl() { delete m_control.data(); }

void TMyyMultimedia::UpdateFromObject()
{
    TXBKoggetto* o = Object();
    if (!o || !parentWidget())
        return;
    // Both are cleared first because the later steps only set them when they apply; a leftover
    // icon name would win over the picture in paintEvent.
    m_iconName.clear();
    m_picture = QImage();
    const std::uint8_t st = state();
    if (o->Kind() == multiMedia) {
        if (isSound(st) || isVideo(st)) {
            if (!m_player)
                makePlayer();
        } else if (st == MultimediaStates::EmbeddedProgram) {
            freePlayer();
        } else if (st == MultimediaStates::ComponentInstance) {
            freePlayer();
            if (TXBKoggetto* proto = prototype()) {
                // The control is dropped only when the prototype's type changes, so a plain
                // refresh keeps the existing widget and what was entered in it. sizeView then
                // builds the new one.
                if (proto->State() != m_inputType) {
                    m_inputType = proto->State();
                    freeControl();
                }
            } else {
                freeControl();
            }
        }
    }
    // The player must exist by now, since openMedia returns at once without one.
    openMedia();
    sizeView();
    setToolTip(ScreenText(o->GetHint()));
    if (m_player)
        m_player->setToolTip(toolTip());
    update();
}

void TMyyMultimedia::openMedia()
{
    TXBKoggetto* o = Object();
    const auto f = std::as_const(*o).Record().Multimedia();
    if (!m_player || o->Kind() != multiMedia || f.Media() == -1)
        return;
    TXBKoggetto* media = o->GetImageObject();
    if (!media)
        return;
    m_player->SetNotify(false);
    m_player->Close();
    const std::string name = media->ExtractContent();
    m_player->SetFileName(name);
    TXBKCustomFrameSet* fs = FrameSetOf();
    bool opened = false;
    bool failed = false;
    std::error_code ec;
    if (!name.empty() && std::filesystem::exists(std::filesystem::path(name), ec)) {
        // Here opened means that opening was attempted: it stays true when Open throws, and failed
        // records that. In a frame set with AutoJump on, the file is left unopened.
        opened = !(fs && fs->AutoJump());
        if (opened) {
            try {
                m_player->Open();
            } catch (const EMCIDeviceError& e) {
                failed = true;
                reportOpenError(e.ErrorCode(), e.what());
            } catch (const std::exception&) {
                // Errors other than the device's own count as a failure too, but show no message.
                failed = true;
            }
        }
    }
    m_player->SetDisplay(this);
    if (f.PlayerMode() != kPlayerAutoPlay) {
        m_player->OnNotify = nullptr;
        return;
    }
    m_player->OnNotify = [this] { PlayerNotify(); };
    m_player->SetNotify(true);
    // A file that failed to open is not tried again by the repeats.
    m_remaining = failed ? 0 : f.PlayCount();
    // A count of -1 passes this test as well. After a failed open the count is 0 and opened is
    // true, so neither Play nor Stop is called.
    if (m_remaining != 0 && ReadOnly() && opened)
        m_player->Play();
    else if (!opened)
        m_player->Stop();
    m_player->SetNotify(false);
}

void TMyyMultimedia::reportOpenError(int code, const std::string& text)
{
    // With no notice keeper set, every occurrence counts as the first and the message is shown
    // each time.
    const auto firstTime = [this](int c) { return !m_media.notices || m_media.notices->FirstTime(c); };
    std::string message = text;
    // The two known codes swap the backend's text for a fixed message, once per code; repeats
    // become empty and are dropped below. Any other code shows its own text every time.
    if (code == kMciErrInvalidDeviceName)
        message = firstTime(code) ? kMediaNoPlayerMessage : "";
    else if (code == kMciErrDeviceOpen)
        message = firstTime(code) ? kMediaBusyMessage : "";
    if (message.empty())
        return;
    // Opening happens while the page lays out or paints, and the backend
    // reports from inside its own signals: the box waits for both to end.
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            // The object is looked up again because it may have been unbound while the call was
            // queued. If the view itself is destroyed first, Qt discards the call.
            if (Object())
                Object()->Messages().ShowError(message);
        },
        Qt::QueuedConnection);
}

// --- sizes

void TMyyMultimedia::sizeView()
{
    TXBKoggetto* o = Object();
    const std::uint8_t st = state();
    const auto f = std::as_const(*o).Record().Multimedia();
    std::int64_t w = f.Width();
    std::int64_t h = f.Height();
    // Percentages are worked out in 64 bits: a width of 50 with 640 pixels available gives 320.
    if (percent()) {
        w = std::int64_t(f.Width()) * AvailableWidth() / 100;
        h = std::int64_t(visibleHeight()) * f.Height() / 100;
    }
    const bool buttons = f.PlayerMode() == kPlayerShown;
    if (o->Kind() == multiMedia && isSound(st) && m_player) {
        m_player->setVisible(buttons);
        if (buttons) {
            // A sound ignores the stored size: it takes the player's size, or that of the icon
            // when the buttons are hidden.
            resize(m_player->size());
        } else {
            resize(kIconSide, kIconSide);
            m_iconName = "nota";
        }
        HandleGroup()->SetMode(0);
        placeDisplay();
    } else if (o->Kind() == multiMedia && isVideo(st) && m_player) {
        m_player->setVisible(buttons);
        // The stored height covers the video alone, so a height of 240 with a player 30 pixels
        // high makes a view of 270. The width never falls below the player's.
        if (buttons)
            resize(std::max(viewLength(w), m_player->width()), viewLength(h + m_player->height()));
        else
            resize(viewLength(w), viewLength(h));
        placeDisplay();
        HandleGroup()->SetMode(kHandleResize);
    } else if (o->Kind() == multiMedia && st == MultimediaStates::EmbeddedProgram) {
        resize(viewLength(w), viewLength(h));
        HandleGroup()->SetMode(kHandleResize);
    } else {
        // This mode must be set before sizeInput, which switches to resizing for inputs of the
        // Sized type.
        HandleGroup()->SetMode(kHandleShowOnly);
        sizeInput();
        if (o->Kind() == dbloc)
            chooseDataIcon();
        // A control is built only when none is left, either because this is the first refresh or
        // because freeControl removed the old one. Its size comes from the input type and replaces
        // the one set by sizeInput.
        if (!m_control && HasInputControl(m_inputType)) {
            m_control = MakeInputControl(m_inputType, this);
            resize(InputControlSize(m_inputType, Metrics()));
            AttachEmbeddedControl(*this, *m_control);
        }
        if (m_control) {
            m_control->setGeometry(rect());
            m_control->show();
        }
    }
}

void TMyyMultimedia::sizeInput()
{
    switch (m_inputType) {
    case CustomInputTypes::Icon:
    case CustomInputTypes::IconToo: {
        TXBKCustomFrameSet* fs = FrameSetOf();
        // An icon that is hidden while browsing shrinks to a width of one pixel instead of
        // disappearing from the layout.
        const bool narrow = HiddenWhenReadOnly(ReadOnly()) && fs && fs->BrowseMode();
        resize(narrow ? 1 : kIconSide, kIconSide);
        break;
    }
    case CustomInputTypes::Sized: {
        const auto f = std::as_const(*Object()).Record().Multimedia();
        resize(viewLength(f.Width()), viewLength(f.Height()));
        HandleGroup()->SetMode(kHandleResize);
        break;
    }
    default: break;
    }
}

void TMyyMultimedia::chooseDataIcon()
{
    const auto f = std::as_const(*Object()).Record().DataObject();
    // Sub-types without a width of their own keep the view's current one.
    int width = this->width();
    switch (f.SubType()) {
    case DataSubTypes::Text:
        m_iconName = "dbtesto";
        width = 36;
        break;
    case DataSubTypes::Database: m_iconName = "dbdb"; break;
    case DataSubTypes::Query: m_iconName = "dbquery"; break;
    case DataSubTypes::Begin: m_iconName = "dbbegin"; break;
    case DataSubTypes::End: m_iconName = "dbend"; break;
    case DataSubTypes::Count: m_iconName = "dbcount"; break;
    case DataSubTypes::First: m_iconName = "dbfirst"; break;
    case DataSubTypes::Last: m_iconName = "dblast"; break;
    case DataSubTypes::Picture:
        // A reference of -1 means no picture. If none is found, m_picture stays null and
        // paintEvent draws the plain frame.
        if (f.PictureRef() != -1 && Object()->Set())
            if (TXBKoggetto* picture = Object()->Set()->ObjectByRef(f.PictureRef()))
                m_picture = PictureImage(*picture);
        break;
    case DataSubTypes::Repeat:
        m_iconName = "dbrep";
        width = 27;
        break;
    case DataSubTypes::Jump:
        m_iconName = "dbsalto";
        width = 36;
        break;
    default: break;
    }
    resize(width, height());
}

void TMyyMultimedia::placeDisplay()
{
    if (!m_player)
        return;
    if (!isVideo(state())) {
        // A sound has no picture; nothing covers its icon.
        m_player->SetDisplayRect(QRect());
        return;
    }
    const int ph = m_player->height();
    // With the buttons hidden the video fills the view. With them shown it starts below the
    // player: a view of 320 by 270 and a player 30 high leave 320 by 240 at y 30.
    if (std::as_const(*Object()).Record().Multimedia().PlayerMode() != kPlayerShown)
        m_player->SetDisplayRect(QRect(0, 0, width(), height()));
    else
        m_player->SetDisplayRect(QRect(0, ph, width(), height() - ph));
}

void TMyyMultimedia::SetAvailableWidth(std::int32_t width)
{
    // The base class gets the new width first, because the percentage below is taken from
    // AvailableWidth() and not from the parameter.
    TMyyVisual::SetAvailableWidth(width);
    const std::uint8_t st = state();
    if (!Object())
        return;
    const auto f = std::as_const(*Object()).Record().Multimedia();
    const bool buttons = f.PlayerMode() == kPlayerShown;
    // percent() is true only for multimedia records, so data objects are not resized here even
    // when their state falls in this range.
    if (st >= MultimediaStates::Video && st <= DataObjectStates::InUse && percent() && parentWidget()) {
        const std::int64_t w = std::int64_t(f.Width()) * AvailableWidth() / 100;
        std::int64_t h = std::int64_t(visibleHeight()) * f.Height() / 100;
        // As a refresh sizes it: the stored height is the video's alone.
        if (m_player && isVideo(st) && buttons)
            h += m_player->height();
        resize(viewLength(w), viewLength(h));
    }
    if (m_player) {
        // This comes after the percentage: 10 percent of 640 gives 64 pixels, which a player 200
        // wide raises back to 200.
        if (buttons && this->width() < m_player->width())
            resize(m_player->width(), height());
        placeDisplay();
    }
}

void TMyyMultimedia::BeginResize()
{
    // Recorded while the object still holds the old size, which EndResize overwrites.
    RecordViewUndo(*this, "Dimensiona multimedia");
    TMyyVisual::BeginResize();
}

void TMyyMultimedia::EndResize()
{
    TXBKoggetto* o = Object();
    if (o && o->Kind() == multiMedia) {
        auto f = o->Record().Multimedia();
        const std::uint8_t st = state();
        std::int64_t w = width();
        std::int64_t h = height();
        if ((isSound(st) || isVideo(st)) && m_player && f.PlayerMode() == kPlayerShown) {
            // Undoes what sizeView added, so that the next refresh does not add the player's
            // height a second time.
            h -= m_player->height();
            // The view is widened along with the value, so the stored width matches what is on
            // screen.
            if (w < m_player->width()) {
                w = m_player->width();
                resize(m_player->width(), height());
            }
        }
        bool store = true;
        if (percent()) {
            const std::int64_t available = AvailableWidth();
            const std::int64_t visible = visibleHeight();
            // Nothing to relate to yet: the stored size stays.
            store = available > 0 && visible > 0;
            if (store) {
                // Converts pixels back to percent: 320 of 640 available is stored as 50. The
                // division drops fractions, so 333 of 1000 becomes 33.
                w = w * 100 / available;
                h = h * 100 / visible;
            }
        }
        if (store) {
            f.SetWidth(saturated(w));
            f.SetHeight(saturated(h));
        }
        // The view's size may have changed above, and resizeEvent moves only the input control, so
        // the video area is placed here.
        placeDisplay();
    }
    TMyyVisual::EndResize();
}

void TMyyMultimedia::resizeEvent(QResizeEvent* e)
{
    TMyyVisual::resizeEvent(e);
    if (m_control)
        m_control->setGeometry(rect());
}

// --- viewing

void TMyyMultimedia::SetReadOnly(bool value)
{
    TMyyVisual::SetReadOnly(value);
    TXBKCustomFrameSet* fs = FrameSetOf();
    if (!m_player || !fs)
        return;
    // Entering viewing mode starts the player and leaving it stops it; with AutoJump on it is
    // stopped in both cases. Outside a frame set the player is left as it is.
    if (fs->AutoJump() || !value)
        m_player->Stop();
    else
        m_player->Play();
}

void TMyyMultimedia::PlayerNotify()
{
    // A report that arrives while the player is still playing is not the end of a play and costs
    // no repeat.
    if (!m_player || m_player->Mode() == MediaMode::Playing)
        return;
    m_player->SetNotify(false);
    m_player->Stop();
    // With 2 left, this call lowers the count to 1 and allows a replay, the next lowers it to 0
    // and allows another, and the third returns here. At -1 the count is left alone and the
    // repeats go on.
    if (m_remaining != kPlayForever) {
        if (m_remaining <= 0)
            return;
        --m_remaining;
    }
    m_player->SetNotify(true);
    TXBKCustomFrameSet* fs = FrameSetOf();
    if (fs && !fs->AutoJump() && fs->ReadOnly())
        m_player->Play();
}

void TMyyMultimedia::PlayerMouseUp()
{
    // A click on the player gives the focus to the view, but only while editing.
    if (focusPolicy() != Qt::NoFocus && !ReadOnly() && !Inactive())
        setFocus(Qt::MouseFocusReason);
}

void TMyyMultimedia::DblClick()
{
    // The drag ends first: what the double click opens may rebuild the
    // page and this view with it.
    TMyyVisual::DblClick();
    DoProperties();
}

bool TMyyMultimedia::eventFilter(QObject* watched, QEvent* e)
{
    // The view watches only its player and its control. They are told
    // apart by parent, not by pointer: a player being destroyed still sends
    // events, and is no longer a player then.
    if (watched && watched != this && watched->parent() == this && EmbeddedControlEvent(*this, e))
        return true;
    return TMyyVisual::eventFilter(watched, e);
}

void TMyyMultimedia::paintEvent(QPaintEvent*)
{
    // In viewing mode the player and the controls are all there is.
    if (ReadOnly())
        return;
    QPainter painter(this);
    // The icon comes first, then the picture, and the framed rectangle is drawn only when there is
    // neither.
    if (const QImage* icon = m_icons ? m_icons->Icon(m_iconName) : nullptr) {
        painter.drawImage(0, 0, *icon);
        return;
    }
    if (!m_picture.isNull()) {
        painter.drawImage(0, 0, m_picture);
        return;
    }
    painter.setPen(Qt::black);
    painter.setBrush(palette().color(QPalette::Window));
    // The pen draws the right and bottom edges one pixel outside the given rectangle, so it is
    // shrunk by one to keep the frame inside the view.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- form values

std::string TMyyMultimedia::GetValue()
{
    // The control exists only after a refresh has sized the view; until then the value is empty.
    if (state() < MultimediaStates::ComponentInstance || !m_control)
        return {};
    return InputControlValue(m_inputType, *m_control);
}

void TMyyMultimedia::SetValue(const std::string& value)
{
    // Without a control the value is dropped, not kept for later.
    if (state() < MultimediaStates::ComponentInstance || !m_control)
        return;
    SetInputControlValue(m_inputType, *m_control, value);
}

bool TMyyMultimedia::HiddenWhenReadOnly(bool readOnly)
{
    TXBKoggetto* o = Object();
    if (!o)
        return false;
    if (o->Kind() == multiMedia && state() == MultimediaStates::ComponentInstance) {
        TXBKoggetto* proto = prototype();
        // An instance is hidden when its prototype's state is InUse.
        return readOnly && proto && proto->State() == CommonStates::InUse;
    }
    if (o->Kind() == dbloc && state() == DataObjectStates::InUse) {
        const std::uint8_t sub = std::as_const(*o).Record().DataObject().SubType();
        // Sub-types 1 and 9 to 19 are hidden in viewing mode, which includes Picture at 18 but
        // leaves Jump at 21 visible.
        return readOnly && (sub == DataSubTypes::DocumentProperties || (sub >= DataSubTypes::Text && sub <= DataSubTypes::Repeat));
    }
    return false;
}

} // namespace kq
