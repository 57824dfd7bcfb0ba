// The spell checker follows the language of the document that is loaded; a
// new document takes the checker's language.
#include "writer/MainForm.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "editor/spell/TOzSpellChecker.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"

#include <QStatusBar>

#include <exception>
#include <utility>

namespace kq::writer {

namespace {

bool openChecker(TOzSpellChecker& checker)
{
    try {
        checker.Open();
        return checker.IsOpen();
    } catch (const std::exception&) {
        return false;
    }
}

QString languageName(TLanguage lcid)
{
    const std::string name = LanguageName(lcid);
    return name.empty() ? QString::number(lcid) : QString::fromStdString(name);
}

} // namespace

void TMainForm::FollowDocumentLanguage()
{
    // Before the dictionary arrives there is nothing to switch (its arrival
    // comes back here), unless the checker was opened meanwhile.
    if (m_viewerMode || (!m_editor->LinkedSpellChecker() && !m_spellChecker->IsOpen()))
        return;
    TOzSpellChecker& checker = *m_spellChecker;
    const auto lcid = TLanguage(std::as_const(*m_document).Header().u16(XBKheader::LanguageAt));
    if (lcid == checker.Language())
        return;
    if (!IsKnownLanguage(lcid) || !FindSpellDictionary(lcid)) {
        statusBar()->showMessage(QStringLiteral("Nessun dizionario installato per la lingua del documento (%1): "
                                                "il controllo ortografico resta in %2.")
                                     .arg(languageName(lcid), languageName(checker.Language())));
        return;
    }
    const bool wasReadOnly = m_editor->ReadOnly();
    m_editor->SetReadOnly(true);
    const TLanguage previous = checker.Language();
    checker.Close();
    checker.SetLanguage(lcid);
    if (!openChecker(checker)) {
        checker.Close();
        checker.SetLanguage(previous);
        openChecker(checker);
    }
    m_editor->SetReadOnly(wasReadOnly);
    spellCheckerChanged();
}

void TMainForm::GiveDocumentTheSpellLanguage()
{
    if (!m_viewerMode)
        m_document->Header().setU16(XBKheader::LanguageAt, m_spellChecker->Language());
}

} // namespace kq::writer
