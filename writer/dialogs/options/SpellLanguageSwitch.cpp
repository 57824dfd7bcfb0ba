#include "writer/dialogs/options/SpellLanguageSwitch.h"

#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "editor/spell/TOzSpellChecker.h"
#include "writer/dialogs/options/WriterSettings.h"

#include <exception>

namespace kq {

bool SwitchSpellLanguage(TOzSpellChecker& checker, TXBKCustomFrameSet* editor, int lcid)
{
    // The new dictionary is read before the open one is let go: a language
    // without one leaves the checker as it was, with nothing read again
    // (reading a dictionary holds the window for seconds).
    std::unique_ptr<SpellEngine> engine;
    try {
        engine = TOzSpellChecker::LoadEngine(TLanguage(lcid), checker.UserDictionaryPath);
    } catch (const std::exception&) {
    }
    if (!engine)
        return false;
    const bool wasReadOnly = editor && editor->ReadOnly();
    if (editor)
        editor->SetReadOnly(true);
    checker.Close();
    checker.SetLanguage(TLanguage(lcid));
    checker.OpenWith(std::move(engine));
    writer::WriteSettingNumber("lang", lcid, "orto");
    if (editor && !wasReadOnly)
        editor->SetReadOnly(false);
    return true;
}

} // namespace kq
