// The menus a right click on a text box shows: the box's own, the link
// menus, the menu of areas not being edited, and the spelling menu of a
// misspelt word.
#include "editor/qt/TXBKbox.h"

#include "editor/qt/PopupFor.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/spell/TOzSpellChecker.h"
#include "platform/Edition.h"
#include "platform/Cp1252.h"

#include <QMenu>

namespace kq {

namespace {

// Items with this tag belong to the application and stay in the menu.
constexpr int kApplicationItemTag = 10;

// The values travel in each action's data and come back through SpellMenuClick.
enum SpellMenuTag : int { kTagIgnoreAll = 0, kTagAddWord = 1, kTagSeparator = 2, kTagCheckPage = 3 };

// An action without a number in its data counts as 0. That differs from kApplicationItemTag, so
// BuildSpellPopup removes such an item when it refills the menu.
int tagOf(const QAction* action)
{
    bool ok = false;
    const int tag = action->data().toInt(&ok);
    return ok ? tag : 0;
}

QString screenTextTXBKboxPopups(const std::string& text)
{
    return QString::fromStdString(cp1252ToUtf8(text));
}

} // namespace

void TXBKbox::SetPopupMenu(QMenu* menu)
{
    m_popupMenu = menu;
}

// Gives null when no menu is set or the stored object is not a QMenu; ShowContextPopup then shows
// nothing.
QMenu* TXBKbox::PopupMenu() const
{
    return qobject_cast<QMenu*>(m_popupMenu.data());
}

// Chooses one menu in order of precedence: the inactive menu for places not being edited, the
// spelling menu over a marked word, and last the menu that kind asks for. Table views show none
// themselves.
void TXBKbox::ShowContextPopup(int kind, int x, int y)
{
    if (IsTableView())
        return;
    FrameSetEvents* fs = GetFrameSet();
    QMenu* menu = nullptr;
    const TXBKPos any = PositionAtPoint(kHitAll, x, y);
    const bool outsideBody = any.paragraph >= 0 && m_paragraphs[size_t(any.paragraph)]->kind != 0;
    if (!ReadOnly() && (Inactive() || outsideBody)) {
        menu = fs ? fs->BoxPopup(BoxPopupKind::Inactive) : nullptr;
    } else if (!isReaderEdition() && any.paragraph >= 0 && PointOnPosition(x, y, any) &&
               size_t(any.character) < m_paragraphs[size_t(any.paragraph)]->spellMask.size() &&
               m_paragraphs[size_t(any.paragraph)]->spellMask[size_t(any.character)] == '!') {
        const TXBKparag& p = *m_paragraphs[size_t(any.paragraph)];
        std::int32_t from = any.character;
        std::int32_t to = any.character;
        // Checks both lengths, since the mask and the text may differ in size, and accepts -1 so
        // that the leftward search can run off the start.
        const auto marked = [&](std::int32_t i) {
            return i >= 0 && size_t(i) < p.spellMask.size() && size_t(i) < p.text.size() && p.spellMask[size_t(i)] == '!';
        };
        // Widens the hit to the whole marked run, with to just past its end. For mask "..!!!." and
        // a hit at 3, from becomes 2 and to 5, so the word is three characters from 2.
        while (marked(from - 1))
            --from;
        while (marked(to))
            ++to;
        // Kept in m_input because the menu's actions run later and need to know which word was
        // meant.
        m_input.spellParagraph = any.paragraph;
        m_input.spellFrom = from;
        m_input.spellTo = to;
        menu = BuildSpellPopup(p.text.substr(size_t(from), size_t(to - from)));
    } else if (kind == 0) {
        menu = PopupMenu();
    } else {
        menu = fs ? fs->BoxPopup(kind == 1 ? BoxPopupKind::SpecialLink : BoxPopupKind::GenLink) : nullptr;
    }
    if (menu)
        PopupFor(*menu, this, mapToGlobal(QPoint(x, y)));
    // An editable active box takes the focus if its policy allows; an inactive one passes it to
    // the first text box found in the page's view.
    if (!ReadOnly() && !Inactive()) {
        if (focusPolicy() != Qt::NoFocus)
            setFocus(Qt::PopupFocusReason);
    } else if (!ReadOnly() && Inactive()) {
        // The page's main text box takes over.
        TXBKbox* main = m_page && m_page->View() ? m_page->View()->findChild<TXBKbox*>() : nullptr;
        if (main && main != this)
            main->FocusShowCaret();
    }
}

// Refills the frame set's own spelling menu rather than making a new one: suggestions at the top,
// the application's items in the middle, the fixed commands at the bottom. Returns null if there
// is no such menu.
QMenu* TXBKbox::BuildSpellPopup(const std::string& word)
{
    m_input.spellWord = word;
    FrameSetEvents* fs = GetFrameSet();
    QMenu* menu = fs ? fs->BoxPopup(BoxPopupKind::Spell) : nullptr;
    if (!menu)
        return nullptr;
    // actions() returns a copy of the list, so removing items inside the loop is allowed.
    // deleteLater puts off the deletion in case an old action is still handling its signal.
    for (QAction* action : menu->actions())
        if (tagOf(action) != kApplicationItemTag) {
            menu->removeAction(action);
            action->deleteLater();
        }
    std::vector<std::string> suggestions;
    if (TOzSpellChecker* checker = fs->LinkedSpellChecker(); checker && checker->IsOpen())
        checker->Suggest(word, suggestions);
    // The first item left is the application's, and suggestions go in before it in their own
    // order. With none left, first is null and insertAction appends.
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
    QPointer<TXBKbox> self(this);
    const auto insert = [&](QAction* action) { menu->insertAction(first, action); };
    for (const std::string& suggestion : suggestions) {
        auto* action = new QAction(screenTextTXBKboxPopups(suggestion), menu);
        connect(action, &QAction::triggered, this, [self, suggestion] {
            if (self)
                self->SpellSuggestionClick(suggestion);
        });
        insert(action);
    }
    // Also the outcome when there is no checker or it is not open.
    if (suggestions.empty()) {
        auto* none = new QAction(QStringLiteral("(nessun suggerimento)"), menu);
        none->setEnabled(false);
        insert(none);
    }
    const auto separator = [&](int tag) {
        auto* action = new QAction(menu);
        action->setSeparator(true);
        action->setData(tag);
        menu->addAction(action);
    };
    // The tag -1 matches no command and is not the application's, so this line is cleared at the
    // next refill.
    separator(-1);
    const std::pair<const char*, int> items[] = {{"&Ignora tutti", kTagIgnoreAll},
                                                 {"&Aggiungi", kTagAddWord},
                                                 {"-", kTagSeparator},
                                                 {"&Controllo ortografia", kTagCheckPage}};
    for (const auto& [caption, tag] : items) {
        if (tag == kTagSeparator) {
            separator(tag);
            continue;
        }
        auto* action = new QAction(QString::fromUtf8(caption), menu);
        action->setData(tag);
        if (tag == kTagCheckPage)
            action->setShortcut(QKeySequence(Qt::Key_F7));
        // A plain copy for the lambda, as structured bindings cannot be captured before C++20.
        const int t = tag;
        connect(action, &QAction::triggered, this, [self, t] {
            if (self)
                self->SpellMenuClick(t);
        });
        menu->addAction(action);
    }
    return menu;
}

// Replaces the range recorded when the menu was shown. The paragraph is checked again because the
// text may have changed since, as is ReadOnly.
void TXBKbox::SpellSuggestionClick(const std::string& word)
{
    const std::int32_t n = m_input.spellParagraph;
    if (n < 0 || size_t(n) >= m_paragraphs.size() || ReadOnly())
        return;
    TXBKPos a;
    a.paragraph = n;
    a.character = m_input.spellFrom;
    TXBKPos b = a;
    b.character = m_input.spellTo;
    // The range has to be selected first, since ReplaceSelection puts the word in place of the
    // selection.
    SetSelection(ResolvePosition(a), ResolvePosition(b));
    m_textAttributes.ReplaceSelection(word);
    SetModified();
    if (FrameSetEvents* fs = GetFrameSet())
        fs->SelectionChanged(this);
}

void TXBKbox::SpellMenuClick(int tag)
{
    FrameSetEvents* fs = GetFrameSet();
    TOzSpellChecker* checker = fs ? fs->LinkedSpellChecker() : nullptr;
    // Ignoring and adding need an open checker and use the word saved by BuildSpellPopup. The page
    // check below depends on the frame set alone and starts from the clicked word.
    if (checker && checker->IsOpen()) {
        if (tag == kTagIgnoreAll)
            checker->IgnoreWord(m_input.spellWord);
        else if (tag == kTagAddWord)
            checker->AddUserWord(m_input.spellWord);
    }
    if (tag == kTagCheckPage && fs)
        fs->SpellCheckPage(this, m_input.spellParagraph, m_input.spellFrom);
    // Done for every tag, so the spelling timer restarts after the word lists may have changed.
    if (m_page)
        m_page->RestartSpellTimer(true);
    if (fs)
        fs->FocusActive();
}

} // namespace kq
