#include "writer/dialogs/options/SpellLanguageSwitch.h"

#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "editor/spell/TOzSpellChecker.h"
#include "writer/dialogs/options/WriterSettings.h"

#include <exception>

namespace kq {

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

} // namespace

bool SwitchSpellLanguage(TOzSpellChecker& checker, TXBKCustomFrameSet* editor, int lcid)
{
    const bool wasReadOnly = editor && editor->ReadOnly();
    if (editor)
        editor->SetReadOnly(true);
    const TLanguage old = checker.Language();
    checker.Close();
    checker.SetLanguage(TLanguage(lcid));
    const bool opened = openChecker(checker);
    if (opened) {
        writer::WriteSettingNumber("lang", lcid, "orto");
    } else {
        // The stored language stays the one that works, so the next start still checks.
        checker.Close();
        checker.SetLanguage(old);
        openChecker(checker);
    }
    if (editor && !wasReadOnly)
        editor->SetReadOnly(false);
    return opened;
}

} // namespace kq
