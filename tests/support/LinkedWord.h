#pragma once
// Where a person clicks a linked word in a shown text box.

#include "editor/qt/TXBKbox.h"

#include <QPoint>
#include <QRegion>

#include <optional>
#include <string>

namespace kq::test {

// A point of the box inside the word, on the shown part, where a link starts
// when clicked; none when the word is not shown as a link.
inline std::optional<QPoint> pointOnLinkedWord(const TXBKbox& box, const std::string& word)
{
    const QRect shown = box.visibleRegion().boundingRect();
    for (int y = shown.top() + 2; y < shown.bottom(); y += 3) {
        for (int x = shown.left() + 2; x < shown.right(); x += 3) {
            const TXBKPos pos = box.PositionAtPoint(kHitAll, x, y);
            if (pos.paragraph < 0 || size_t(pos.paragraph) >= box.ParagraphList().size() || box.LinkAt(pos) < 0)
                continue;
            const std::string& text = box.ParagraphList()[size_t(pos.paragraph)]->text;
            for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
                if (size_t(pos.character) > at + 1 && size_t(pos.character) < at + word.size() - 1)
                    return QPoint(x, y);
        }
    }
    return std::nullopt;
}

} // namespace kq::test
