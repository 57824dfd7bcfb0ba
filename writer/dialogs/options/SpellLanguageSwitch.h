#pragma once
// Switches the spell checker to another language with the editor held
// read-only meanwhile; the language is kept in the settings only when the
// checker opens with it, else the previous one is opened again.

namespace kq {

class TOzSpellChecker;
class TXBKCustomFrameSet;

// True when the checker now runs in lcid.
bool SwitchSpellLanguage(TOzSpellChecker& checker, TXBKCustomFrameSet* editor, int lcid);

} // namespace kq
