/*
 * Keeps a spelling engine while open and a cursor, m_pos, over one paragraph text. SetText loads
 * the text, CheckBuffer stores the next finding in m_last without stepping over it, and one of the
 * answers (replace, delete, add, skip, ignore) then decides where m_pos goes on. These answers do
 * nothing unless m_last holds an error that fits the text. The engine sits in a shared wrapper and
 * is reached through With, because background checks may hold it as well.
 */
#include "editor/spell/TOzSpellChecker.h"

#include "editor/spell/DictionaryEngine.h"
#include "editor/spell/ESpellError.h"
#include "editor/spell/HunspellWords.h"
#include "editor/spell/UserDictionary.h"

#include <algorithm>

namespace kq {

TOzSpellChecker::TOzSpellChecker() : UserDictionaryPath(DefaultUserDictionaryPath()) {}

TOzSpellChecker::~TOzSpellChecker()
{
    // A checker destroyed while still open fires OnClose from here, while its members still exist.
    Close();
}

void TOzSpellChecker::SetOptions(TSpellOptions value)
{
    // Kept even while closed: OpenWith hands the stored options to the next engine.
    m_options = value;
    if (m_engine)
        m_engine->With([&](SpellEngine& e) { e.SetOptions(value); });
}

void TOzSpellChecker::SetLanguage(TLanguage value)
{
    // The open engine was loaded for the current language, so the language can change only after
    // Close.
    if (IsOpen() || !IsKnownLanguage(value))
        return;
    m_language = value;
    if (m_dialog)
        m_dialog->LanguageChanged();
}

std::string TOzSpellChecker::FormattedCaption() const
{
    std::string caption = Caption;
    // Only the first "%s" is filled in; a caption without one is returned as it stands.
    if (std::size_t at = caption.find("%s"); at != std::string::npos)
        caption.replace(at, 2, LanguageName(m_language));
    return caption;
}

void TOzSpellChecker::Open()
{
    if (IsOpen())
        return;
    if (std::unique_ptr<SpellEngine> engine = LoadEngine(m_language, UserDictionaryPath))
        OpenWith(std::move(engine));
    // else no speller for the language: stay closed, say nothing
}

std::unique_ptr<SpellEngine> TOzSpellChecker::LoadEngine(TLanguage language, const std::filesystem::path& userDictionary)
{
    // The files may belong to another locale than the one asked for: 2064 without files of its own
    // falls back to (2064 & 0x3FF) + 0x400 = 1040. m_language keeps the requested id.
    std::optional<SpellDictionaryFiles> files = FindSpellDictionary(language);
    if (!files)
        return nullptr;
    auto words = std::make_unique<HunspellWords>(files->aff, files->dic);
    return std::make_unique<DictionaryEngine>(std::move(words), UserDictionary(userDictionary));
}

void TOzSpellChecker::OpenWith(std::unique_ptr<SpellEngine> engine)
{
    if (IsOpen())
        return;
    // Done before the engine is shared, so nobody can get it through Engine() without its options.
    engine->SetOptions(m_options);
    m_engine = std::make_shared<SharedSpellEngine>(std::move(engine));
    if (OnOpen)
        OnOpen();
}

void TOzSpellChecker::Close()
{
    if (!IsOpen())
        return;
    // Drops only the checker's own reference. A background check that still holds the pointer from
    // Engine() keeps the engine alive until it lets go.
    m_engine.reset();
    if (OnClose)
        OnClose();
}

void TOzSpellChecker::Check()
{
    // Cleared even when closed, so a cancel from an earlier run does not linger.
    m_cancel = false;
    if (!IsOpen())
        return;
    // The dialog is made once and reused by later checks, also after the dictionary has been
    // closed and opened again.
    if (!m_dialog && m_dialogFactory)
        m_dialog = m_dialogFactory(*this);
    if (m_dialog)
        m_dialog->Start();
}

void TOzSpellChecker::IgnoreWord(const std::string& word)
{
    if (m_engine)
        m_engine->With([&](SpellEngine& e) { e.IgnoreAll(word); });
}

void TOzSpellChecker::AddUserWord(const std::string& word)
{
    if (m_engine)
        m_engine->With([&](SpellEngine& e) { e.AddUserWord(word); });
}

void TOzSpellChecker::Suggest(const std::string& word, std::vector<std::string>& strings)
{
    if (!m_engine)
        return;
    strings.clear();
    // Repeated suggestions are dropped and the first one keeps its place, so the engine's order
    // survives.
    for (std::string& s : m_engine->With([&](SpellEngine& e) { return e.Suggest(word); }))
        if (std::find(strings.begin(), strings.end(), s) == strings.end())
            strings.push_back(std::move(s));
}

void TOzSpellChecker::SetText(std::string text)
{
    if (!m_engine)
        return;
    m_text = std::move(text);
    m_pos = 0;
    // MarkSentenceStart has to come after SetText, because the mark is reset here. CheckBuffer
    // uses it for a single verify.
    m_sentenceStart = false;
    m_last = {};
}

int TOzSpellChecker::CheckBuffer()
{
    if (!m_engine)
        return kSpellNoErrors;
    m_last = m_engine->With([&](SpellEngine& e) { return e.Verify(m_text, m_pos, m_sentenceStart); });
    m_sentenceStart = false;
    // On an error m_pos stays where it was; the answer chosen for the error moves it.
    if (m_last.status == kSpellNoErrors)
        m_pos = m_text.size();
    return m_last.status;
}

bool TOzSpellChecker::hasError() const
{
    return m_engine && m_last.status != kSpellNoErrors && m_last.offset + m_last.length <= m_text.size();
}

std::string TOzSpellChecker::ErrorWord() const
{
    return hasError() ? m_text.substr(m_last.offset, m_last.length) : std::string();
}

void TOzSpellChecker::replaceError(const std::string& newWord, TChangeEventType type)
{
    // Copied because m_last is cleared before the callback, which gets the old word's position and
    // length although m_text already holds the new word. Callers set m_pos only after the callback
    // returns.
    const SpellResult error = m_last;
    m_text.replace(error.offset, error.length, newWord);
    m_last = {};
    if (OnChangeText)
        OnChangeText(int(error.offset), int(error.length), newWord, type);
}

void TOzSpellChecker::Replace(const std::string& newWord)
{
    if (!hasError())
        return;
    // Read first, since replaceError clears m_last.
    const std::size_t at = m_last.offset;
    replaceError(newWord, kChangeOnce);
    m_pos = at; // the new word is checked too
}

void TOzSpellChecker::ReplaceAndRemember(const std::string& newWord)
{
    if (!hasError())
        return;
    const std::string word = ErrorWord();
    m_engine->With([&](SpellEngine& e) { e.AddChange(word, newWord, false); });
    Replace(newWord);
}

void TOzSpellChecker::ReplaceAll(const std::string& newWord)
{
    if (!hasError())
        return;
    const std::string word = ErrorWord();
    m_engine->With([&](SpellEngine& e) { e.AddChange(word, newWord, true); });
    const std::size_t at = m_last.offset;
    replaceError(newWord, kChangeAll);
    // Going on behind the new word: an error at 3 replaced by four characters continues at 7.
    m_pos = at + newWord.size();
}

void TOzSpellChecker::ReplaceAutomatic(const std::string& newWord)
{
    if (!hasError())
        return;
    // Going on after the new word: two changes that undo each other must
    // not make the check run for ever.
    const std::size_t at = m_last.offset;
    replaceError(newWord, kChangeOnce);
    m_pos = at + newWord.size();
}

void TOzSpellChecker::DeleteWord()
{
    if (!hasError())
        return;
    // The blank before the word goes with it; a word at the start has none.
    const std::size_t from = m_last.offset > 0 ? m_last.offset - 1 : 0;
    // Counts the character before the word too: offset 5 and length 3 give from 4 and count 4,
    // while offset 0 gives from 0 and count 3.
    const std::size_t count = m_last.offset + m_last.length - from;
    m_text.erase(from, count);
    m_last = {};
    m_pos = from;
    if (OnChangeText)
        OnChangeText(int(from), int(count), std::string(), kChangeOnce);
}

void TOzSpellChecker::AddWord()
{
    if (!hasError())
        return;
    const std::string word = ErrorWord();
    m_engine->With([&](SpellEngine& e) { e.AddUserWord(word); });
    // Checking resumes at the added word itself, whereas IgnoreAll moves past its word.
    m_pos = m_last.offset;
}

void TOzSpellChecker::SkipWord()
{
    if (!hasError())
        return;
    // m_last is left alone, so ErrorWord still returns the skipped word until the next
    // CheckBuffer.
    m_pos = m_last.offset + m_last.length;
}

void TOzSpellChecker::IgnoreAll()
{
    if (!hasError())
        return;
    const std::string word = ErrorWord();
    m_engine->With([&](SpellEngine& e) { e.IgnoreAll(word); });
    SkipWord();
}

} // namespace kq
