#pragma once
// The screen cursors the editor shows, by the numbers the program gives
// them: 2 "HANDPNT", 3 "HANDPNT2", 4 "EDITHAND", 5 "DEFMANO", 6 "GRABBR",
// 7 "FIST", 8 "DEFMANOZ", 10 "ZOOM", 11 "ANCORA", and -4 the I-beam. The
// program holds one table and hands it to its windows; the writer loads
// other pictures into some numbers at start-up.

#include <QCursor>

#include <map>
#include <string>

namespace kq {

namespace ScreenCursor {
inline constexpr int IBeam = -4;
inline constexpr int HandPoint = 2;
inline constexpr int HandPoint2 = 3;
inline constexpr int EditHand = 4;
inline constexpr int DefaultHand = 5;
inline constexpr int Grab = 6;
inline constexpr int Fist = 7;
inline constexpr int DefaultHandZ = 8;
inline constexpr int TextCursor = 9;
inline constexpr int Zoom = 10;
inline constexpr int Anchor = 11;
} // namespace ScreenCursor

class ScreenCursors {
public:
    // The editor's cursors: Qt's hands, and a magnifier and an anchor drawn
    // here.
    ScreenCursors();

    // The cursor of a number; the arrow for a number that holds none.
    QCursor Cursor(int number) const;
    void Load(int number, const QCursor& cursor) { m_cursors[number] = cursor; }
    // A cursor with the name of the picture it was loaded from.
    void Load(int number, const QCursor& cursor, const std::string& name)
    {
        m_cursors[number] = cursor;
        m_names[number] = name;
    }
    bool Has(int number) const { return m_cursors.count(number) != 0; }
    // The picture's name a number was loaded with; empty for Qt's own.
    std::string Name(int number) const
    {
        const auto it = m_names.find(number);
        return it == m_names.end() ? std::string() : it->second;
    }
    // Which number the text boxes show as their text cursor (9, or the I-beam -4).
    int TextCursorNumber() const { return m_textCursor; }
    void SetTextCursorNumber(int number) { m_textCursor = number; }

private:
    std::map<int, QCursor> m_cursors;
    std::map<int, std::string> m_names;
    int m_textCursor = ScreenCursor::TextCursor;
};

} // namespace kq
