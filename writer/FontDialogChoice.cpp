#include "writer/FontDialogChoice.h"

#include "platform/Cp1252.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace kq::writer {

namespace {

std::uint8_t styleBits(const QFont& font)
{
    return std::uint8_t((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0)
                        | (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0));
}

QString listedFamily(const QString& name)
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    // Not installed under its own name: the family that stands in for it.
    return QFontInfo(QFont(name)).family();
}

} // namespace

QFont FontForDialog(const TMyFont& format)
{
    QFont font(listedFamily(QString::fromStdU16String(cp1252ToUtf16(format.name))));
    font.setPointSize(format.size > 0 ? format.size : 10);
    font.setBold(format.style.contains(FontStyle::Bold));
    font.setItalic(format.style.contains(FontStyle::Italic));
    font.setUnderline(format.style.contains(FontStyle::Underline));
    font.setStrikeOut(format.style.contains(FontStyle::StrikeOut));
    // The dialog looks the style up by name and falls back to its first
    // (often "Bold Italic"): name the family's own style for this look.
    const QString family = font.family();
    for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::bold(family, style) == font.bold() && QFontDatabase::italic(family, style) == font.italic()) {
            font.setStyleName(style);
            break;
        }
    }
    return font;
}

FontDialogChanges ChangesBetween(const QFont& shown, const QFont& chosen)
{
    FontDialogChanges changes;
    if (chosen.family().compare(shown.family(), Qt::CaseInsensitive) != 0)
        changes.name = utf16ToCp1252(chosen.family().toStdU16String());
    if (chosen.pointSize() > 0 && chosen.pointSize() != shown.pointSize())
        changes.size = chosen.pointSize();
    const std::uint8_t before = styleBits(shown);
    const std::uint8_t after = styleBits(chosen);
    changes.addStyle = std::uint8_t(after & ~before);
    changes.removeStyle = std::uint8_t(before & ~after);
    return changes;
}

} // namespace kq::writer
