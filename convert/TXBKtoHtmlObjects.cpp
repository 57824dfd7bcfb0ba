// The HTML of the objects a page text names: link starts, tables, short
// objects, placed pictures, form elements, form starts and multimedia.

#include "convert/HtmlFontTags.h"
#include "convert/TXBKtoHtmlBody.h"
#include "convert/TXBKtoHtmlFields.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TableCellBackgrounds.h"
#include "model/u3UtilsColors.h"
#include "model/u3UtilsConst.h"
#include "model/u3UtilsNumbers.h"
#include "model/u3UtilsText.h"
#include "model/uMsgDirBoxes.h"
#include "model/ZoneRecords.h"
#include "platform/CaseFold.h"

#include <algorithm>

namespace kq {

namespace hf = html_fields;

namespace {

std::string objectAttr(std::string_view text) { return HtmlAttributeText(text); }

std::string objectHex6(std::int32_t index) { return IntToHexLower(std::uint32_t(index), 6); }

std::string str(long value) { return std::to_string(value); }

std::int16_t recI16(const TXBKoggetto& o, std::size_t at) { return o.Record().view().i16(at); }
std::uint8_t recU8(const TXBKoggetto& o, std::size_t at) { return o.Record().view().u8(at); }

// No content and a failed read both come back as an empty vector, so callers only have to check
// the size. A damaged object then loses its details without stopping the page.
std::vector<std::uint8_t> contentOrEmpty(const TXBKoggetto& object)
{
    if (!object.HasMainContent())
        return {};
    try {
        return object.ReadMainContent();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

std::string HtmlBodyWriter::FileName(const TXBKoggetto* object, int variant) const
{
    return m_conv.GetObjectFileName(object, variant);
}

// Null and free objects write nothing at all. Every other kind first gets the pending font change
// written, except a table, because WriteTable closes the inline tags and starts a fresh state of
// its own.
void HtmlBodyWriter::ObjectTag(std::int32_t, TXBKoggetto* object)
{
    if (!object || object->IsFree())
        return;
    if (object->Kind() != tabellaHtml)
        FlushFontChange();
    switch (object->Kind()) {
    case testoHtml:
    case internetLink:
    case zipLink:
    case genLink:
    case programma:
    case speclink: WriteLinkStart(*object); break;
    case immagine:
    // These two kinds add nothing to the page and only raise the message box; pictures placed in a
    // text arrive as immagineNew.
    case mappaClic:
        m_conv.Messages().show(MessageRequest {"Errore!", "bug: ogg immagine non deve + esser presente qui",
                                               MessageIcon::Error, MessageButtons::Ok});
        break;
    case tabellaHtml: WriteTable(*object); break;
    case shortObj: EnsureLinkOpen(); WriteShortObject(*object); break;
    case immagineNew: WritePlacedImage(*object); break;
    case inputStat:
        // The kind inputStat covers two unrelated outputs: state 18 is an IFRAME, and the other
        // states go to the form field writer. Both read the same StaticField layout.
        if (object->State() == 18)
            WriteFloatingFrame(*object);
        else
            WriteFormField(*object);
        break;
    case bottoneCGI: WriteButton(*object); break;
    case inizioForm: WriteFormStart(*object); break;
    case multiMedia: EnsureLinkOpen(); WriteMultimedia(*object); break;
    default: break;
    }
}

// HTML links cannot nest, so an open A is closed first. The link is then remembered in m_link by
// address, which lets later code close the A for a moment and open it again with the same target.
void HtmlBodyWriter::WriteLinkStart(TXBKoggetto& link)
{
    m_tags.Close("A");
    // These two kinds pass themselves to the context, while programma passes its image object
    // instead.
    if (link.Kind() == genLink || link.Kind() == zipLink)
        m_context.AddPicture(&link);
    else if (link.Kind() == programma)
        m_context.AddPicture(link.GetImageObject());
    m_link = &link;
    // LinkStart leaves off the closing bracket, so a caller can add attributes first;
    // WritePlacedImage puts its mouse events there.
    m_tags.Open("A", LinkStart(link) + ">");
}

// --- tables

void HtmlBodyWriter::WriteTable(TXBKoggetto& table)
{
    m_emptyCell = false;
    m_blankRun = false;
    m_listCounter = 1;
    // The order matters here: inline tags are closed while the outer state is still current, then
    // that state is pushed and a clean one is used for the cells. WriteNextCell pops it again when
    // the table ends.
    m_tags.CloseInline();
    m_states.Current()->FontOpen = false;
    m_states.Push();
    m_states.Current()->Reset();
    // The second value is the number of the next cell. Keeping the pairs on a stack lets a table
    // stand inside a cell of another one.
    m_tables.emplace_back(&table, 0);
    const auto t = std::as_const(table).Record().Table();
    // A nonzero width mode picks the percentage, as in 80%; otherwise the plain number is written.
    const std::string width = t.WidthMode() != 0 ? str(t.WidthPercent()) + "%" : str(t.FixedWidth());
    std::string tag = "<TABLE WIDTH=\"" + width + "\" BORDER=\"" + str(t.BorderWidth()) + "\" CELLPADDING=\""
                      + str(t.CellMargin()) + "\" CELLSPACING=\"" + str(t.CellSpacing()) + "\""
                      + CellBackground(t.Background());
    tag += " " + ExpandHtmlMarkers(table) + ">\r\n";
    m_tags.Open("TABLE", tag);
    // Only the first cell is opened here. A table of 2 by 2 needs four more calls of
    // WriteNextCell: three to open the other cells and one to close the table.
    WriteNextCell();
    m_paragraphOpen = false;
}

// Moves the innermost open table on by one cell. The running number n gives the place: with 3
// columns, n = 4 is row 1, column 1, while n = 3 has column 0 and so ends one row and starts the
// next. Once n reaches columns times rows, the table is closed. Without an open table no output is
// written.
void HtmlBodyWriter::WriteNextCell()
{
    m_blankRun = false;
    if (m_tables.empty())
        return;
    TXBKoggetto& table = *m_tables.back().first;
    const int n = m_tables.back().second++;
    const auto t = std::as_const(table).Record().Table();
    // Both the division and the remainder below use this count, so it must be at least 1. The
    // upper bound keeps the column index below kMaxColumns.
    const int columns = std::clamp<int>(t.Columns(), 1, TableLayout::kMaxColumns);
    const int rows = t.Rows();
    // A cell that received nothing gets a non-breaking space, since browsers may leave out the
    // border and background of an empty cell. Tags opened within the cell are closed before the
    // cell itself.
    auto closeCell = [&] {
        if (m_emptyCell)
            m_out += "&nbsp;";
        m_tags.CloseInside("TD");
        m_tags.Close("TD");
    };
    if (n < columns * rows) {
        const int row = n / columns;
        const int column = n % columns;
        if (column != 0) {
            closeCell();
            m_out += "\r\n";
        } else {
            if (n > 0) {
                closeCell();
                m_tags.Close("TR");
                m_out += "\r\n";
            }
            m_tags.Open("TR", "<TR>\r\n");
        }
        // Text settings made in one cell must not carry over into the next.
        m_states.Current()->Reset();
        m_emptyCell = true;
        std::string tag = "<TD";
        // Kind 0 is a percentage and kind 1 a plain number; with other values the cell has no
        // WIDTH and the browser decides.
        const std::uint8_t kind = t.ColumnKind(std::size_t(column));
        if (kind == 0)
            tag += " WIDTH=" + str(t.ColumnWidth(std::size_t(column))) + "%";
        else if (kind == 1)
            tag += " WIDTH=" + str(t.ColumnWidth(std::size_t(column)));
        tag += " VALIGN=" + std::string(HtmlVAlignWords[std::min<std::size_t>(table.GetVAlign(), 2)]);
        // The table's content holds one four-byte background word for each cell, row by row. With
        // 3 columns, row 1, column 2 starts at (1 * 3 + 2) * 4 = 20. If the content is too short
        // or could not be read, the cell simply has no background of its own.
        if (t.ContentFlag() != 0) {
            const std::vector<std::uint8_t> colours = contentOrEmpty(table);
            const std::size_t at = std::size_t(row * columns + column) * 4;
            if (at + 4 <= colours.size()) {
                // The low byte comes first. Each byte is widened to unsigned before shifting,
                // because a high byte moved up by 24 bits would not fit a signed int.
                const std::int32_t word = std::int32_t(std::uint32_t(colours[at]) | std::uint32_t(colours[at + 1]) << 8
                                                       | std::uint32_t(colours[at + 2]) << 16
                                                       | std::uint32_t(colours[at + 3]) << 24);
                tag += " " + CellBackground(word);
            }
        }
        m_tags.Open("TD", tag + ">\r\n");
    } else {
        if (m_emptyCell)
            m_out += "&nbsp;";
        m_out += "\r\n";
        m_tags.CloseInside("TD");
        m_tags.Close("TABLE");
        // The finished table counts as content of the cell around it, so that cell must not get a
        // non-breaking space when it is closed.
        m_emptyCell = false;
        // The state from before the table comes back first; then the list item and paragraph still
        // open around the table are ended.
        m_states.Pop();
        m_tags.CloseInline();
        m_tags.Close("LI");
        if (m_tags.IsOpen("DIV")) {
            m_tags.Close("DIV");
            m_out += "\r\n";
        }
        // From here on the enclosing table, if there is one, is the innermost again, and the next
        // call continues with its next cell.
        m_tables.pop_back();
    }
    m_paragraphOpen = false;
}

// Turns a background word into an attribute with its leading space, or into an empty string when
// the word is neither a colour nor a picture. For a picture the low 24 bits are its index, so low
// bits of 0x00012C name picture 300. The picture is also added to the context; one that is absent
// or free gives no attribute.
std::string HtmlBodyWriter::CellBackground(std::int32_t colourWord)
{
    if (IsColourWord(colourWord))
        return " BGCOLOR=#" + ColorToHexRGB(CellColourWord(colourWord));
    if (IsPictureWord(colourWord)) {
        TXBKset* set = m_conv.LinkedXBKset();
        TXBKoggetto* picture = set ? set->GetObject(immagine, colourWord & 0xFFFFFF) : nullptr;
        if (!picture || picture->IsFree())
            return {};
        m_context.AddPicture(picture);
        return " background=\"" + objectAttr(FileName(picture)) + "\"";
    }
    return {};
}

// --- short objects

void HtmlBodyWriter::WriteShortObject(TXBKoggetto& object)
{
    // The state selects the output, and the meaning of Value depends on it: a switch for comments,
    // an object reference for window scripts and a number for anchors.
    const auto s = std::as_const(object).Record().ShortObject();
    switch (object.State()) {
    case hf::kShortComment:
        if (s.Value() != 0)
            m_out += "<!-- " + HtmlCommentText(TXBKtoHtml::ObjectContentText(object)) + " -->";
        break;
    case hf::kShortRawHtml: m_out += ExpandHtmlMarkers(object); break;
    case hf::kShortLaunchWindow: {
        // Only a special link can drive a window script. If the reference leads nowhere or to
        // another kind, nothing is written.
        const TXBKoggetto* link = object.ResolveFromHere(s.Value());
        if (!link || link->Kind() != speclink)
            break;
        const auto l = link->Record().SpecialLink();
        const std::string name = l.WindowName();
        if (link->State() == hf::kActionShowPage) {
            const std::vector<std::uint8_t> record = contentOrEmpty(*link);
            // The link's content is passed on only for a named window or a popup; the other target
            // modes get a null pointer.
            const bool withRecord = l.TargetMode() == hf::kShowNamedWindow || l.TargetMode() == hf::kShowPopup;
            m_out += SpecialLinkScript(kScriptBlockForm, l.Scope() == 1, name, withRecord ? &record : nullptr, -1,
                                       m_page.Index(), SpecialLinkTarget(*link));
        } else if (link->State() == hf::kActionCloseWindow) {
            m_out += CloseWindowScript(false, name);
        }
        break;
    }
    case hf::kShortAnchor:
        // The named anchor is itself an A element, so the current link is closed around it and
        // then opened again for the text that follows. A value of 12 gives the name an12.
        m_tags.Close("A");
        m_out += "<A NAME=\"an" + str(s.Value()) + "\"></A>";
        if (m_link)
            m_tags.Open("A", LinkStart(*m_link) + ">");
        break;
    default: break;
    }
}

// --- placed pictures

void HtmlBodyWriter::WritePlacedImage(TXBKoggetto& image)
{
    m_emptyCell = false;
    TXBKset* set = m_conv.LinkedXBKset();
    const auto p = std::as_const(image).Record().PlacedPicture();
    // A negative index, a set that is not there and a free picture all become null, so the code
    // below only has to test the pointer.
    auto pictureAt = [&](std::int32_t index) -> TXBKoggetto* {
        TXBKoggetto* o = set && index >= 0 ? set->GetObject(immagine, index) : nullptr;
        return o && !o->IsFree() ? o : nullptr;
    };
    TXBKoggetto* picture = image.GetImageObject();
    TXBKoggetto* lowRes = pictureAt(p.SecondPicture());
    TXBKoggetto* rollover = pictureAt(p.AltPicture());
    m_context.AddPicture(picture);
    m_context.AddPicture(lowRes);
    m_context.AddPicture(rollover);
    // These digits tie the pieces together: the map name and USEMAP, and the image name and the
    // script calls. They must be built the same way in all of these places or the browser will not
    // match them.
    const std::string digits = objectHex6(image.Index());

    // Counts a zone as present by its link number alone, even if the link cannot be resolved
    // later. MAP and USEMAP both depend on this flag, so USEMAP has a map to point to even when
    // that map ends up without areas.
    bool anyZone = false;
    for (std::size_t i = 0; i < p.ZoneLinkCount; ++i)
        anyZone = anyZone || p.ZoneLink(i) >= 0;
    if (anyZone) {
        m_out += "<MAP NAME=ma" + digits + " >\r\n";
        for (std::size_t i = 0; i < p.ZoneLinkCount; ++i) {
            if (p.ZoneLink(i) < 0)
                continue;
            const TXBKoggetto* link = m_resolver.Resolve(p.ZoneLink(i));
            if (!link || link->IsFree())
                continue;
            // Zone i belongs to link i. The record stores position and size, but COORDS wants two
            // corners: left 10, top 20, width 30 and height 40 become 10,20,40,60.
            const ZoneRecord zone = ReadZoneSlot(image.Record(), i);
            const int x = zone.left;
            const int y = zone.top;
            const int w = zone.width;
            const int h = zone.height;
            m_out += "<AREA COORDS=" + str(x) + "," + str(y) + "," + str(x + w) + "," + str(y + h) + " "
                     + LinkHref(*link);
            const std::string name = objectAttr(ScriptSafeText(link->GetName()));
            if (m_conv.ExpAlt && !name.empty())
                m_out += " ALT=\"" + name + "\"";
            m_out += " TITLE=\"" + name + "\">\r\n";
        }
        m_out += "</MAP>\r\n";
    }

    // The mouse events need an A element to sit on. Without a current link, one leading to this
    // page is made just for the picture and closed after it. With a current link, that link is
    // reopened with the events and stays open after the picture.
    const bool openedForRollover = rollover && !m_link;
    if (rollover) {
        m_context.scriptNeeds |= kScriptBrowserTest | kScriptRollover;
        m_context.rollovers.push_back(rollover);
        // Moving over the picture shows the rollover file and moving out puts back the placed
        // picture's own file. The string ends with the bracket that closes the A tag, so nothing
        // can be added after it.
        const std::string events = " onMouseOver=\"QuilF_over('i" + digits + "','" + objectAttr(FileName(rollover))
                                   + "');\" onMouseOut=\"QuilF_over('i" + digits + "','" + objectAttr(FileName(&image))
                                   + "');\" >";
        m_tags.Close("A");
        if (m_link)
            m_tags.Open("A", LinkStart(*m_link) + events);
        else
            m_tags.Open("A", "<A " + LinkHref(m_page) + events);
    } else {
        EnsureLinkOpen();
    }

    std::string img = "<IMG SRC=\"" + objectAttr(FileName(&image)) + "\" BORDER=0 ALIGN="
                      + std::string(HtmlImageAlignWords[std::min<std::size_t>(p.VAlign(), 5)]);
    const std::string alt = ScriptSafeText(p.Name());
    if (!alt.empty())
        img += " ALT=\"" + objectAttr(alt) + "\"";
    // The rollover script receives this name as its first argument, so it is needed only when
    // there is a rollover.
    if (rollover)
        img += " NAME=i" + digits;
    if (anyZone)
        img += " USEMAP=#ma" + digits;
    if (lowRes)
        img += " LOWSRC=\"" + objectAttr(FileName(lowRes)) + "\"";
    img += " WIDTH=" + str(p.Width()) + " HEIGHT=" + str(p.Height()) + " " + ExpandHtmlMarkers(image) + " >";
    m_out += img;
    if (openedForRollover)
        m_tags.Close("A");
}

// --- form elements

void HtmlBodyWriter::WriteFormField(TXBKoggetto& field)
{
    m_emptyCell = false;
    EnsureLinkOpen();
    // Name and value are escaped once here for use in attributes. The state decides which element
    // is written, and an unknown state writes none.
    const auto f = std::as_const(field).Record().StaticField();
    const std::string name = objectAttr(f.Name());
    const std::string value = objectAttr(f.Value());
    const std::string extra = ExpandHtmlMarkers(field);
    switch (field.State()) {
    // State 1 writes no TYPE, which HTML treats as a plain text field; 2 is a password field and 3
    // a file field.
    case 1:
    case 2:
    case 3: {
        std::string tag = "<INPUT";
        if (field.State() == 2)
            tag += " TYPE=\"password\"";
        else if (field.State() == 3)
            tag += " TYPE=\"file\"";
        tag += " NAME=\"" + name + "\"";
        if (recU8(field, hf::kFieldShowValueAt) != 0)
            tag += " VALUE=\"" + value + "\"";
        tag += " SIZE=\"" + str(recU8(field, hf::kFieldSizeAt)) + "\" " + extra + ">\r\n";
        m_out += tag;
        break;
    }
    case 4:
        m_out += "<TEXTAREA NAME=\"" + name + "\" ROWS=\"" + str(recU8(field, hf::kFieldRowsAt)) + "\" COLS=\""
                 + str(recU8(field, hf::kFieldColumnsAt)) + "\" " + extra + ">\r\n";
        // The text of a TEXTAREA comes from the object's content rather than from the Value field,
        // and is escaped as page text, not as an attribute.
        if (recU8(field, hf::kFieldShowValueAt) != 0)
            m_out += HtmlContentText(TXBKtoHtml::ObjectContentText(field));
        m_out += "\r\n</TEXTAREA>";
        break;
    case 5:
    case 6:
    case 7: {
        // The order follows the states: 5 hidden, 6 radio, 7 checkbox. Reordering the array would
        // change the type of existing fields.
        static constexpr std::string_view types[] = {"hidden", "radio", "checkbox"};
        std::string tag = "<INPUT TYPE=\"" + std::string(types[field.State() - 5]) + "\" NAME=\"" + name
                          + "\" VALUE=\"" + value + "\" ";
        if (field.State() != 5 && recU8(field, hf::kFieldCheckedAt) != 0)
            tag += "CHECKED ";
        m_out += tag + " " + extra + ">\r\n";
        break;
    }
    case 8:
    case 9: {
        std::string tag = "<SELECT NAME=\"" + name + "\" ";
        // Only state 8 has a SIZE and may allow several choices. State 9 has neither, so browsers
        // show it as a drop-down list.
        if (field.State() == 8) {
            tag += " SIZE=\"" + str(recU8(field, hf::kFieldSizeAt)) + "\"";
            if (recU8(field, hf::kFieldMultipleAt) != 0)
                tag += " MULTIPLE";
        }
        m_out += tag + " " + extra + " >";
        // The items: lines in threes (shown text, value, selected mark).
        const std::string items = TXBKtoHtml::ObjectContentText(field);
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < items.size()) {
            std::size_t end = items.find('\n', start);
            const bool complete = end != std::string::npos;
            if (!complete)
                end = items.size();
            std::string line = items.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // An empty line inside the text is kept because it holds a place in its group of
            // three, for example a blank mark for an unselected item. Only an empty rest after the
            // last line break is dropped.
            if (complete || !line.empty())
                lines.push_back(std::move(line));
            start = end + 1;
        }
        // An incomplete group at the end is ignored: seven lines give two options. Adding 2 to i,
        // rather than taking 2 from the unsigned size, keeps the test right for fewer than two
        // lines.
        for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
            // Only the first character of the mark counts, and an empty line means not selected.
            const char mark = lines[i + 2].empty() ? '\0' : lines[i + 2][0];
            const bool selected = mark == 'X' || mark == 'Y' || mark == 'x' || mark == 'y';
            m_out += "<OPTION VALUE=\"" + objectAttr(lines[i + 1]) + "\"" + (selected ? " SELECTED" : "") + " >"
                     + HtmlContentText(lines[i]) + "\r\n";
        }
        m_out += "</SELECT>";
        break;
    }
    default: break;
    }
}

void HtmlBodyWriter::WriteFloatingFrame(TXBKoggetto& frame)
{
    m_emptyCell = false;
    const auto f = std::as_const(frame).Record().StaticField();
    std::string tag = "<IFRAME ";
    const int marginWidth = recU8(frame, hf::kFrameMarginWidthAt);
    const int marginHeight = recU8(frame, hf::kFrameMarginHeightAt);
    // If either margin is set, both are written; only when both are zero is the frame border
    // turned off instead.
    if (marginWidth != 0 || marginHeight != 0)
        tag += " MARGINHEIGHT=\"" + str(marginHeight) + "\" MARGINWIDTH=\"" + str(marginWidth) + "\"";
    else
        tag += " FRAMEBORDER=\"no\" ";
    if (!f.Name().empty())
        tag += " NAME=\"" + objectAttr(f.Name()) + "\"";
    // A single flag sets the unit for both height and width, so they cannot be mixed.
    const std::string unit(PercentSuffixes[recU8(frame, hf::kFramePercentAt) != 0 ? 1 : 0]);
    tag += " HEIGHT=\"" + str(recI16(frame, hf::kFrameHeightAt)) + unit + "\" WIDTH=\""
           + str(recI16(frame, hf::kFrameWidthAt)) + unit + "\"";
    // The frame shows a text page only. If the reference leads to something else or to a free
    // object, SRC stays empty.
    TXBKoggetto* page = frame.ResolveFromHere(f.FramePage());
    std::string source;
    if (page && page->Kind() == testoHtml && !page->IsFree()) {
        // A whole page is linked under its normal file name. Otherwise the frame variant of the
        // name is used, and the page is registered with the context as a frame page.
        if (recU8(frame, hf::kFrameWholePageAt) == 1) {
            source = FileName(page, kNamePage);
        } else {
            source = FileName(page, kNameFramePage);
            m_context.AddFramePage(page);
        }
    }
    tag += " SRC=\"" + objectAttr(source) + "\" TARGET="
           + std::string(HtmlTargetNames[std::min<std::size_t>(recU8(frame, hf::kFrameTargetAt), 3)]);
    // The mask drops the top byte of the stored word, leaving the 24 bits of the colour.
    tag += " BORDERCOLOR=#"
           + ColorToHexRGB(std::uint32_t(frame.Record().view().i32(hf::kFrameBorderColourAt)) & 0xFFFFFF);
    tag += " SCROLLING=" + std::string(NoYesWords[recU8(frame, hf::kFrameScrollingAt) == 1 ? 1 : 0]);
    if (recU8(frame, hf::kFrameNoExtraHtmlAt) != 1)
        tag += " " + ExpandHtmlMarkers(frame);
    m_out += tag + ">\r\n</IFRAME>\r\n";
}

void HtmlBodyWriter::WriteButton(TXBKoggetto& button)
{
    m_emptyCell = false;
    const auto b = std::as_const(button).Record().Button();
    TXBKset* set = m_conv.LinkedXBKset();
    TXBKoggetto* picture = set && b.Picture() >= 0 ? set->GetObject(immagine, b.Picture()) : nullptr;
    if (picture && picture->IsFree())
        picture = nullptr;
    // A state beyond the table of type names falls back to type 0, which keeps the lookup below in
    // range.
    const std::uint8_t type = button.State() < HtmlInputTypeNames.size() ? button.State() : 0;
    // An HTML reset input cannot show a picture, so this case becomes a linked picture whose
    // script resets the form. WriteFormStart raises the counter for each form, while
    // document.forms counts from zero: with the counter at 2, forms[1] is reset. The caption, name
    // and link of the button are not used.
    if (type == 3 && picture) {
        m_context.AddPicture(picture);
        m_out += "<A HREF=\"#\" onclick=\"document.forms[" + str(m_formCounter - 1) + "].reset()\"><IMG SRC=\""
                 + objectAttr(FileName(picture)) + "\" BORDER=0 WIDTH=" + str(b.Width()) + " HEIGHT=" + str(b.Height())
                 + " ></A>\r\n";
        return;
    }
    EnsureLinkOpen();
    const TXBKoggetto* link = b.Link() != -1 ? m_resolver.Resolve(b.Link()) : nullptr;
    if (link && link->IsFree())
        link = nullptr;
    std::string tag = "<INPUT TYPE=\"" + std::string(HtmlInputTypeNames[type]) + "\"";
    // A button with a link gets no NAME; its click handler is added at the end of the tag instead.
    if (!link && !b.Name().empty())
        tag += " NAME=\"" + objectAttr(b.Name()) + "\" ";
    // Type 2 writes its size even without a picture, while type 1 does so only with one.
    if (type == 2 || (type == 1 && picture)) {
        if (picture) {
            m_context.AddPicture(picture);
            tag += " SRC=\"" + objectAttr(FileName(picture)) + "\" BORDER=0";
        }
        tag += " WIDTH=\"" + str(b.Width()) + "\" HEIGHT=\"" + str(b.Height()) + "\"";
    }
    tag += " VALUE=\"" + objectAttr(b.Caption()) + "\"  " + ExpandHtmlMarkers(button);
    if (link)
        tag += LinkOnClick(*link);
    m_out += tag + ">\r\n";
}

void HtmlBodyWriter::WriteFormStart(TXBKoggetto& form)
{
    // Must come before any button of this form, since a picture reset button works out its form
    // number from this counter.
    ++m_formCounter;
    const auto view = std::as_const(form).Record().view();
    const std::string action = std::as_const(form).Record().FormStart().Name();
    const std::uint8_t method = view.u8(hf::kFormMethodAt);
    std::string start = "<FORM ";
    // The method number is also the index into the table of method names. A number that is neither
    // 1, 2 nor the mail method gives a FORM without METHOD and ACTION.
    if (method == 1 || method == 2) {
        start += "TARGET=\"_top\" METHOD=\"" + std::string(HtmlFormMethodNames[method]) + "\" ACTION=\""
                 + objectAttr(action) + "\" ";
        const std::string encoding = view.shortString(hf::kFormEncodingAt, hf::kFormEncodingMax);
        if (view.u8(hf::kFormEncodingSetAt) == 1 && !encoding.empty())
            start += " ENCTYPE=\"" + objectAttr(encoding) + "\" ";
    } else if (method == hf::kFormMethodMail) {
        std::string address = action;
        // The prefix is added again below, so a stored one of 7 characters is removed first. An
        // address saved with or without it gives the same ACTION.
        if (address.rfind("mailto:", 0) == 0)
            address.erase(0, 7);
        start += "METHOD=\"POST\" ACTION=\"mailto:" + objectAttr(address) + "\" ENCTYPE=\"text/plain\" ";
    }
    start += " " + ExpandHtmlMarkers(form) + ">\r\n";

    // The form encloses the paragraph it stands in; a form still open
    // before that paragraph ends there.
    const std::ptrdiff_t divAt = m_tags.OffsetOf("DIV");
    // With no paragraph open, the form can simply start at the current end of the output.
    if (divAt < 0) {
        m_tags.Close("FORM");
        m_tags.Open("FORM", start);
        return;
    }
    // The end tag has to go before the paragraph, which is already in the output. Closing FORM the
    // normal way would put it at the end, so it is taken off the open tags and its text is
    // inserted by hand.
    const std::string close = m_tags.Forget("FORM") ? "</FORM>" : "";
    m_tags.InsertAt(std::size_t(divAt), close + start);
    // The recorded offset is where the new FORM tag starts, after any inserted end tag. With the
    // paragraph at 500 and a form closed there, it is 500 + 7 = 507.
    m_tags.OpenAt("FORM", start, std::size_t(divAt) + close.size());
}

// --- multimedia

void HtmlBodyWriter::WriteMultimedia(TXBKoggetto& media)
{
    const auto m = std::as_const(media).Record().Multimedia();
    TXBKoggetto* file = media.GetImageObject();
    // A custom object is the prototype expanded further down, not a media file, so it is not added
    // to the context.
    if (file && file->Kind() != custom)
        m_context.AddPicture(file);
    const std::string unit(PercentSuffixes[m.SizeInPercent() != 0 ? 1 : 0]);
    const std::uint8_t state = media.State();
    if (state == 1 || state == 2) {
        std::string tag = "<EMBED SRC=\"" + objectAttr(FileName(file)) + "\"";
        // Here a negative play count loops without end and other values are written as they are.
        // In states 3 and 4 only -1 loops, and every other count gives false.
        if (m.PlayerMode() != 0)
            tag += " AUTOSTART=true HIDDEN=true LOOP=" + (m.PlayCount() < 0 ? std::string("true") : str(m.PlayCount()));
        else
            tag += " CONTROLS=\"SMALLCONSOLE\" height=\"15\"";
        m_out += tag + ">\r\n";
    } else if (state == 3 || state == 4) {
        m_emptyCell = false;
        std::string tag = "<EMBED SRC=\"" + objectAttr(FileName(file)) + "\" WIDTH=\"" + str(m.Width()) + unit
                          + "\" HEIGHT=\"" + str(m.Height()) + unit + "\"";
        if (m.PlayerMode() != 0)
            tag += " CONTROLLER=false AUTOSTART=true LOOP=" + std::string(m.PlayCount() == -1 ? "true" : "false");
        else
            tag += " CONTROLS=true ";
        const std::string name = file ? file->GetName() : std::string();
        // Compares the last four characters without regard to case. The length test comes first
        // because the subtraction would wrap round on a shorter name.
        if (name.size() >= 4 && toLower1252(name.substr(name.size() - 4)) == ".mov")
            tag += " URL=\"https://support.apple.com/downloads/quicktime\"";
        m_out += tag + " >";
    } else if (state == hf::kMediaRawHtml) {
        m_emptyCell = false;
        m_out += ExpandHtmlMarkers(media);
    } else if (state == hf::kMediaPrototype) {
        if (file && file->Kind() == custom)
            m_out += ExpandPrototype(media, *file);
    }
    // States 1 to 4 have left an EMBED open. The alternative picture, if there is a usable one,
    // goes inside it with the same size and unit as the media, and the end tag follows in either
    // case.
    if (state >= 1 && state <= 4) {
        TXBKset* set = m_conv.LinkedXBKset();
        TXBKoggetto* picture = set && m.AltPicture() >= 0 ? set->GetObject(immagine, m.AltPicture()) : nullptr;
        if (picture && !picture->IsFree()) {
            m_context.AddPicture(picture);
            const auto pf = std::as_const(*picture).Record().Picture();
            m_out += "<IMG BORDER=0 ALIGN=" + std::string(HtmlImageAlignWords[std::min<std::size_t>(pf.PlacedVAlign(), 5)])
                     + " ALT=\"" + objectAttr(ScriptSafeText(picture->GetName())) + "\" SRC=\"" + objectAttr(FileName(picture))
                     + "\" HEIGHT=\"" + str(m.Height()) + unit + "\" WIDTH=\"" + str(m.Width()) + unit + "\" >";
        }
        m_out += "</EMBED>\r\n";
    }
}

} // namespace kq
