/*
 * Exports pages of the linked document as HTML files, together with a style sheet, the pages shown
 * in frames and the pictures they use. ExportPages writes the chosen pages first; WritePage and
 * the body writer add the frame pages and pictures they meet to lists held in an HtmlWriteContext,
 * and those lists are worked through afterwards. ExportPage does the same for one page but leaves
 * the pictures to its caller. File names and page text are in Windows-1252 and become UTF-8 only
 * for paths and messages. Write errors travel as exceptions up to these two methods, which turn
 * them into an ExportStatus.
 */
#include "convert/TXBKtoHtml.h"

#include "convert/HtmlFontTags.h"
#include "convert/TXBKtoHtmlBody.h"
#include "convert/TXBKtoHtmlTags.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKdocumentFile.h"
#include "model/XBKheader.h"
#include "model/u3UtilsColors.h"
#include "model/u3UtilsConst.h"
#include "model/u3UtilsText.h"
#include "model/uMsgDirBoxes.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"
#include "platform/FileBytes.h"

#include <algorithm>
#include <filesystem>

namespace kq {

namespace {

constexpr std::string_view kCharsetMeta =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\r\n";
constexpr std::string_view kHtmlStyleSheetName = "style.css";
constexpr std::string_view kCoverIndexName = "index";

std::string attr(std::string_view text) { return HtmlAttributeText(text); }

// The mask drops the top byte, so a stored colour that is negative as a signed number still gives
// a plain 24-bit value.
std::string rgb(std::int32_t colour) { return ColorToHexRGB(std::uint32_t(colour) & 0xFFFFFF); }

XBKheader headerOf(const TXBKset& set) { return XBKheader::read(set.Header().bytes()); }

void writeFile(const std::string& path, std::string_view text)
{
    // A bare file name has no parent folder, and asking for an empty one to be created would be an
    // error. Failures here throw and end the export that called.
    const std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    writeFileAtomically(target, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                              text.size()));
}

bool contains(const ExportObjectList& list, const TXBKoggetto* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

// Keeps the pages whose bodies are being written, so a page inlining itself
// writes nothing the second time.
class BodyGuard {
public:
    // The entry is removed when the scope ends, also when writing throws. Guards nest, so the last
    // entry is the guard's own as long as each one is a local variable.
    BodyGuard(HtmlWriteContext& context, const TXBKoggetto* page) : m_context(context)
    {
        m_context.bodiesInProgress.push_back(page);
    }
    ~BodyGuard() { m_context.bodiesInProgress.pop_back(); }
    BodyGuard(const BodyGuard&) = delete;
    BodyGuard& operator=(const BodyGuard&) = delete;

private:
    HtmlWriteContext& m_context;
};

} // namespace

void HtmlWriteContext::AddPicture(TXBKoggetto* object)
{
    // Keeps the order of first use and enters an object once, however many pages show it. A null
    // list means the caller doesn't want the objects collected.
    if (object && pictures && !contains(*pictures, object))
        pictures->push_back(object);
}

void HtmlWriteContext::AddFramePage(TXBKoggetto* object)
{
    if (object && object->Kind() == testoHtml && framePages && !contains(*framePages, object))
        framePages->push_back(object);
}

// --- names

std::string TXBKtoHtml::GetObjectFileName(const TXBKoggetto* object, int variant) const
{
    return HtmlExportNames::GetObjectFileName(LinkedXBKset(), GetFilePrefix(), object, variant);
}

std::string TXBKtoHtml::LowerPrefix() const { return toLower1252(SafeExportName(GetFilePrefix())); }

// A prefix of "abc" gives "abc_style.css". WritePage puts this same name in the LINK of each page,
// so the style sheet must be written under it.
std::string TXBKtoHtml::StyleSheetFileName() const { return LowerPrefix() + "_" + std::string(kHtmlStyleSheetName); }

std::string TXBKtoHtml::GeneratorText() const { return GeneratorAddress + " Quorin"; }

std::string TXBKtoHtml::ExportFilePath(std::string_view name) const
{
    // Names are joined to the folder with exactly one "/". An empty export path stays empty, which
    // makes the file relative to the working directory.
    std::string folder = ExportPath();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + cp1252ToUtf8(name);
}

std::string TXBKtoHtml::PageAltFileName(const TXBKoggetto&) const { return {}; }

std::string TXBKtoHtml::ObjectContentText(const TXBKoggetto& object)
{
    if (!object.HasMainContent())
        return {};
    // Content that can't be read counts as empty, so a page with an unreadable text is still
    // written, with an empty body, and the export goes on.
    try {
        const std::vector<std::uint8_t> bytes = object.ReadMainContent();
        return std::string(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
        return {};
    }
}

// --- the converter contract

void TXBKtoHtml::ExportSelection(std::string_view, std::string&) {}

// The import side lives in TXBKtoHtmlImport.cpp.

ExportStatus TXBKtoHtml::ExportPages(const std::vector<std::int32_t>& pages)
{
    // Without a linked document nothing is written and the status is still ok, as a default
    // ExportStatus is.
    TXBKset* set = LinkedXBKset();
    if (!set)
        return {};
    clipboardMode = false;
    try {
        // The lowered prefix is stored in the field itself, where GetFilePrefix finds it, so the
        // names built during the run agree. The field keeps it after the run.
        filePrefix = LowerPrefix();
        m_written.clear();
        WriteStyleSheet();
        ExportObjectList framePages;
        ExportObjectList pictures;
        const int count = int(pages.size());
        for (int n = 0; n < count; ++n) {
            Progress(n, count, 1);
            TXBKoggetto* page = set->GetObject(testoHtml, pages[std::size_t(n)]);
            if (!page)
                continue;
            if (!page->IsFree()) {
                std::string html;
                WritePage(page, html, &framePages, &pictures, kNamePage);
                WriteExportFile(GetObjectFileName(page, kNamePage), html);
            }
            WriteRedirectPage(page, ExportPath());
        }
        // Frame pages may name further frame pages; each is written once.
        for (std::size_t n = 0; n < framePages.size(); ++n) {
            // The loop goes by index and reads the size again each round because WritePage may
            // append to this very list and move its storage. With two pages listed, of which the
            // second names a third, the size becomes 3 and the third is written in the next round.
            TXBKoggetto* page = framePages[n];
            Progress(int(n), int(framePages.size()), 2);
            if (!page || page->IsFree() || page->Kind() != testoHtml)
                continue;
            std::string html;
            WritePage(page, html, &framePages, &pictures, kNameFramePage);
            WriteExportFile(GetObjectFileName(page, kNameFramePage), html);
        }
        // Each failure named by its cause: the target could not be written,
        // or the content could not be read from the book, or the book was
        // rewritten by another program since it was opened.
        std::vector<std::string> failed;
        std::vector<std::string> unreadable;
        std::vector<std::string> changed;
        std::string unreadableFile;
        std::string changedFile;
        for (std::size_t n = 0; n < pictures.size(); ++n) {
            // Pictures come after both page loops, since either may still add some.
            TXBKoggetto* object = pictures[n];
            Progress(int(n), int(pictures.size()), 3);
            if (!object || object->IsFree())
                continue;
            const std::string name = GetObjectFileName(object, kNameObjectCopy);
            // An empty name would make the target path the export folder itself.
            if (name.empty())
                continue;
            // Errors are caught for each picture, so one that fails doesn't keep the rest from
            // being written. A false result means the target couldn't be written; the two
            // exceptions concern the book the content comes from.
            try {
                if (object->WriteContentToFile(ExportFilePath(name)))
                    m_written.push_back(name);
                else
                    failed.push_back(cp1252ToUtf8(name));
            } catch (const FileChangedError& error) {
                changed.push_back(cp1252ToUtf8(name));
                changedFile = error.fileName();
            } catch (const ContentReadError& error) {
                unreadable.push_back(cp1252ToUtf8(name));
                unreadableFile = error.fileName();
            }
        }
        std::string text;
        // Groups without names leave no trace in the message. Each heading and each name gets its
        // own line, so failures of two kinds with one file each give four lines.
        const auto section = [&text](std::string head, const std::vector<std::string>& names) {
            if (names.empty())
                return;
            if (!text.empty())
                text += "\n";
            text += head;
            for (const std::string& name : names)
                text += "\n" + name;
        };
        section("Errore nella scrittura file:", failed);
        section(std::string(kReadFileError) + unreadableFile, unreadable);
        section(FileChangedText(changedFile, "questi file non sono stati esportati:"), changed);
        if (!text.empty())
            return ExportStatus::Failed(text);
    } catch (const std::exception& error) {
        // An exception from a page or the style sheet stops the run here. Files already written
        // stay on disk, and m_written still lists them.
        return ExportStatus::Failed(error.what());
    }
    return {};
}

ExportStatus TXBKtoHtml::ExportPage(ExportObjectList* list1, ExportObjectList* list2, std::int32_t pageIndex)
{
    TXBKset* set = LinkedXBKset();
    TXBKoggetto* page = set ? set->GetObject(testoHtml, pageIndex) : nullptr;
    // An index with no page, or with a free one, is not an error: nothing is written and the
    // status is ok.
    if (!page || page->IsFree())
        return {};
    try {
        filePrefix = LowerPrefix();
        m_written.clear();
        WriteStyleSheet();
        ExportObjectList pictures;
        ExportObjectList framePages;
        // Pictures are only gathered here, never written, so a caller who wants their files passes
        // list1 and writes them itself. The same list can serve several calls, as AddPicture skips
        // what it already holds.
        ExportObjectList& pictureList = list1 ? *list1 : pictures;
        Progress(1, 1, 1);
        std::string html;
        WritePage(page, html, &framePages, &pictureList, kNamePage);
        WriteExportFile(GetObjectFileName(page, kNamePage), html);
        // list2 receives the page and the frame pages after their files are written, each once,
        // even when the caller passes the same list for several pages.
        if (list2 && !contains(*list2, page))
            list2->push_back(page);
        for (std::size_t n = 0; n < framePages.size(); ++n) {
            TXBKoggetto* frame = framePages[n];
            Progress(int(n), int(framePages.size()), 2);
            if (!frame || frame->IsFree() || frame->Kind() != testoHtml)
                continue;
            std::string text;
            WritePage(frame, text, &framePages, &pictureList, kNameFramePage);
            WriteExportFile(GetObjectFileName(frame, kNameFramePage), text);
            if (list2 && !contains(*list2, frame))
                list2->push_back(frame);
        }
    } catch (const std::exception& error) {
        return ExportStatus::Failed(error.what());
    }
    return {};
}

void TXBKtoHtml::WriteExportFile(std::string_view name, std::string_view text)
{
    // The name is recorded after the write, so a write that throws leaves none behind. Writing the
    // same name again replaces the file but adds no second entry.
    writeFile(ExportFilePath(name), text);
    if (std::find(m_written.begin(), m_written.end(), name) == m_written.end())
        m_written.emplace_back(name);
}

// --- pages

std::string TXBKtoHtml::HeadScripts(std::uint8_t needs) const
{
    if (needs == 0)
        return {};
    // The scripts go out in the order of this table, whatever bits are set. The browser test has
    // to stay ahead of the rollover script, which reads QuilC_bver as soon as it loads.
    static constexpr std::pair<std::uint8_t, std::string_view> scripts[] = {
        {kScriptBrowserTest,
         "\r\nQuilC_bname = navigator.appName;\r\nQuilC_bver = parseFloat(navigator.appVersion);\r\n"},
        {kScriptRollover,
         "\r\nQuilC_SensOk ='false';\r\nif (QuilC_bver >= 3.0) { QuilC_SensOk = 'true' } \r\n\r\n"
         "function QuilF_over(img,ref)\r\n{\r\n  if (QuilC_SensOk=='true') { document.images[img].src = ref }\r\n}\r\n"},
        {kScriptOpenWindow,
         "\r\nfunction QuilF_open(newURL, newName, newFeatures, orgName) \r\n{\r\n"
         "  var remote = open(newURL, newName, newFeatures);\r\n"
         "  if (remote.opener == null) remote.opener = window;\r\n  remote.opener.name = orgName;\r\n}\r\n"},
        {kScriptOpenPlainWindow, "\r\nfunction QuilF_openB(newURL) \r\n{\r\n  var remote = open(newURL);\r\n}\r\n"},
        {kScriptCloseWindow,
         "\r\nfunction QuilF_close(finName)\r\n{\r\n  QuilC_tmp=open('', finName);\r\n  QuilC_tmp.close( );\r\n}\r\n"},
    };
    std::string out = "<SCRIPT language=javascript>\r\n<!--//\r\n";
    for (const auto& [flag, text] : scripts)
        if (needs & flag)
            out += text;
    return out + "\r\n//-->\r\n</SCRIPT>\r\n";
}

// Builds the page in parts: the head goes to stream at once, the body to a separate string,
// because only writing the body shows which scripts the head needs. The result is -1 on each path
// and says nothing about success.
int TXBKtoHtml::WritePage(TXBKoggetto* page, std::string& stream, ExportObjectList* framePages,
                          ExportObjectList* pictures, int variant)
{
    TXBKset* set = LinkedXBKset();
    if (!page || !set)
        return -1;
    if (page->Record().Page().TextVersion() < 2)
        page->UpgradeText();
    const XBKheader header = headerOf(*set);
    const auto record = std::as_const(*page).Record().Page();

    HtmlWriteContext context;
    context.framePages = framePages;
    context.pictures = pictures;
    context.variant = variant;
    context.page = page;

    std::string head = "<HTML><HEAD>\r\n";
    head += kCharsetMeta;
    const std::string title = StripBracePrefix(page->GetName());
    if (!title.empty())
        head += "<TITLE>" + attr(title) + "\r\n</TITLE>\r\n";
    if (ExpMetaKey) {
        std::string keywords;
        // The tag is opened by the first keyword found, so a page without usable keywords gets no
        // tag. Each word is followed by a comma: two words give "casa,mare,".
        for (std::size_t i = 0; i < PageLayout::KeywordCount; ++i) {
            const std::int32_t index = record.Keyword(i);
            const TXBKoggetto* word = index >= 0 ? set->GetObject(keyword, index) : nullptr;
            if (!word || word->IsFree())
                continue;
            if (keywords.empty())
                keywords = "<META NAME=\"keywords\" CONTENT=\"";
            keywords += attr(word->GetName()) + ",";
        }
        if (!keywords.empty())
            head += keywords + "\">\r\n";
    }
    // A next slide becomes a timed refresh: a delay of 5 gives a CONTENT that starts with "5;URL="
    // and goes on with the next page's file. -1 means no next slide, and a reference to something
    // other than a page is ignored.
    if (record.NextSlide() != -1) {
        const TXBKoggetto* next = set->ObjectByRef(record.NextSlide());
        if (next && next->Kind() == testoHtml)
            head += "<META HTTP-EQUIV=\"refresh\" CONTENT=\"" + std::to_string(record.SlideDelay()) + ";URL="
                    + attr(GetObjectFileName(next, kNamePage)) + "\">\r\n";
    }
    {
        // The body writer must have an output string, but the head text is what ExpandHtmlMarkers
        // returns, so this one is never read. Sharing the context lets objects met here join the
        // same lists as those of the body.
        std::string unused;
        HtmlBodyWriter headWriter(*this, context, *page, unused);
        head += headWriter.ExpandHtmlMarkers(*page);
    }
    if (ExpMetaTitle && !title.empty())
        head += "<META NAME=\"title\" CONTENT=\"" + attr(title) + "\">\r\n";
    filePrefix = LowerPrefix();
    // The marker ties the file to its source by page index and document path, as in "12;../doc"
    // for page 12 of a document one folder above the export.
    head += "\r\n<!-- pagQuil=\"" + std::to_string(page->Index()) + ";" + HtmlCommentText(DocumentPathForMarker())
            + "\" -->\r\n<!-- ver" + std::string(ProgramVersionText) + " -->\r\n";
    if (!header.authors.empty())
        head += "<META NAME=\"author\" CONTENT=\"" + attr(header.authors) + "\">\r\n";
    if (!header.rights.empty())
        head += "<META NAME=\"copyright\" CONTENT=\"" + attr(header.rights) + "\">\r\n";
    head += "<META NAME=\"generator\" CONTENT=\"" + attr(GeneratorText()) + "\">\r\n";
    head += "<LINK REL=STYLESHEET HREF=\"" + attr(StyleSheetFileName()) + "\" TYPE=\"text/css\">\r\n";
    stream += head;

    std::string body;
    bool framed = false;
    // Only a page written under its main name gets a frameset. Frame pages come with
    // kNameFramePage, so a layout of their own doesn't nest a second frameset.
    if (variant == kNamePage && record.FrameLayout() >= 0) {
        const TXBKoggetto* layout = set->GetObject(mappaFrame, record.FrameLayout());
        std::string frameset;
        // An empty return means there is no frameset to show, and the page is then written as a
        // plain one. Otherwise the whole body goes inside NOFRAMES, and framed makes the ending
        // close it.
        if (layout && !layout->IsFree() && !WritePageFrameset(layout, frameset, framePages).empty()) {
            body += frameset + "\r\n<NOFRAMES>\r\n";
            framed = true;
        }
    }
    // Turns an index into a usable page, or null when it is negative, unknown or free, so the
    // callers below need only a null test.
    auto pageAt = [&](std::int32_t index) -> TXBKoggetto* {
        TXBKoggetto* p = index >= 0 ? set->GetObject(testoHtml, index) : nullptr;
        return p && !p->IsFree() ? p : nullptr;
    };
    // -1 in the page's record asks for the document's default, while another negative value, such
    // as -2, gives no header at all. A default that is itself -1 also ends as none.
    TXBKoggetto* headerPage = pageAt(record.HeaderPage() == -1 ? header.defaultHeaderPage : record.HeaderPage());
    TXBKoggetto* footerPage = pageAt(record.FooterPage() == -1 ? header.defaultFooterPage : record.FooterPage());
    if (headerPage) {
        // The BODY tag is written for the page itself before the header's text, so colours and
        // background are the page's own and not those of the header page.
        WriteBody(body, kBodyTagOnly, false, context, page);
        WriteBody(body, kBodyText, false, context, headerPage);
        WriteBody(body, kBodyText, true, context, page);
    } else {
        WriteBody(body, kBodyTagAndText, true, context, page);
    }
    if (footerPage)
        WriteBody(body, kBodyFooter, false, context, footerPage);

    // By now header, body and footer are done, so scriptNeeds is complete; written any earlier,
    // the scripts could lack functions the body calls.
    stream += HeadScripts(context.scriptNeeds);
    stream += "</HEAD>\r\n";
    stream += body;
    if (!context.rollovers.empty()) {
        // Loads the rollover pictures ahead of use, so they appear at once under the pointer. The
        // script tests QuilC_SensOk, which the rollover script in the head sets.
        stream += "\r\n<SCRIPT language=javascript>\r\n<!--//\r\n  if (QuilC_SensOk == 'true')\r\n  {";
        for (std::size_t n = 0; n < context.rollovers.size(); ++n) {
            const std::string k = std::to_string(n);
            stream += "\r\n  QuilP_" + k + "= new Image();\r\n  QuilP_" + k + ".src=\""
                      + GetObjectFileName(context.rollovers[n], variant) + "\";";
        }
        stream += "\r\n  }\r\n//-->\r\n</SCRIPT>\r\n";
    }
    // The body stands inside NOFRAMES and ends there.
    stream += framed ? "\r\n</BODY></NOFRAMES></HTML>\r\n" : "\r\n</BODY></HTML>\r\n";
    return -1;
}

void TXBKtoHtml::WriteBody(std::string& out, int mode, bool mainText, HtmlWriteContext& context, TXBKoggetto* page)
{
    if (!page)
        return;
    // Stops circles: if page A inlines B and B inlines A, the inner A is found in the list and
    // adds nothing. The test has to come before the guard, which enters the page itself.
    if (std::find(context.bodiesInProgress.begin(), context.bodiesInProgress.end(), page)
        != context.bodiesInProgress.end())
        return;
    BodyGuard guard(context, page);
    // The frame-only check of frame contents (mainText, variant 1) needs a
    // page flag no record field holds yet; such pages are written as any other.
    (void)mainText;
    if (mode == kBodyTagAndText || mode == kBodyTagOnly) {
        const auto record = std::as_const(*page).Record().Page();
        out += "<BODY";
        if (TXBKoggetto* picture = page->GetImageObject(); picture && !picture->IsFree()) {
            // Naming a picture in the tag is not enough: it must also join the picture list, or
            // its file would not be exported with the page.
            context.AddPicture(picture);
            out += " BACKGROUND=\"" + attr(GetObjectFileName(picture, context.variant)) + "\"";
        }
        if (record.FixedBackground() == 1)
            out += " bgproperties=\"fixed\"";
        out += " TEXT=#" + rgb(record.TextColour()) + " LINK=#" + rgb(record.LinkColour()) + " VLINK=#"
               + rgb(record.FollowedLinkColour()) + " BGCOLOR=#" + rgb(record.BackgroundColour()) + " >\r\n";
        // Links without a target of their own open in the whole window, so a page shown inside a
        // frame doesn't load its links there.
        out += "<BASE TARGET=\"_top\">\r\n";
    }
    if (mode == kBodyTagOnly)
        return;
    // Header, footer and inlined pages arrive here without having passed through WritePage, so
    // their text is upgraded here as well, before it is read.
    if (page->Record().Page().TextVersion() < 2)
        page->UpgradeText();
    const std::string markup = ObjectContentText(*page);
    HtmlBodyWriter writer(*this, context, *page, out);
    writer.WriteText(markup);
}

// Writes a small page that sends the browser on to the real one, and returns its path, or an empty
// string when none is due. It is skipped when both names are equal apart from case: where file
// names ignore case it would overwrite the page just exported with one that only loads itself.
std::string TXBKtoHtml::WriteRedirectPage(TXBKoggetto* page, const std::string& folder)
{
    TXBKset* set = LinkedXBKset();
    if (!page || !set)
        return {};
    const XBKheader header = headerOf(*set);
    std::string name = PageAltFileName(*page);
    // A name from PageAltFileName comes first. Without one only the cover page gets a redirect,
    // and only if the document header asks for it: prefix "abc" gives "abc_index" plus the page
    // extension.
    if (name.empty() && page->Index() == header.coverPage && header.coverExportedAsIndex != 0)
        name = LowerPrefix() + "_" + std::string(kCoverIndexName) + std::string(PageExtension());
    if (name.empty())
        return {};
    const std::string pageFile = attr(GetObjectFileName(page, kNamePage));
    // The cover's own name may be this very name: then the page is there already.
    if (toLower1252(GetObjectFileName(page, kNamePage)) == toLower1252(name))
        return {};
    const auto record = std::as_const(*page).Record().Page();
    std::string html = "<HTML><HEAD>\r\n";
    html += kCharsetMeta;
    const std::string title = StripBracePrefix(page->GetName());
    if (!title.empty())
        html += "<TITLE>" + attr(title) + "\r\n</TITLE>\r\n";
    html += "<!-- pagQuil=\"" + std::to_string(page->Index()) + ";" + HtmlCommentText(DocumentPathForMarker())
            + "\" -->\r\n";
    html += "<META HTTP-EQUIV=\"refresh\" CONTENT=\"0;URL=" + pageFile + "\">\r\n</HEAD>\r\n<BODY";
    if (TXBKoggetto* picture = page->GetImageObject())
        html += " BACKGROUND=\"" + attr(GetObjectFileName(picture, kNameObjectCopy)) + "\"";
    html += " TEXT=#" + rgb(record.TextColour()) + " LINK=#" + rgb(record.LinkColour()) + " VLINK=#"
            + rgb(record.FollowedLinkColour()) + " BGCOLOR=#" + rgb(record.BackgroundColour()) + ">\r\n";
    html += "<p><p><p><p><center><A HREF=\"" + pageFile + "\">Caricamento in corso...</A></center>\r\n</BODY></HTML>\r\n";
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += cp1252ToUtf8(name);
    writeFile(path, html);
    // m_written holds names relative to the export folder, so a redirect written to some other
    // folder is left out.
    if (toLower1252(path) == toLower1252(ExportFilePath(name)))
        m_written.push_back(name);
    return path;
}

std::string TXBKtoHtml::DocumentPathForMarker() const
{
    const TXBKset* set = LinkedXBKset();
    if (!set || set->XBKFileName().empty())
        return {};
    std::error_code error;
    // The path is taken relative to the export folder: a document /a/doc exported to /a/out gives
    // "../doc". Without an export folder, or when no relative path exists, as between two drives,
    // the bare file name is used.
    std::filesystem::path relative = ExportPath().empty()
                                         ? set->XBKFileName().filename()
                                         : std::filesystem::relative(set->XBKFileName(), ExportPath(), error);
    if (error || relative.empty())
        relative = set->XBKFileName().filename();
    return utf8ToCp1252(relative.generic_string());
}

} // namespace kq
