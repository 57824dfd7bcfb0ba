#pragma once
// The spell checker component: opens the installed dictionary of its
// language, drives the interactive check over paragraph texts handed out by
// OnGetPar and hands its engine to background checks.

#include "editor/spell/SharedSpellEngine.h"
#include "editor/spell/SpellLocales.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kq {

class TOzSpellChecker;

// The interactive dialog as the checker sees it; created on the first Check.
class SpellDialog {
public:
    virtual ~SpellDialog() = default;
    virtual void Start() = 0;
    // Language changed while closed: caption and list charset follow it.
    virtual void LanguageChanged() = 0;
};
using SpellDialogFactory = std::function<std::unique_ptr<SpellDialog>(TOzSpellChecker&)>;

// Which font attributes mark a misspelling.
enum TMisspellFontOption : int { mfoName, mfoSize, mfoHeight, mfoColor, mfoPitch, mfoStyle };

struct TMisspellFont {
    std::uint32_t color = 0x0000FF; // clRed
    std::uint8_t misspellOptions = 1u << mfoColor;
};

// EventType of OnChangeText.
enum TChangeEventType : int { kChangeOnce = 0, kChangeAll = 1 };

class TOzSpellChecker {
public:
    TOzSpellChecker();
    ~TOzSpellChecker();
    TOzSpellChecker(const TOzSpellChecker&) = delete;
    TOzSpellChecker& operator=(const TOzSpellChecker&) = delete;

    // Published properties.
    TSpellOptions Options() const { return m_options; }
    void SetOptions(TSpellOptions value);
    TLanguage Language() const { return m_language; }
    // Ignored while open or for a language the locale table does not know.
    void SetLanguage(TLanguage value);
    std::string Caption = "Controllo ortografico %s";
    std::string RegistryPathForWinPos;
    TMisspellFont MisspellFont;
    bool ModalDialog = true;
    bool ShowProgressWin = true;
    bool WaitUserStartToBegin = false;
    // Where added words are kept.
    std::filesystem::path UserDictionaryPath;

    // Events. Positions are 0-based in the paragraph text being checked.
    std::function<void(int status, int bufPos, int len)> OnMisspelling;
    std::function<void(int bufPos, int len, const std::string& newWord, TChangeEventType type)> OnChangeText;
    // The next paragraph's text; empty = no more. startpos only on the first call.
    std::function<void(std::string& text, int& startpos)> OnGetPar;
    std::function<void()> OnOpen, OnClose, OnEnd, OnResume;

    // Caption with the language name.
    std::string FormattedCaption() const;

    // Opens the dictionary of Language (or of its primary language); stays
    // closed, silently, when none is installed. ESpellError when the files
    // cannot be read.
    void Open();
    // What Open reads, made without the checker: a worker thread may load
    // it while the window is used. Nothing when no dictionary is installed;
    // ESpellError when the files cannot be read.
    static std::unique_ptr<SpellEngine> LoadEngine(TLanguage language, const std::filesystem::path& userDictionary);
    // Opens with a given engine (tests, other engines).
    void OpenWith(std::unique_ptr<SpellEngine> engine);
    void Close();
    bool IsOpen() const { return m_engine != nullptr; }
    // The engine a background check shares; null while closed.
    std::shared_ptr<SharedSpellEngine> Engine() const { return m_engine; }

    void SetDialogFactory(SpellDialogFactory factory) { m_dialogFactory = std::move(factory); }
    SpellDialog* Dialog() const { return m_dialog.get(); }
    // Runs the interactive check (the dialog's Start).
    void Check();
    bool Cancelled() const { return m_cancel; }
    void SetCancelled(bool value) { m_cancel = value; }
    // Set by a whole-document check: the dialog offers to skip the page.
    bool WholeDocument = false;

    // Text-box menu commands.
    void IgnoreWord(const std::string& word);
    void AddUserWord(const std::string& word);
    void Suggest(const std::string& word, std::vector<std::string>& strings);

    // The interactive check over the current paragraph text.
    void SetText(std::string text);
    const std::string& Text() const { return m_text; }
    void MarkSentenceStart() { m_sentenceStart = true; }
    int CheckBuffer();
    // The last error found by CheckBuffer.
    const SpellResult& LastError() const { return m_last; }
    std::string ErrorWord() const;
    void Replace(const std::string& newWord);
    void ReplaceAndRemember(const std::string& newWord);
    void ReplaceAll(const std::string& newWord);
    // An automatic change (status 2): replaced, and checking goes on after it.
    void ReplaceAutomatic(const std::string& newWord);
    void DeleteWord();
    void AddWord();
    void SkipWord();
    void IgnoreAll();

private:
    void replaceError(const std::string& newWord, TChangeEventType type);
    bool hasError() const;

    TSpellOptions m_options = kDefaultSpellOptions;
    TLanguage m_language = kLangEnglishUS;
    std::shared_ptr<SharedSpellEngine> m_engine;
    SpellDialogFactory m_dialogFactory;
    std::unique_ptr<SpellDialog> m_dialog;
    bool m_cancel = false;

    std::string m_text;
    std::size_t m_pos = 0;
    bool m_sentenceStart = false;
    SpellResult m_last;
};

} // namespace kq
