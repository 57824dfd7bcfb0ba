// The text verbs of a box's character attributes: deleting, splitting,
// joining, typing, replacing, inserting objects and indexes. Each records
// one undo step and holds the box's update lock while it works.
#include "editor/TXBKTextAttributes.h"

#include "editor/Markup.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TboBackup.h"
#include "editor/qt/TcancelBackup.h"
#include "editor/qt/TextEditing.h"
#include "model/ObjectRecord.h"
#include "model/ObjectStates.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsConst.h"
#include "model/uConvert.h"
#include "platform/Edition.h"

#include <algorithm>
#include <charconv>

namespace kq {

namespace {

// The curly quotes as single bytes, as Windows-1252 has them. A typed straight quote is swapped
// for one of these byte for byte, so the text still has one record for each character.
constexpr unsigned char kOpenDouble = 0x93;
constexpr unsigned char kCloseDouble = 0x94;
constexpr unsigned char kOpenSingle = 0x91;
constexpr unsigned char kCloseSingle = 0x92;
// The window name an index link gets when InsertIndex is called with an empty one.
constexpr std::string_view kDefaultFrameName = "quil_default";
// Millimetres an index level or a list moves the text to the right.
constexpr float kIndentStepMm = 10.0f;

TXBKPos at(std::int32_t paragraph, std::int32_t character)
{
    TXBKPos p;
    p.paragraph = paragraph;
    p.character = character;
    return p;
}

// The place after the last character is a valid caret, so the text's size is a possible result: in
// "abc" 3 stays 3, 7 becomes 3 and -1 becomes 0.
std::int32_t clampChar(const TXBKparag& p, std::int32_t c)
{
    return std::clamp<std::int32_t>(c, 0, std::int32_t(p.text.size()));
}

// The frame set's typographic-quotes option.
bool autoEngQuote(TXBKbox& box)
{
    const FrameSetEvents* fs = box.GetFrameSet();
    return fs && fs->TypographicQuotes();
}

// Level and title of an index entry "level.title".
std::pair<int, std::string> splitEntry(const std::string& entry)
{
    // Only the first dot divides: "2.Tables" gives 2 and "Tables", "1.2 Setup" gives 1 and "2
    // Setup". An entry without a dot is all title, at level 0.
    const size_t dot = entry.find('.');
    if (dot == std::string::npos)
        return {0, entry};
    int level = 0;
    // The number must fill the whole part before the dot. In "3a.Notes" reading stops at the "a",
    // so the level falls back to 0, while the title is still cut to "Notes".
    const auto r = std::from_chars(entry.data(), entry.data() + dot, level);
    if (r.ec != std::errc() || r.ptr != entry.data() + dot)
        level = 0;
    return {level, entry.substr(dot + 1)};
}

} // namespace

// Deletions that follow one another form a run and share the undo step of the first. An object at
// the caret gets a step of its own and leaves no run open, so the deletion after it records a new
// step too.
void TXBKTextAttributes::DeleteSelection()
{
    if (isReaderEdition())
        return; // the reader deletes nothing, whatever key or command asks
    m_typingRun = false;
    ClearPending();
    HostUpdateLock lock(m_box);
    if (!m_box.Selection().selectionActive) {
        m_box.Messages().ShowError("SelectionMustExists");
        return;
    }
    // Asked before anything is deleted: the answer picks the caption and decides whether the run
    // goes on.
    const bool onObject = m_box.CaretOnObject();
    if (!m_deletingRun || onObject)
        TcancelBackup::Create(m_box, onObject ? "Cancella oggetto" : "Cancella selezione");
    // Set before the deletion, because deleteSelectionNoStep clears the flag again when the
    // selection spans paragraphs, and that must win.
    m_deletingRun = !onObject;
    deleteSelectionNoStep();
}

// Removes the selection and leaves the caret at its start. The caller must have recorded the undo
// step already. Inside one paragraph the characters are cut out; across paragraphs the first keeps
// its head, the last keeps its tail, those between go, and the two remainders are joined or kept
// apart.
void TXBKTextAttributes::deleteSelectionNoStep()
{
    if (isReaderEdition())
        return;
    Paragraphs& list = m_box.ParagraphList();
    TXBKPos a = SelectionStart(m_box);
    TXBKPos b = SelectionEnd(m_box);
    if (list.empty() || a.paragraph >= std::int32_t(list.size()))
        return;
    b.paragraph = std::min(b.paragraph, std::int32_t(list.size()) - 1);
    // The look at the selection's end is read while the text is still whole. The run that gives it
    // may start among the characters about to go.
    TMyFont endFont;
    std::int32_t link = -1;
    FontAt(endFont, link, FontWhere::SelEnd);
    TXBKparag& first = *list[size_t(a.paragraph)];
    a.character = clampChar(first, a.character);

    if (a.paragraph == b.paragraph) {
        const std::int32_t to = std::clamp(b.character, a.character, std::int32_t(first.text.size()));
        FreeRecords(m_box, first, a.character, to);
        // The first surviving character gets a run with the old look before the records are
        // erased, while the index "to" still points at it. With 3 to 7 selected, the record at 7
        // receives the run and then moves to 3.
        EnsureRun(first, to, endFont);
        first.records.erase(first.records.begin() + a.character, first.records.begin() + to);
        first.text.erase(size_t(a.character), size_t(to - a.character));
        first.spellMask.clear();
        CompactParagraph(first);
        first.MarkChanged();
        m_box.RelayoutParagraphsKeepCaret(a.paragraph, a.paragraph);
    } else {
        // A deletion across paragraphs closes the run, so the next one records its own undo step.
        m_deletingRun = false;
        TXBKparag& last = *list[size_t(b.paragraph)];
        b.character = clampChar(last, b.character);
        // The old vertical extent is taken now: the paragraphs it is read from are cut, joined or
        // erased before RelayoutRange needs it.
        const std::int32_t top = first.top;
        const std::int32_t oldEnd = last.bottom + 1;
        const auto firstSize = std::int32_t(first.text.size());
        FreeRecords(m_box, first, a.character, firstSize);
        // Erasing stops at the text's size, so the closing record, the one past the last
        // character, stays. A paragraph has one record more than it has characters.
        first.records.erase(first.records.begin() + a.character, first.records.begin() + firstSize);
        first.text.resize(size_t(a.character));
        FreeRecords(m_box, last, 0, b.character);
        EnsureRun(last, b.character, endFont);
        last.records.erase(last.records.begin(), last.records.begin() + b.character);
        last.text.erase(0, size_t(b.character));
        first.spellMask.clear();
        last.spellMask.clear();
        CompactParagraph(first);
        CompactParagraph(last);
        // What the middle paragraphs hold is released before the list drops them.
        for (std::int32_t i = a.paragraph + 1; i < b.paragraph; ++i) {
            TXBKparag& middle = *list[size_t(i)];
            FreeRecords(m_box, middle, 0, std::int32_t(middle.records.size()));
        }
        // Now the last paragraph directly follows the first: with a selection from paragraph 2 to
        // 5, 3 and 4 go and the old 5 becomes 3.
        list.erase(list.begin() + a.paragraph + 1, list.begin() + b.paragraph);
        // A table that follows untouched stays a paragraph of its own when text remains before it.
        // Joining would run that text and the table into one paragraph.
        const bool keepTable = list[size_t(a.paragraph) + 1]->IsTableParagraph() && b.character == 0 && a.character > 0;
        first.MarkChanged();
        if (keepTable) {
            m_box.RelayoutRange(a.paragraph, a.paragraph + 1, false, oldEnd, top);
        } else {
            // Both branches destroy the paragraph "first" refers to, so the reference must not be
            // used after this point. With no text left in it there is nothing to join: the last
            // paragraph takes its place and its kind.
            if (!first.text.empty()) {
                JoinParagraphs(a.paragraph);
            } else {
                list[size_t(a.paragraph) + 1]->kind = first.kind;
                list.erase(list.begin() + a.paragraph);
            }
            m_box.RelayoutRange(a.paragraph, a.paragraph, false, oldEnd, top);
        }
    }
    const TXBKPos caret = at(a.paragraph, a.character);
    m_box.SetSelection(caret, caret);
    m_box.RestoreCaret();
}

// Joins a paragraph with the one after it by writing both as one markup, the second as a
// continuation, and reading that into a new paragraph. References to the two old ones are dead
// afterwards. Only the top is carried over, so the caller must lay out again. Returns null,
// changing nothing, when there is no next paragraph.
TXBKparag* TXBKTextAttributes::JoinParagraphs(std::int32_t index)
{
    Paragraphs& list = m_box.ParagraphList();
    if (index < 0 || size_t(index) + 1 >= list.size())
        return nullptr;
    std::string markup;
    list[size_t(index)]->WriteMarkupAll(markup, TMarkupMode::mmReparse);
    list[size_t(index) + 1]->WriteMarkupAll(markup, TMarkupMode::mmContinuation);
    markup.push_back('\0');
    // Read before DeleteParagraphs destroys the paragraph they belong to.
    const std::int32_t top = list[size_t(index)]->top;
    const std::uint8_t kind = list[size_t(index)]->kind;
    // The objects live on in the joined paragraph.
    DeleteParagraphs(index, index + 1, true);
    auto joined = std::make_unique<TXBKparag>(&m_box);
    joined->kind = kind;
    MarkupStream stream(markup);
    joined->ReadMarkupFrom(stream, true);
    // Even an empty paragraph needs its closing record; splitParagraph, for one, takes
    // records.back() without asking.
    if (joined->records.empty())
        joined->records.push_back(TXBKcharRecord {});
    joined->top = top;
    TXBKparag* result = joined.get();
    list.insert(list.begin() + index, std::move(joined));
    return result;
}

// Both ends are included and are clamped to the list: in a list of 5, from 3 to 9 removes 3 and 4.
// Layout and caret are left to the caller.
void TXBKTextAttributes::DeleteParagraphs(std::int32_t from, std::int32_t to, bool keepObjects)
{
    Paragraphs& list = m_box.ParagraphList();
    from = std::max(from, 0);
    to = std::min(to, std::int32_t(list.size()) - 1);
    if (from > to)
        return;
    for (std::int32_t i = from; i <= to; ++i) {
        TXBKparag& p = *list[size_t(i)];
        // Emptying the list of pointers first means the dying paragraph no longer refers to
        // objects that another one is to show.
        if (keepObjects)
            p.objects.clear();
        else
            FreeRecords(m_box, p, 0, std::int32_t(p.records.size()));
    }
    list.erase(list.begin() + from, list.begin() + to + 1);
}

void TXBKTextAttributes::InsertParagraph()
{
    if (isReaderEdition())
        return;
    if (m_box.Selection().selectionActive)
        DeleteSelection();
    splitParagraph(true);
}

// Splits at the caret and puts the caret at the start of the new paragraph. Callers whose own undo
// step already covers the split pass false.
void TXBKTextAttributes::splitParagraph(bool recordStep)
{
    TboBackup* step = recordStep ? TboBackup::Create(m_box, "Inserimento paragrafo") : nullptr;
    EndRuns();
    ClearPending();
    HostUpdateLock lock(m_box);
    Paragraphs& list = m_box.ParagraphList();
    const TXBKPos caret = m_box.Selection().caret;
    if (caret.paragraph < 0 || size_t(caret.paragraph) >= list.size())
        return;
    const std::int32_t pi = caret.paragraph;
    TXBKparag& a = *list[size_t(pi)];
    const std::int32_t c = clampChar(a, caret.character);
    // The look of the character before the caret. The new paragraph takes it as its own, so
    // writing goes on in the same format.
    m_current = FormatAt(a, c - 1);
    const std::int32_t top = a.top;
    const std::int32_t oldEnd = a.bottom + 1;

    auto n = std::make_unique<TXBKparag>(&m_box);
    n->kind = a.kind;
    // The order matters: first the whole paragraph style, then the character format on top of it.
    n->style.Assign(a.style);
    n->style.Assign(m_current);
    n->GetDefaultMetrics();
    // Both halves need a closing record. The new paragraph copies the old one along with the tail,
    // and the erase below stops one short of the end. Splitting "abcdef" at 2 turns 7 records into
    // 3 and 5. Its font index is cleared first, so neither copy starts a run.
    a.records.back().fontIndex = -1;
    // Both tables are copied whole because the moved records refer to them by index.
    // CompactParagraph then runs over each half.
    n->fonts = a.fonts;
    n->objects = a.objects;
    n->records.assign(a.records.begin() + c, a.records.end());
    a.records.erase(a.records.begin() + c, a.records.end() - 1);
    n->text = a.text.substr(size_t(c));
    a.text.resize(size_t(c));
    a.spellMask.clear();
    CompactParagraph(a);
    CompactParagraph(*n);
    a.MarkChanged();
    list.insert(list.begin() + pi + 1, std::move(n));
    m_box.RelayoutRange(pi, pi + 1, false, oldEnd, top);
    const TXBKPos start = at(pi + 1, 0);
    m_box.SetSelection(start, start);
    m_box.RestoreCaret();
    if (step)
        step->SetRange(at(pi, c), start);
}

// False means only that the edition is the reader. True is returned even when the caret has no
// paragraph and nothing is inserted.
bool TXBKTextAttributes::InsertChar(unsigned char ch)
{
    if (isReaderEdition())
        return false; // typed keys are never inserted in the reader
    m_deletingRun = false;
    bool due = false;
    // A selection made since the last key (select all, a find) is typed
    // over, even in the middle of a typing run.
    if (!m_typingRun || m_box.Selection().selectionActive) {
        if (m_box.Selection().selectionActive)
            DeleteSelection();
        // DeleteSelection has just opened a deleting run. It must not stay open, or a deletion
        // after the typed text would join the step from before it.
        m_deletingRun = false;
        due = true;
    }
    Paragraphs& list = m_box.ParagraphList();
    TXBKPos caret = m_box.Selection().caret;
    if (caret.paragraph < 0 || size_t(caret.paragraph) >= list.size())
        return true;
    // A table paragraph takes no typed text. The split puts an empty paragraph after the table or,
    // with the caret at 0, before it; in that case the caret has to go back up. It is read again
    // because both moves change it.
    if (list[size_t(caret.paragraph)]->IsTableParagraph()) {
        const bool before = caret.character == 0;
        InsertParagraph();
        if (before)
            m_box.CaretLineUp();
        caret = m_box.Selection().caret;
    }
    // Set only now, since the deletion and the split above both end a typing run. While it stays
    // set, further characters record no step.
    m_typingRun = true;
    if (due)
        TboBackup::Create(m_box, "Inserimento caratteri");
    HostUpdateLock lock(m_box);
    TXBKparag& p = *list[size_t(caret.paragraph)];
    const std::int32_t c = clampChar(p, caret.character);
    m_current = FormatAt(p, c - 1);
    // At the start of a paragraph this is the first character itself, so text typed in front of a
    // link that opens the paragraph becomes part of that link.
    const size_t previous = c > 0 ? size_t(c - 1) : 0;
    // Typing inside a link extends it; after a link that ends the paragraph
    // the text is plain.
    const bool atEnd = size_t(c) >= p.text.size();
    const std::int32_t link = !atEnd && previous < p.records.size() ? p.records[previous].link : -1;

    std::int32_t runFont = -1;
    // Formats chosen without a selection wait for this character. Only those really chosen replace
    // the look in force, and they are used up here.
    if (Pending()) {
        const TMyFont before = m_current;
        if (m_hasColour)
            m_current.colour = m_pendingColour;
        if (m_hasSize)
            m_current.size = m_pendingSize;
        if (m_hasName)
            m_current.name = m_pendingName;
        if (m_hasStyle)
            m_current.style = BitsToFontStyles(m_pendingStyle);
        if (m_hasPosition)
            m_current.position = m_pendingPosition;
        // The text after the new character keeps its look.
        EnsureRun(p, c, before);
        TXBKFontStyle run;
        run.SetBase(p.style.Base());
        run.Assign(m_current);
        p.fonts.push_back(run);
        // The index of the run just appended. Stored in the new record, it makes the run start at
        // this character.
        runFont = std::int32_t(p.fonts.size()) - 1;
        ClearPending();
    }
    // A link is measured in the look it is shown with, while m_current keeps the plain format for
    // what follows.
    const TMyFont measured = link != -1 ? LinkLook(p.style, m_current) : m_current;

    if ((ch == '"' || ch == '\'') && autoEngQuote(m_box)) {
        const unsigned char before = c > 0 ? static_cast<unsigned char>(p.text[size_t(c - 1)]) : 0;
        // A quote opens at the start of the paragraph, after a space or after a closing quote, and
        // closes elsewhere. So the apostrophe in "don't" becomes the closing single quote.
        const bool opening = c == 0 || before == ' ' || before == kCloseSingle || before == kCloseDouble;
        if (ch == '"')
            ch = opening ? kOpenDouble : kCloseDouble;
        else
            ch = opening ? kOpenSingle : kCloseSingle;
    }

    // The preceding character counts in measuring only if both share a run; -1 stands for none.
    const int prev = runFont < 0 && c > 0 ? static_cast<unsigned char>(p.text[size_t(c - 1)]) : -1;
    TXBKcharRecord rec = MeasureTyped(m_box.Canvas(), measured, prev, ch);
    rec.fontIndex = runFont;
    rec.objectIndex = -1;
    rec.link = link;
    p.records.insert(p.records.begin() + c, rec);
    p.text.insert(p.text.begin() + c, char(ch));
    p.spellMask.clear();
    p.MarkChanged();
    m_box.RelayoutParagraphsKeepCaret(caret.paragraph, caret.paragraph);
    return true;
}

// Works inside one paragraph only, and an empty replacement changes nothing. The new text takes
// the format and link of the characters it replaces and is left selected.
void TXBKTextAttributes::ReplaceSelection(const std::string& text)
{
    HostUpdateLock lock(m_box);
    m_typingRun = false;
    ClearPending();
    if (!m_box.Selection().selectionActive)
        return;
    const TXBKPos a = SelectionStart(m_box);
    const TXBKPos b = SelectionEnd(m_box);
    // Refused before any step is recorded: a step that changes nothing
    // would only clutter the list.
    if (a.paragraph != b.paragraph) {
        m_box.Messages().ShowInfo("Funzione non disponibile per parole non comprese interamente in un paragrafo.");
        return;
    }
    Paragraphs& list = m_box.ParagraphList();
    if (a.paragraph < 0 || size_t(a.paragraph) >= list.size() || text.empty())
        return;
    TXBKparag& p = *list[size_t(a.paragraph)];
    const std::int32_t from = clampChar(p, a.character);
    const std::int32_t to = std::clamp(b.character, from, std::int32_t(p.text.size()));
    if (to <= from)
        return;
    TboBackup::Create(m_box, "Sostituzione selezione con: " + text);
    replaceRange(p, from, to, text);
    finishReplace(p, a.paragraph, {from}, text);
}

// Replaces many matches of one length under a single undo step and returns how many were replaced.
// The starts are expected in ascending order.
std::int32_t TXBKTextAttributes::ReplaceInParagraph(std::int32_t paragraph, const std::vector<std::int32_t>& starts,
                                                    std::int32_t length, const std::string& text)
{
    HostUpdateLock lock(m_box);
    m_typingRun = false;
    ClearPending();
    Paragraphs& list = m_box.ParagraphList();
    if (paragraph < 0 || size_t(paragraph) >= list.size() || text.empty() || length <= 0 || starts.empty())
        return 0;
    TXBKparag& p = *list[size_t(paragraph)];
    const auto size = std::int32_t(p.text.size());
    std::vector<std::int32_t> kept;
    // Matches that overlap a kept one or run past the end are dropped. With length 3 in 11
    // characters, starts 0, 2, 3 and 9 leave 0 and 3.
    for (std::int32_t from : starts)
        if (from >= 0 && from + length <= size && (kept.empty() || from >= kept.back() + length))
            kept.push_back(from);
    if (kept.empty())
        return 0;
    // The step records the paragraph as it was, with the first match selected.
    m_box.SetSelection(at(paragraph, kept.front()), at(paragraph, kept.front() + length));
    TboBackup::Create(m_box, "Sostituzione selezione con: " + text);
    // From the last match back: the places of the earlier ones stay good.
    for (auto i = kept.size(); i-- > 0;)
        replaceRange(p, kept[i], kept[i] + length, text);
    // Where the replacements now stand.
    const auto n = std::int32_t(text.size());
    // Each match moves by the growth of those before it: 0 and 3, with 3 characters replaced by 5,
    // end up at 0 and 5.
    for (size_t i = 0; i < kept.size(); ++i)
        kept[i] += std::int32_t(i) * (n - length);
    finishReplace(p, paragraph, kept, text);
    return std::int32_t(kept.size());
}

// Overwrites the characters in place, so those that have a counterpart keep their records and with
// them run and link. The range must not be empty. Records added here have no measures yet, so
// finishReplace must follow.
void TXBKTextAttributes::replaceRange(TXBKparag& p, std::int32_t from, std::int32_t to, const std::string& text)
{
    const std::int32_t d = to - from;
    const auto n = std::int32_t(text.size());
    if (n < d) {
        // The text after the word keeps its format: only a run that starts
        // in the characters that go is carried to it. One the word's own
        // format already gives would be written as a tag that says nothing.
        const TMyFont endFont = FormatAt(p, to);
        // With 4 to 10 replaced by 4 characters, records 8 and 9 go. A run starting there would be
        // lost to the tail; one starting at 6 survives, and one at 10 is the tail's own.
        const bool runStartsInTail = RunRecordAt(p, to) >= from + n && RunRecordAt(p, to) < to;
        FreeRecords(m_box, p, from + n, to);
        if (runStartsInTail)
            EnsureRun(p, to, endFont);
        p.records.erase(p.records.begin() + from + n, p.records.begin() + to);
    } else if (n > d) {
        TXBKcharRecord added;
        // Without this the part of a longer word that exceeds the old one would fall out of its
        // link.
        added.link = p.records[size_t(to - 1)].link;
        p.records.insert(p.records.begin() + to, size_t(n - d), added);
    }
    p.text.replace(size_t(from), size_t(d), text);
}

// The starts are the places after all replacements, in ascending order and never empty, since the
// last one is selected at the end.
void TXBKTextAttributes::finishReplace(TXBKparag& p, std::int32_t paragraph, const std::vector<std::int32_t>& starts,
                                       const std::string& text)
{
    p.spellMask.clear();
    CompactParagraph(p);

    // The changed characters are measured as reading measures them.
    std::string markup;
    p.WriteMarkupAll(markup, TMarkupMode::mmReparse);
    markup.push_back('\0');
    // A scratch paragraph reads the same markup, so its records match those of p index by index
    // and their measures can be copied over.
    TXBKparag measured(&m_box);
    MarkupStream stream(markup);
    measured.ReadMarkupFrom(stream, true);
    const auto n = std::int32_t(text.size());
    for (std::int32_t from : starts)
        for (std::int32_t i = from; i < from + n && size_t(i) < measured.records.size(); ++i) {
            p.records[size_t(i)].width = measured.records[size_t(i)].width;
            p.records[size_t(i)].height = measured.records[size_t(i)].height;
            p.records[size_t(i)].ascent = measured.records[size_t(i)].ascent;
        }
    // The objects belong to p. The scratch paragraph must let go of them before it is destroyed.
    measured.objects.clear();
    p.MarkChanged();
    m_box.RelayoutParagraphsKeepCaret(paragraph, paragraph);
    m_box.SetSelection(at(paragraph, starts.back()), at(paragraph, starts.back() + n));
}

// Places the object at the caret as one blank in the text with a record that points to it. The
// paragraph stores the object's address, so the object has to outlive its use there. False means
// the caret had no paragraph to take it.
bool TXBKTextAttributes::InsertObject(EmbeddedObject& object, bool focusWhenPlaced)
{
    EndRuns();
    ClearPending();
    if (m_box.Selection().selectionActive) {
        DeleteSelection();
        m_deletingRun = false;
    }
    Paragraphs& list = m_box.ParagraphList();
    // Looked up anew at each call, because the splits and caret moves below change the caret's
    // paragraph.
    const auto caretParagraph = [&]() -> TXBKparag* {
        const TXBKPos c = m_box.Selection().caret;
        return c.paragraph < 0 || size_t(c.paragraph) >= list.size() ? nullptr : list[size_t(c.paragraph)].get();
    };
    if (object.TableView()) {
        m_box.SetModified();
        if (!caretParagraph()) {
            m_box.Messages().ShowError("err");
            return false;
        }
        // A table needs an empty paragraph. From the middle of "abcdef" the first split leaves
        // "abc" and "def"; as "def" is not empty, a second split puts an empty paragraph before
        // it, and the caret goes up into that.
        if (m_box.Selection().caret.character > 0)
            InsertParagraph();
        if (!caretParagraph()->text.empty()) {
            InsertParagraph();
            m_box.CaretLineUp();
        }
    }
    if (!caretParagraph())
        return false;
    TboBackup* step = TboBackup::Create(m_box, "Inserimento oggetti");
    HostUpdateLock lock(m_box);
    std::int32_t first = m_box.Selection().caret.paragraph;
    std::int32_t last = first;
    if (caretParagraph()->IsTableParagraph()) {
        const bool before = m_box.Selection().caret.character == 0;
        // The step recorded above covers this split, so it records none. With the caret before the
        // table, the empty paragraph is the upper one. The step's range is widened to both
        // paragraphs at the end.
        splitParagraph(false);
        if (before)
            m_box.CaretLineUp();
        last = first + 1;
    }
    const TXBKPos caret = m_box.Selection().caret;
    TXBKparag& p = *list[size_t(caret.paragraph)];
    const std::int32_t c = clampChar(p, caret.character);
    const size_t previous = c > 0 ? size_t(c - 1) : 0;

    TXBKcharRecord rec;
    rec.link = previous < p.records.size() ? p.records[previous].link : -1;
    const InlineExtent extent = object.GetInlineExtent(m_box.IsReadOnly());
    rec.width = extent.width;
    rec.height = extent.height;
    // The ascent is the part above the baseline. For a height of 40, middle gives 20 and the
    // default 40, standing on the line; top takes the ascent of the neighbouring character.
    switch (object.GetVAlign()) {
    case kVAlignTop: rec.ascent = previous < p.records.size() ? p.records[previous].ascent : extent.height; break;
    case kVAlignMiddle: rec.ascent = extent.height / 2; break;
    default: rec.ascent = extent.height; break;
    }
    p.objects.push_back(&object);
    rec.objectIndex = std::int32_t(p.objects.size()) - 1;
    p.records.insert(p.records.begin() + c, rec);
    p.text.insert(p.text.begin() + c, ' ');
    p.spellMask.clear();
    p.MarkChanged();
    m_box.RelayoutParagraphsKeepCaret(caret.paragraph, caret.paragraph);
    if (TXBKoggetto* o = object.Object())
        o->SetPlacementRequested(focusWhenPlaced);
    if (step && last != first)
        step->SetRange(at(first, 0), at(last, 0));
    return true;
}

// Writes one paragraph per entry in front of the empty one made by the split. From caret paragraph
// 4 with three entries, the split makes 5, the entries become 5 to 7 and the empty paragraph ends
// at 8. The step's range runs from 4 to 8.
void TXBKTextAttributes::InsertIndex(const std::vector<IndexEntry>& entries, IndexLinkMode mode,
                                     const std::string& windowName)
{
    if (isReaderEdition())
        return;
    if (m_box.Selection().selectionActive)
        DeleteSelection();
    // The index goes after the caret's paragraph, never inside it: the split
    // is made at the paragraph's end.
    if (const std::int32_t c = m_box.Selection().caret.paragraph;
        c >= 0 && size_t(c) < m_box.ParagraphList().size()) {
        const TXBKPos end = at(c, std::int32_t(m_box.ParagraphList()[size_t(c)]->text.size()));
        m_box.SetSelection(end, end);
    }
    // The split and the entries are one step: one undo takes the whole index away.
    TboBackup* step = TboBackup::Create(m_box, "Inserimento paragrafo");
    const std::int32_t split = m_box.Selection().caret.paragraph;
    splitParagraph(false);
    EndRuns();
    ClearPending();
    HostUpdateLock lock(m_box);
    Paragraphs& list = m_box.ParagraphList();
    const std::int32_t pi = m_box.Selection().caret.paragraph;
    if (pi < 0 || size_t(pi) >= list.size())
        return;
    const TXBKparag& receiving = *list[size_t(pi)];
    m_current = receiving.style.Font();
    const std::int32_t top = receiving.top;
    const std::int32_t oldEnd = receiving.bottom + 1;
    TXBKoggetto* pageObject = m_box.Page() ? m_box.Page()->PageObject() : nullptr;

    for (size_t i = 0; i < entries.size(); ++i) {
        const IndexEntry& entry = entries[i];
        auto [level, title] = splitEntry(entry.text);
        if (entry.object)
            title = entry.object->GetName();
        // The page being edited goes by its working copy's title: a retitle
        // reaches the document only when the page is left.
        if (entry.object && pageObject && entry.object == m_box.Page()->StoredPage())
            title = pageObject->GetName();
        // After i insertions this is again the empty paragraph from the split, not the previous
        // entry, so the indents of earlier entries do not add up.
        const TXBKparag& base = *list[size_t(pi) + i];
        auto q = std::make_unique<TXBKparag>(&m_box);
        q->kind = base.kind;
        q->style.Assign(list[size_t(pi) + i]->style);
        q->style.Assign(m_current);
        const TextMetrics metrics = q->GetDefaultMetrics();
        // Levels 0 and 1 stay at the margin; level 3 moves 20 mm to the right, converted into the
        // paragraph's own units.
        if (level > 1) {
            const float step = ConvertUnit(UnitMillimeter, q->style.GetUnits(), float(level - 1) * kIndentStepMm);
            q->style.SetMarginLeft(q->style.GetMarginLeft() + step);
        }

        std::int32_t link = -1;
        // A direct link refers to the target itself. Otherwise a link object is made in the
        // target's document, and the text refers to that. With no target, or no page or document
        // to hold the link object, the entry stays plain text.
        if (entry.object && mode == IndexLinkMode::Direct) {
            link = entry.object->GetRef();
        } else if (entry.object && pageObject && entry.object->Set()) {
            TXBKset& document = *entry.object->Set();
            std::unique_ptr<TXBKoggetto> made = document.MakeObjectOfKind(speclink);
            made->SetSet(&document);
            made->Clear();
            made->SetInUse();
            auto fields = made->Record().SpecialLink();
            made->SetState(SpecialLinkStates::ToTarget);
            fields.SetAnchor(-1);
            fields.SetScope(0);
            fields.SetTarget(entry.object->IsContainedIn(pageObject));
            if (mode == IndexLinkMode::SameFrame) {
                fields.SetTargetMode(0);
                fields.SetWindowName("");
            } else {
                std::string frame = windowName.empty() ? std::string(kDefaultFrameName) : windowName;
                if (frame.size() > fields.WindowNameMax)
                    frame.resize(fields.WindowNameMax);
                fields.SetTargetMode(1);
                fields.SetWindowName(frame);
            }
            // The document takes ownership and "made" is empty afterwards, so the link object is
            // fetched back by its slot.
            const std::int32_t slot = document.RegisterObject(speclink, -1, std::move(made));
            if (TXBKoggetto* special = document.GetObject(speclink, slot))
                link = special->IsContainedIn(pageObject);
        }

        q->text = title;
        TextMeasurer& canvas = m_box.Canvas();
        canvas.SetFont(q->style.Font());
        PairMemory memory;
        for (unsigned char ch : title) {
            TXBKcharRecord rec;
            rec.width = TXBKparag::MeasureChar(canvas, ch, memory);
            rec.height = metrics.height;
            rec.ascent = metrics.ascent;
            rec.link = link;
            q->records.push_back(rec);
        }
        // The closing record that each paragraph needs beyond its characters.
        q->records.push_back(TXBKcharRecord {});
        list.insert(list.begin() + pi + std::int32_t(i), std::move(q));
    }
    const auto count = std::int32_t(entries.size());
    m_box.RelayoutRange(pi, pi + count, false, oldEnd, top);
    m_box.SetSelection(at(pi, 0), at(pi + count, 0));
    if (step)
        step->SetRange(at(split, 0), at(pi + count, 0));
}

} // namespace kq
