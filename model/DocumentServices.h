#pragma once
// What a document is given by the layers above it: how loading makes its
// objects, how a version-1 document's references and old markup are
// brought up to date, how frame layouts write their frameset text, how a
// link to another document is described, the views of its objects and the
// message boxes its user sees. Each document holds its own set, so two
// documents in one program (the document and the component library) never
// share them by accident. A default-made set is what the model does on its
// own: its own object classes, no views, boxes on standard error.

#include "model/PictureBudget.h"
#include "model/ViewFactories.h"
#include "model/uMsgDirBoxes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class PageViews;
class TXBKoggetto;
class TXBKset;

// A pair (old reference, new reference) of a loaded version-1 file.
struct OldToNewPair {
    std::int32_t oldRef;
    std::int32_t newRef;
};

// What the hint of a link to another document shows: the document's file
// name without folder and the page (its title, or its number).
struct DocLinkHint {
    std::string fileName;
    std::string page;
};

struct DocumentServices {
    // Makes the objects loading reads (nullptr: the model's own class).
    using ObjectFactory = std::function<std::unique_ptr<TXBKoggetto>(TXBKset* set, std::uint8_t kind)>;
    // Rewrites the references a live object keeps in its contents; without
    // one, page markup is rewritten (TXBKtesto::RewriteOldRefs).
    using OldRefRewriter = std::function<void(TXBKoggetto& object, const std::vector<OldToNewPair>& table)>;
    // The frameset text a frame layout writes beside its main content;
    // without one, the text's place is kept as read.
    using FramesetTextWriter = std::function<std::string(const TXBKoggetto& frameLayout)>;
    // Brings a page still in version-1 markup to the current markup before
    // it is saved; without one, TXBKoggetto::UpgradeText.
    using PageMarkupUpgrader = std::function<void(TXBKoggetto& page)>;
    // Whether an address names another document and how its hint shows it;
    // nothing for an ordinary address.
    using DocLinkDescriber = std::function<std::optional<DocLinkHint>(const TXBKset* set, std::string_view address)>;

    // The model's own services (DescribeDocLink from the document files,
    // boxes on standard error).
    DocumentServices();

    ObjectFactory objectFactory;
    OldRefRewriter oldRefRewriter;
    FramesetTextWriter framesetTextWriter;
    PageMarkupUpgrader pageMarkupUpgrader;
    DocLinkDescriber docLinkDescriber;
    ViewFactories views;
    std::shared_ptr<PageViews> pageViews;
    std::shared_ptr<MessageBoxes> messages;
    // What the document's decoded pictures may take together.
    std::size_t pictureBudget = PictureBudget::kDocumentPictureBudget;
    // Runs the pending window messages once (loading does 25 rounds).
    std::function<void()> processPendingMessages;
    // Shows the hourglass cursor (true) or the normal one again (false).
    std::function<void(bool busy)> showBusyCursor;
    // Hands an address (document text) that a link in an editable text box
    // names to the desktop's opener, never to a shell, and reports a failure;
    // unset, nothing opens and the box reports kOpenFileError.
    std::function<void(std::string_view address)> openAddress;

    // The boxes; standard error when none were given.
    MessageBoxes& Messages() const;
};

// The boxes of code that has no document at hand: standard error.
MessageBoxes& NoDocumentMessageBoxes();

} // namespace kq
