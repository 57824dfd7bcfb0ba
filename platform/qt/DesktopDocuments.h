#pragma once
// Whether the desktop's opener would show a file as a document: a file a
// book names and fills goes to the opener only then, never when the opener
// might run, install or follow it.

#include <QByteArray>
#include <QString>

namespace kq {

// True only for a name whose extension is plain letters and digits and
// names a document kind (text, HTML, pictures, PDF, RTF, office documents,
// audio, video), and a content that neither makes it another kind nor
// looks like a program, a script or a desktop entry.
bool DesktopOpensAsDocument(const QString& fileName, const QByteArray& content);

} // namespace kq
