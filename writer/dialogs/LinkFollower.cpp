/*
 * Decides what a clicked link does and calls the matching virtual verb of the window that follows
 * it. Follow sorts by the object's kind into plain links, special links and short objects, the
 * last being references to a special link on the clicked page. A special link is read once into
 * SpecialLinkFacts, then handled by its action and, for showing a target, by its show mode.
 * Several paths end in FollowPlainLink, and ReadOnly separates preview from edit behaviour
 * throughout.
 */
#include "writer/dialogs/LinkFollower.h"

#include "model/ObjectStates.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKtesto.h"
#include "model/WindowData.h"
#include "model/uMsgDirBoxes.h"
#include "writer/dialogs/LinkAddress.h"

#include <utility>

namespace kq {

namespace {

// Kinds below this one are plain links.
constexpr std::uint8_t kFirstNonPlainKind = 4;

} // namespace

bool LinkFollower::KnownLinkKind(std::uint8_t kind)
{
    return kind < kFirstNonPlainKind || kind == speclink || kind == shortObj;
}

SpecialLinkFacts SpecialLinkFacts::of(const TXBKoggetto& link)
{
    const auto fields = std::as_const(link).Record().SpecialLink();
    SpecialLinkFacts f;
    f.action = link.State();
    // Any byte is taken as it is; a mode outside the enum, such as 7, matches no case of the
    // preview switch and shows nothing.
    f.mode = ShowMode(fields.TargetMode());
    f.anchor = fields.Anchor();
    f.target = fields.Target();
    f.nested = fields.Scope();
    f.windowName = fields.WindowName();
    return f;
}

std::optional<std::vector<std::uint8_t>> WindowRecordOf(const TXBKoggetto& link)
{
    try {
        std::vector<std::uint8_t> bytes = link.ReadMainContent();
        // A longer content still counts, and the whole of it is returned, so callers can rely on
        // at least Size bytes.
        if (bytes.size() >= TWindowData::Size)
            return bytes;
    } catch (const std::exception&) {
        // An unreadable record is no record.
    }
    return std::nullopt;
}

bool CountsForLinks(ClickedKind kind) { return kind != ClickedKind::Other; }

void LinkFollower::Follow(TXBKoggetto* obj, const LinkClick& click)
{
    if (!obj || !CountsForLinks(click.kind))
        return;
    if (obj->Kind() < kFirstNonPlainKind) {
        FollowPlainLink(obj, kNoAnchor, click);
    } else if (obj->Kind() == speclink) {
        FollowSpecialLink(obj, click);
    } else if (obj->Kind() == shortObj) {
        // A short object holds only a reference, which needs the clicked page to resolve it. It
        // therefore acts only in preview, on a page view that shows a page, and only when the
        // reference leads to a special link; otherwise nothing happens and no message appears.
        if (!ReadOnly() || click.kind != ClickedKind::PageView || !click.page)
            return;
        TXBKoggetto* link = click.page->ResolveRef(std::as_const(*obj).Record().ShortObject().Value());
        if (link && link->Kind() == speclink)
            FollowSpecialLink(link, click);
    } else {
        Messages().ShowInfo(kLinkNotSupported);
    }
}

void LinkFollower::FollowPlainLink(TXBKoggetto* obj, std::int32_t anchor, const LinkClick& click)
{
    // Callers may pass an unresolved target straight in; null does nothing.
    if (!obj)
        return;
    switch (obj->Kind()) {
    case testoHtml:
        ShowPage(obj, anchor, click);
        break;
    case internetLink: {
        const std::string address = std::as_const(*obj).Record().Link().Address();
        switch (ClassifyLinkAddress(address)) {
        case LinkAddressKind::Quil:
            OpenQuilLink(address);
            break;
        case LinkAddressKind::Run:
        case LinkAddressKind::Prog:
            RunProgramLink(address, obj);
            break;
        case LinkAddressKind::Other:
            // Only the catch-all kind depends on the mode: edit mode opens the album instead of
            // the address, while quil, run and prog addresses act alike in both modes.
            if (ReadOnly())
                OpenAddress(address);
            else
                EditLinkInAlbum();
            break;
        }
        break;
    }
    case genLink:
        OpenFileLink(obj);
        break;
    case zipLink:
        OpenPackedFileLink(obj);
        break;
    default:
        break;
    }
}

TXBKoggetto* LinkFollower::ResolveTarget(const SpecialLinkFacts& facts, TXBKoggetto& link, const LinkClick& click)
{
    // References are resolved relative to a page, so the clicked page comes first and the link's
    // own place stands in when no page is known. A target marked free counts as missing.
    TXBKoggetto* target = click.page ? click.page->ResolveRef(facts.target) : link.ResolveFromHere(facts.target);
    return target && !target->IsFree() ? target : nullptr;
}

void LinkFollower::FollowSpecialLink(TXBKoggetto* link, const LinkClick& click)
{
    if (!link)
        return;
    const SpecialLinkFacts facts = SpecialLinkFacts::of(*link);
    switch (facts.action) {
    case SpecialLinkStates::ToTarget: {
        TXBKoggetto* target = ResolveTarget(facts, *link, click);
        // Edit mode opens no frames, windows or pop-ups: apart from ToAnchor, each show mode is
        // followed as a plain link, and MayShowTarget isn't asked. A null target is harmless here
        // because FollowPlainLink ignores it.
        if (!ReadOnly()) {
            if (facts.mode == ShowMode::ToAnchor)
                GoToAnchor(facts.anchor, click);
            else
                FollowPlainLink(target, facts.anchor, click);
            return;
        }
        if (!MayShowTarget())
            return;
        // ToAnchor uses only the anchor number, so it is the one mode that goes on without a
        // target.
        if (!target && facts.mode != ShowMode::ToAnchor)
            return;
        switch (facts.mode) {
        case ShowMode::InClickedFrame: ShowInClickedFrame(target, facts, click); break;
        case ShowMode::InNamedFrame: ShowInNamedWindow(target, facts); break;
        case ShowMode::InSeparateWindow: ShowInSeparateWindow(target, *link, facts); break;
        case ShowMode::InNewWindow: ShowInNewWindow(target, facts); break;
        case ShowMode::InPopup:
            if (click.page)
                ShowInPopup(target, *link, facts, click);
            break;
        case ShowMode::AsPlainLink: FollowPlainLink(target, facts.anchor, click); break;
        case ShowMode::ToAnchor: GoToAnchor(facts.anchor, click); break;
        }
        return;
    }
    case SpecialLinkStates::CloseWindow:
        // The anchor field doubles as a selector here: -2 closes the following window, while
        // another value closes the window named in the record.
        if (facts.anchor == kCloseMainWindowAnchor)
            CloseOwnWindow();
        else
            CloseNamedWindow(facts.windowName);
        return;
    case SpecialLinkStates::KeywordWindow:
        KeywordSearch();
        return;
    case SpecialLinkStates::PreviousPage:
    case SpecialLinkStates::NextPage:
        if (click.page)
            ShowGroupPage(facts.action == SpecialLinkStates::PreviousPage ? click.page->PrevPageIndex()
                                                                         : click.page->NextPageIndex(),
                          click);
        return;
    case SpecialLinkStates::AutoImport:
        if (ReadOnly())
            return;
        // A link that resolves to itself counts as having no page yet: following it as a plain
        // link would do nothing, so the file is imported instead.
        if (TXBKoggetto* page = link->ResolveAutoImport(); page && page != link)
            FollowPlainLink(page, kNoAnchor, click);
        else
            ImportLinkedFile(link);
        return;
    default:
        return;
    }
}

} // namespace kq
