#pragma once
// What a clicked link does. One dispatcher serves every window that follows
// links (the writer's main window, the secondary viewer windows, the
// reader): it decides by the link object's kind and, for a special link, by
// its action and show mode, and calls the window's own verbs. It needs no
// window of its own, so it is tested with a recording follower.

#include <cstdint>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

namespace kq {

class MessageBoxes;
class TXBKoggetto;
class TXBKtesto;

inline constexpr std::string_view kLinkNotSupported = "Non definito o non supportato.";
inline constexpr std::string_view kNewWindowName = "<<<new";
inline constexpr std::string_view kPopupWindowName = "<<<pop";
// The anchor of a close link that closes the main window.
inline constexpr std::int32_t kCloseMainWindowAnchor = -2;
inline constexpr std::int32_t kNoAnchor = -1;

// Show modes of a special link's "show the target" action.
enum class ShowMode : std::uint8_t {
    InClickedFrame = 0,
    InNamedFrame = 1,
    InSeparateWindow = 2,
    InNewWindow = 3,
    InPopup = 4,
    AsPlainLink = 5,
    ToAnchor = 6,
};

// What kind of control raised the link.
enum class ClickedKind : std::uint8_t { Other, TextBox, ObjectView, Zone, FrameSet, PageView };

struct LinkClick {
    ClickedKind kind = ClickedKind::Other;
    // The page shown by the clicked control's page view (of the box itself,
    // of the box holding an object view, of the box of a zone's image);
    // nullptr when there is none.
    TXBKtesto* page = nullptr;
    // Whether that page view lies in a text box's page (the text box was found).
    bool hasBox = false;
};

// A special link's fields, read once.
struct SpecialLinkFacts {
    std::uint8_t action = 0;
    ShowMode mode = ShowMode::InClickedFrame;
    std::int32_t anchor = kNoAnchor;
    std::int32_t target = -1;
    std::uint8_t nested = 0;
    std::string windowName; // document text
    static SpecialLinkFacts of(const TXBKoggetto& link);
};

class LinkFollower {
public:
    virtual ~LinkFollower() = default;

    // Plain links, special links and short objects: what Follow acts on.
    static bool KnownLinkKind(std::uint8_t kind);
    // The link handler: acts only for a text box, an object view, a zone, a
    // frame set or a page view; an unknown kind shows kLinkNotSupported.
    void Follow(TXBKoggetto* obj, const LinkClick& click);
    // A page, an address, a file link; other kinds below 4 do nothing.
    void FollowPlainLink(TXBKoggetto* obj, std::int32_t anchor, const LinkClick& click);
    void FollowSpecialLink(TXBKoggetto* link, const LinkClick& click);

protected:
    // Preview (true) or edit mode.
    virtual bool ReadOnly() const = 0;
    virtual MessageBoxes& Messages() = 0;

    // --- plain links
    virtual void ShowPage(TXBKoggetto* page, std::int32_t anchor, const LinkClick& click) = 0;
    virtual void OpenQuilLink(const std::string& address) = 0;
    virtual void RunProgramLink(const std::string& address, TXBKoggetto* link) = 0;
    // Any other address in preview: the desktop opens it.
    virtual void OpenAddress(const std::string& address) = 0;
    // An address clicked in edit mode.
    virtual void EditLinkInAlbum() {}
    virtual void OpenFileLink(TXBKoggetto* /*link*/) {}
    // A packed-file link.
    virtual void OpenPackedFileLink(TXBKoggetto* /*link*/) {}

    // --- special links
    // Before a target is shown in preview; false follows nothing.
    virtual bool MayShowTarget() { return true; }
    // The target of a show link: from the clicked page when there is one,
    // else from the link's own container or document.
    virtual TXBKoggetto* ResolveTarget(const SpecialLinkFacts& facts, TXBKoggetto& link, const LinkClick& click);
    virtual void ShowInClickedFrame(TXBKoggetto* target, const SpecialLinkFacts& facts, const LinkClick& click) = 0;
    virtual void ShowInNamedWindow(TXBKoggetto* target, const SpecialLinkFacts& facts) = 0;
    virtual void ShowInSeparateWindow(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts) = 0;
    virtual void ShowInNewWindow(TXBKoggetto* target, const SpecialLinkFacts& facts) = 0;
    virtual void ShowInPopup(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts,
                             const LinkClick& click) = 0;
    virtual void GoToAnchor(std::int32_t anchor, const LinkClick& click) = 0;
    // A close link with kCloseMainWindowAnchor: the window that follows it
    // (the main window closes through its close query).
    virtual void CloseOwnWindow() = 0;
    virtual void CloseNamedWindow(const std::string& name) = 0;
    virtual void KeywordSearch() {}
    // The previous or next page of the clicked page's group.
    virtual void ShowGroupPage(std::int32_t index, const LinkClick& click) = 0;
    // Auto-import in edit mode when no page has the import name yet.
    virtual void ImportLinkedFile(TXBKoggetto* /*link*/) {}
};

// A link's window record (its main content), or none when it holds less.
std::optional<std::vector<std::uint8_t>> WindowRecordOf(const TXBKoggetto& link);

// The control kinds that count for links.
bool CountsForLinks(ClickedKind kind);

} // namespace kq
