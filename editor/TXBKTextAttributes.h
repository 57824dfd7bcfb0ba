#pragma once
// The character attributes of a box's selection and the verbs that edit the
// text at the selection or the caret. The box owns one and withholds it while
// it is locked. Every verb that changes the text records one undo step.
//
// Declared here beside the other editor formats; the verbs work on the
// widget box and live in editor/qt (TXBKTextAttributes*.cpp).

#include "editor/MyFont.h"
#include "editor/SelectionStream.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QFont;

namespace kq {

class EmbeddedObject;
class TXBKbox;
class TXBKconv;
class TXBKFontStyle;
class TXBKoggetto;
class TXBKparag;
class TXBKParaStyle;

// Positions FontAt reads the format at.
enum class FontWhere : int {
    BeforeCaret = 0,
    Caret = 1,
    AfterCaret = 2,
    BeforeSelStart = 3,
    SelStart = 4,
    SelEnd = 5,
    BeforeSelEnd = 6,
};

// One line of an index of pages: "level.title", and the object it links to
// (its name replaces the title).
struct IndexEntry {
    std::string text;
    TXBKoggetto* object = nullptr;
};

// The link modes of InsertIndex.
enum class IndexLinkMode : std::uint8_t { Direct = 0, SameFrame = 1, NamedFrame = 2 };

class TXBKTextAttributes {
public:
    explicit TXBKTextAttributes(TXBKbox& box);
    ~TXBKTextAttributes();
    TXBKTextAttributes(const TXBKTextAttributes&) = delete;
    TXBKTextAttributes& operator=(const TXBKTextAttributes&) = delete;

    TXBKbox& Box() const { return m_box; }

    // --- pending values and runs
    // After an edit from outside the verbs (an undo): the format chosen for
    // text not yet typed is forgotten and both runs end, so that what is
    // typed next is a step of its own.
    void ResetPending()
    {
        ClearPending();
        EndRuns();
    }
    void ClearPending();
    bool Pending() const;
    // The box's caret moves, clicks and other input end both runs.
    void EndRuns()
    {
        m_typingRun = false;
        m_deletingRun = false;
    }
    bool TypingRun() const { return m_typingRun; }
    bool DeletingRun() const { return m_deletingRun; }

    // --- queries
    // The format at a position into font, its link into link; the paragraph,
    // nullptr for a position that names none.
    const TXBKparag* FontAt(TMyFont& font, std::int32_t& link, FontWhere where) const;
    const TXBKparag* FontAt(TMyFont& font, std::int32_t& link, int where) const;
    const TXBKparag* CurrentFont(TMyFont& font, std::int32_t& link) const;
    std::int32_t GetColor() const;
    std::int32_t GetSize() const;
    std::string GetName() const;
    std::uint8_t GetStyle() const;
    std::uint8_t GetPosition() const;
    // The link object at the current position, nullptr for none.
    TXBKoggetto* GetLink() const;
    std::string GetSelText() const;
    // Writes the current format into a paragraph style object's record.
    void StoreFontInStyle(TXBKoggetto& style) const;
    bool DiffersFromStyle(const std::string& styleName) const;

    // --- text verbs
    void DeleteSelection();
    void ReplaceSelection(const std::string& text);
    // Replaces the `length` characters at each of `starts` (ascending, in
    // the paragraph's text) by `text`: one undo step and one layout for the
    // paragraph, the last replacement selected. The number replaced.
    std::int32_t ReplaceInParagraph(std::int32_t paragraph, const std::vector<std::int32_t>& starts,
                                    std::int32_t length, const std::string& text);
    void InsertParagraph();
    bool InsertChar(unsigned char c);
    // The object's view is built and registered on the page by the caller.
    bool InsertObject(EmbeddedObject& object, bool focusWhenPlaced);
    void InsertIndex(const std::vector<IndexEntry>& entries, IndexLinkMode mode, const std::string& windowName);
    TXBKparag* JoinParagraphs(std::int32_t index);
    void DeleteParagraphs(std::int32_t from, std::int32_t to, bool keepObjects);

    // --- format verbs
    void SetColor(std::int32_t colour);
    void SetName(const std::string& name);
    void SetSize(std::int32_t size);
    void SetPosition(std::uint8_t position);
    void SetStyle(std::uint8_t bits);
    void ModifyStyle(std::uint8_t add, std::uint8_t remove);
    void SetLink(TXBKoggetto* object);

    // --- conversion hooks; each takes the converter and frees it.
    void SelectionToText(std::string& dest) const;
    void SelectionToRTF(std::string& dest) const;
    void PasteText(std::string_view data);
    void PasteRTF(std::string_view data);
    void ConvertSelection(std::string& dest, std::unique_ptr<TXBKconv> converter) const;
    void PasteConverted(std::string_view data, std::unique_ptr<TXBKconv> converter);

    // --- selection stream: the box's own reader and writer
    SavedSelection SaveSelection(std::vector<std::uint8_t>& out, std::uint8_t mode) const;
    bool PasteStream(std::span<const std::uint8_t> stream, const std::string& caption, bool takeStyle);
    bool LoadSelection(std::span<const std::uint8_t> stream, const std::string& caption, bool takeStyle,
                       bool replaceFirst);

    // --- copying
    void Assign(const QFont& source);
    void Assign(const TMyFont& source);
    void Assign(const TXBKTextAttributes& source);
    void AssignTo(QFont& dest) const;
    void AssignTo(TMyFont& dest) const;
    void AssignTo(TXBKTextAttributes& dest) const;

    // The record of the current format, scratch space of the verbs.
    const TMyFont& Current() const { return m_current; }

    // One attribute of a format for the shared format procedure.
    struct Attribute;

    // The format verbs run while it lives make one undo step with its
    // caption (the font dialog changes name, size and style at once).
    class FormatStep {
    public:
        FormatStep(TXBKTextAttributes& attributes, const std::string& caption);
        ~FormatStep();
        FormatStep(const FormatStep&) = delete;
        FormatStep& operator=(const FormatStep&) = delete;

    private:
        TXBKTextAttributes& m_attributes;
        bool m_outer;
    };

private:
    void applyFormat(const Attribute& a, const std::string& caption);
    // A converter bound to the box's document, page and control registry.
    template <class Converter>
    std::unique_ptr<TXBKconv> boundConverter() const;
    void deleteSelectionNoStep();
    void splitParagraph(bool recordStep);
    // The text and records of one replacement; no measuring, no layout.
    void replaceRange(TXBKparag& p, std::int32_t from, std::int32_t to, const std::string& text);
    // Measures the replacements now at `starts`, lays the paragraph out once
    // and selects the last one.
    void finishReplace(TXBKparag& p, std::int32_t paragraph, const std::vector<std::int32_t>& starts,
                       const std::string& text);

    TXBKbox& m_box;
    mutable TMyFont m_current;
    std::int32_t m_pendingColour = 0;
    std::int32_t m_pendingSize = 0;
    std::string m_pendingName;
    std::uint8_t m_pendingStyle = 0;
    std::uint8_t m_pendingPosition = 0;
    bool m_typingRun = false;
    bool m_deletingRun = false;
    bool m_formatStepOpen = false;
    bool m_hasColour = false, m_hasSize = false, m_hasName = false, m_hasPosition = false, m_hasStyle = false;
};

} // namespace kq
