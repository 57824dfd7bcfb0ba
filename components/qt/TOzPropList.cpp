/*
 * Paints a two-column list of properties and lays real editor widgets over the current row, in one
 * of two modes: PropCreate edits names and kinds, PropEdit edits values. One set of editors serves
 * all rows; showEditor picks and places the one that suits m_current and m_column. Text typed in
 * the line edit reaches its row through commitText, which reads the mode, row and column of that
 * moment, so it has to run before any of them changes. The combo boxes write to the row as soon as
 * the user picks. Keys pass both ways: eventFilter hands movement keys from an editor to the list,
 * and keyPressEvent hands other keys to the visible editor.
 */
#include "components/qt/TOzPropList.h"

#include "components/Fontcomb.h"
#include "components/qt/TFColorComboBox.h"
#include "components/qt/TFFontComboBox.h"
#include "model/u3UtilsColors.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolButton>

#include <algorithm>

namespace kq {

namespace {

constexpr const char* kIncorrectUsage = "incorrect usage";
constexpr const char* kDefaultFont = "Times New Roman";
constexpr const char* kNewName = "NuovaProprieta";
// Pixels on either side of the divider that still grab it: with the divider at 100, a press from
// 97 to 103 starts a drag.
constexpr int kSplitGrip = 3;
constexpr int kSplitMargin = 20;
// These numbers are stored as the type of a property and written out by SaveDefinitions, so
// changing one changes the meaning of definitions already saved.
constexpr int kKindString = 1;
constexpr int kKindNumber = 2;
constexpr int kKindColour = 3;
constexpr int kKindFont = 4;
constexpr int kKindStyle = 5;
constexpr int kKindPage = 6;
constexpr int kKindPackedFile = 8;
constexpr int kKindExternal = 9;

// Rows hold Windows-1252 bytes and widgets hold UTF-16; this and the next function are the two
// directions between them.
QString shownText(const std::string& text) { return QString::fromStdU16String(cp1252ToUtf16(text)); }
std::string document(const QString& text) { return utf16ToCp1252(text.toStdU16String()); }

// Kinds whose value is chosen through OnEdit and not typed. The range also takes in 7, which has
// no constant here.
bool picked(int type) { return type >= kKindPage && type <= kKindPackedFile; }
bool textValue(int type)
{
    return type == kKindString || type == kKindNumber || type == kKindStyle || type == kKindExternal;
}
// Plain ASCII tests that do not depend on the locale, so an accented letter is no letter for
// CleanName.
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

TOzPropList::TOzPropList(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // when it merely passes over the divider.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    TEdit1 = new QLineEdit(this);
    TEdit1->setObjectName(QStringLiteral("TEdit1"));
    KindCombo = new QComboBox(this);
    KindCombo->setObjectName(QStringLiteral("KindCombo"));
    std::vector<std::pair<QString, int>> kinds;
    for (int type = 1; type <= PropKindCount; ++type)
        kinds.emplace_back(QString::fromUtf8(PropKindName(type).data(), qsizetype(PropKindName(type).size())), type);
    // The combo box is ordered by name, so an entry's position says nothing about its kind; the
    // number travels as item data and is looked up with findData.
    std::sort(kinds.begin(), kinds.end());
    for (const auto& [name, type] : kinds)
        KindCombo->addItem(name, type);
    FontCombo = new TFFontComboBox(this);
    FontCombo->setObjectName(QStringLiteral("FontCombo"));
    FontCombo->SetFontName(QString::fromLatin1(kDefaultFont));
    TFColorComboBox1 = new TFColorComboBox(this);
    TFColorComboBox1->setObjectName(QStringLiteral("TFColorComboBox1"));
    TSpeedButton1 = new QToolButton(this);
    TSpeedButton1->setObjectName(QStringLiteral("TSpeedButton1"));
    TSpeedButton1->setText(QStringLiteral("..."));
    for (QWidget* editor : {static_cast<QWidget*>(TEdit1), static_cast<QWidget*>(KindCombo),
                            static_cast<QWidget*>(FontCombo), static_cast<QWidget*>(TFColorComboBox1),
                            static_cast<QWidget*>(TSpeedButton1)}) {
        editor->hide();
        editor->setFocusPolicy(Qt::ClickFocus);
        // The filter sees an editor's keys before the editor does, which lets the movement keys
        // change the row even while an editor has the focus.
        editor->installEventFilter(this);
    }
    // textEdited fires for the user's typing but not for setText, so filling the editor in
    // showEditor does not count as a change.
    connect(TEdit1, &QLineEdit::textEdited, this, [this] { m_textModified = true; });
    connect(TEdit1, &QLineEdit::editingFinished, this, [this] { commitText(); });
    // activated, unlike currentIndexChanged, comes only from a choice by the user, so setting the
    // index in showEditor does not write back to the row.
    connect(KindCombo, &QComboBox::activated, this, [this] {
        if (TProp* prop = current(); prop && m_kind == TOzPropListType::PropCreate && m_column == 1)
            prop->type = KindCombo->currentData().toInt();
        update();
    });
    connect(FontCombo, &QComboBox::activated, this, [this] {
        if (TProp* prop = current(); prop && m_kind == TOzPropListType::PropEdit && prop->type == kKindFont)
            prop->value = document(FontCombo->FontName());
        update();
    });
    connect(TFColorComboBox1, &TFColorComboBox::OnCustomColor, this, [this] {
        if (!LinkedColorDialog)
            return;
        // A cancelled dialog returns nothing and leaves the colour as it is.
        if (const std::optional<QColor> chosen = LinkedColorDialog(ColorFromModel(TFColorComboBox1->ColorValue())))
            TFColorComboBox1->SetColorValue(ColorToModel(*chosen));
    });
    connect(TFColorComboBox1, &TFColorComboBox::OnClick, this, [this] {
        if (TProp* prop = current(); prop && m_kind == TOzPropListType::PropEdit && prop->type == kKindColour)
            prop->value = "#" + ColorToHexRGB(TFColorComboBox1->ColorValue());
        update();
    });
    connect(TSpeedButton1, &QToolButton::clicked, this, [this] { DoEdit(); });
    m_split = width() / 2;
}

TOzPropList::~TOzPropList() = default;

int TOzPropList::RowHeight() const { return fontMetrics().height() + 6; }

QRect TOzPropList::rowRect(int row) const { return QRect(0, row * RowHeight(), width(), RowHeight()); }

int TOzPropList::rowAt(int y) const
{
    const int row = y / RowHeight();
    // Division rounds towards zero, so with rows 20 high a y of -5 would give row 0; the test on y
    // itself keeps such points out.
    return y >= 0 && row < Count() ? row : -1;
}

// Null when no row is current. The rows are held by pointer, so the result stays good when
// sortRows reorders them, but not after the row is deleted.
TProp* TOzPropList::current()
{
    return m_current >= 0 && m_current < Count() ? m_rows[std::size_t(m_current)].get() : nullptr;
}

void TOzPropList::incorrectUsage()
{
    if (Messages)
        Messages->ShowWarning(kIncorrectUsage);
}

void TOzPropList::clear()
{
    // Comes before the rows go, because hiding the editors may still write typed text into the
    // current one.
    hideEditors();
    m_rows.clear();
    m_current = -1;
    update();
}

void TOzPropList::SetKind(TOzPropListType kind)
{
    if (kind == m_kind)
        return;
    // Runs while m_kind still has the old mode, by which commitText decides whether the open text
    // is a name or a value.
    clear();
    m_kind = kind;
    showEditor(false);
}

void TOzPropList::SetDisplayColorNames(bool on)
{
    if (on == m_colorNames)
        return;
    m_colorNames = on;
    TFColorComboBox1->SetDisplayNames(on);
    showEditor(false);
}

// Orders the rows by the same key that decides whether two names are equal. The current row is
// remembered by address and found again afterwards, so the selection follows the property and not
// the position.
void TOzPropList::sortRows()
{
    const TProp* selected = current();
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const auto& a, const auto& b) { return PropKey(a->name) < PropKey(b->name); });
    for (int i = 0; i < Count(); ++i)
        if (m_rows[std::size_t(i)].get() == selected)
            m_current = i;
}

void TOzPropList::LoadDefinitions(std::span<const std::uint8_t> stream)
{
    hideEditors();
    // Read into a local list before the old rows are cleared, so an exception while reading leaves
    // them in place.
    std::vector<TProp> definitions = readPropDefinitions(stream);
    clear();
    for (TProp& prop : definitions)
        m_rows.push_back(std::make_unique<TProp>(std::move(prop)));
    sortRows();
    SetCurrentRow(Count() > 0 ? 0 : -1);
}

void TOzPropList::LoadValues(std::span<const std::uint8_t> stream)
{
    if (m_kind != TOzPropListType::PropEdit) {
        incorrectUsage();
        return;
    }
    // Commits an open edit before the values arrive; committed later, it would overwrite the one
    // just loaded for that row.
    hideEditors();
    for (const auto& [name, value] : readPropValues(stream)) {
        const std::string key = PropKey(name);
        // Matches by key, so the spelling of the name may differ where PropKey allows it. A value
        // without a row is ignored, a row without a value keeps what it has, and if a name comes
        // twice the later value stays.
        for (auto& row : m_rows)
            if (PropKey(row->name) == key) {
                row->value = value;
                break;
            }
    }
    SetCurrentRow(Count() > 0 ? 0 : -1);
}

std::optional<std::vector<std::uint8_t>> TOzPropList::SaveValues()
{
    if (m_kind != TOzPropListType::PropEdit) {
        incorrectUsage();
        return std::nullopt;
    }
    // Text still open in the editor belongs to the values being saved.
    commitText();
    std::vector<TProp> rows;
    for (const auto& row : m_rows)
        rows.push_back(*row);
    return writePropValues(rows);
}

std::vector<std::uint8_t> TOzPropList::SaveDefinitions() const
{
    // Two lines for each row, the name and then its kind as a decimal number: a number property
    // called Pagine gives "Pagine" and "2".
    std::vector<std::string> lines;
    for (const auto& row : m_rows) {
        lines.push_back(row->name);
        lines.push_back(std::to_string(row->type));
    }
    return writePropListStream(lines);
}

// Puts an underscore in place of each byte that is not an ASCII letter, an underscore or, after
// the first place, a digit. "2 Città" becomes "__Citt_": the length stays the same, and an empty
// name stays empty for UniqueName to fill.
std::string TOzPropList::CleanName(std::string_view typed)
{
    std::string name(typed);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool ok = letter(c) || c == '_' || (i > 0 && digit(c));
        if (!ok)
            name[i] = '_';
    }
    return name;
}

// Numbers are added to the original name, not to the last try: with Nome and Nome1 taken, the
// result is Nome2. The except row is left out of the comparison so that a row can keep its own
// name; -1 compares with all rows.
std::string TOzPropList::UniqueName(std::string name, int except) const
{
    if (name.empty())
        name = kNewName;
    const auto taken = [&](const std::string& candidate) {
        const std::string key = PropKey(candidate);
        for (int i = 0; i < Count(); ++i)
            if (i != except && PropKey(Row(i).name) == key)
                return true;
        return false;
    };
    std::string candidate = name;
    for (int n = 1; taken(candidate); ++n)
        candidate = name + std::to_string(n);
    return candidate;
}

// A handler's answer is used as it is, even when it leaves the caption empty. Without a handler
// the value 12 is shown as "val.12".
std::string TOzPropList::GetValueName(const std::string& value) const
{
    std::string caption;
    if (OnGetName) {
        OnGetName(value, caption);
        return caption;
    }
    return "val." + value;
}

void TOzPropList::AddRow()
{
    if (m_kind != TOzPropListType::PropCreate)
        return;
    // Has to come before the new row: the commit may re-sort the list and writes to whichever row
    // is current.
    commitText();
    auto prop = std::make_unique<TProp>();
    prop->type = kKindString;
    prop->name = UniqueName("", -1);
    m_rows.push_back(std::move(prop));
    // Made current before sorting, because sortRows then carries the selection to the place where
    // the new name lands.
    m_current = Count() - 1;
    sortRows();
    m_column = 0;
    SetCurrentRow(m_current);
}

void TOzPropList::DeleteCurrentRow()
{
    if (!current())
        return;
    // Commits while the edited row still exists. This may re-sort and move m_current, which is why
    // the erase reads it afterwards.
    hideEditors();
    m_rows.erase(m_rows.begin() + m_current);
    // The next row moves up into the gap. Deleting row 4 of rows 0 to 4 selects row 3, and
    // deleting the only row gives min(0, -1), so nothing is selected.
    SetCurrentRow(std::min(m_current, Count() - 1));
}

// Any row outside the list becomes -1, no selection. It does not commit typed text itself; the
// callers here do so beforehand, since showEditor discards the modified mark.
void TOzPropList::SetCurrentRow(int row, bool focus)
{
    m_current = row >= 0 && row < Count() ? row : -1;
    update();
    showEditor(focus);
}

void TOzPropList::hideEditors()
{
    // Must precede the hiding, since commitText does nothing once the line edit is hidden.
    commitText();
    for (QWidget* editor : {static_cast<QWidget*>(TEdit1), static_cast<QWidget*>(KindCombo),
                            static_cast<QWidget*>(FontCombo), static_cast<QWidget*>(TFColorComboBox1),
                            static_cast<QWidget*>(TSpeedButton1)})
        editor->hide();
}

void TOzPropList::commitText()
{
    if (!m_textModified || !TEdit1->isVisible())
        return;
    // Cleared first, so that leaving the editor, which reaches this method through both the focus
    // event and editingFinished, stores the text once.
    m_textModified = false;
    TProp* prop = current();
    if (!prop)
        return;
    // textValue leaves out the picked kinds, whose line edit shows a caption from GetValueName and
    // not the value itself.
    if (m_column == 1 && m_kind == TOzPropListType::PropEdit && textValue(prop->type)) {
        prop->value = document(TEdit1->text());
    } else if (m_column == 0 && m_kind == TOzPropListType::PropCreate) {
        // The name is cleaned before it is made unique, because cleaning can make two names alike.
        // The new name may sort elsewhere, so the line edit is then given the final text and moved
        // to the row's new place.
        prop->name = UniqueName(CleanName(document(TEdit1->text())), m_current);
        sortRows();
        TEdit1->setText(shownText(prop->name));
        TEdit1->move(0, rowRect(m_current).top());
    }
    update();
}

void TOzPropList::showEditor(bool focus)
{
    // Hidden without a commit: the text was committed when it lost the focus.
    for (QWidget* editor : {static_cast<QWidget*>(TEdit1), static_cast<QWidget*>(KindCombo),
                            static_cast<QWidget*>(FontCombo), static_cast<QWidget*>(TFColorComboBox1),
                            static_cast<QWidget*>(TSpeedButton1)})
        editor->hide();
    m_textModified = false;
    TProp* prop = current();
    if (!prop)
        return;
    const QRect r = rowRect(m_current);
    QWidget* shown = nullptr;
    const auto textEditor = [&](const QRect& at, const QString& text, bool readOnly) {
        TEdit1->setGeometry(at);
        TEdit1->setText(text);
        TEdit1->setReadOnly(readOnly);
        QPalette p = TEdit1->palette();
        p.setColor(QPalette::Base, readOnly ? palette().color(QPalette::Button) : QColor(Qt::white));
        TEdit1->setPalette(p);
        shown = TEdit1;
    };
    // Starts just right of the two divider lines. With a width of 200 and the divider at 100 it
    // covers 102 to 199, and max keeps the width at 1 or more in a very narrow list.
    const QRect value(m_split + 2, r.top(), std::max(1, r.right() - m_split - 1), r.height());
    if (m_column == 0) {
        if (m_kind == TOzPropListType::PropCreate)
            textEditor(QRect(0, r.top(), m_split, r.height()), shownText(prop->name), false);
    } else if (m_kind == TOzPropListType::PropCreate) {
        KindCombo->setGeometry(value);
        KindCombo->setCurrentIndex(KindCombo->findData(prop->type));
        shown = KindCombo;
    } else if (prop->type == kKindColour) {
        TFColorComboBox1->setGeometry(value);
        TFColorComboBox1->SetColorValue(HtmlColorToColor(prop->value));
        shown = TFColorComboBox1;
    } else if (prop->type == kKindFont) {
        // Writes the default into the row itself, so an empty font property holds it once its
        // editor has been shown, even if the user picks nothing.
        if (prop->value.empty())
            prop->value = kDefaultFont;
        FontCombo->setGeometry(value);
        FontCombo->SetFontName(shownText(prop->value));
        shown = FontCombo;
    } else if (picked(prop->type)) {
        // A square button at the right edge, 2 pixels lower than the row. It is placed first
        // because the caption's width is measured up to it, and shown here because shown can hold
        // only the line edit.
        const int side = r.height() - 2;
        TSpeedButton1->setGeometry(r.right() - side, r.top() + 1, side, side);
        TSpeedButton1->show();
        textEditor(QRect(value.left(), r.top(), std::max(1, TSpeedButton1->x() - value.left()), r.height()),
                   shownText(GetValueName(prop->value)), true);
    } else if (prop->type != 0 && prop->type <= PropKindCount) {
        // Reached by the typed kinds; a type of 0 or above PropKindCount gets no editor in this
        // column.
        textEditor(value, shownText(prop->value), false);
    }
    if (shown) {
        shown->show();
        if (focus)
            shown->setFocus();
    }
    // A picked kind is reported even when the editor is shown without focus; other kinds are
    // reported only when it takes the focus.
    if ((focus || picked(prop->type)) && OnShowObj)
        OnShowObj(*prop);
    update();
}

void TOzPropList::DoEdit()
{
    TProp* prop = current();
    if (!prop)
        return;
    if (OnEdit)
        OnEdit(*prop);
    // Fills the editor afresh after the handler has run, so a value it changed shows at once.
    showEditor(false);
    setFocus();
    update();
}

bool TOzPropList::editorHasFocus() const
{
    QWidget* f = QApplication::focusWidget();
    // The ancestor test also finds widgets nested inside an editor, such as the line edit of a
    // combo box. Focus on the list itself does not count.
    return f && f != this && isAncestorOf(f);
}

void TOzPropList::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A resize puts the divider back in the middle, wherever it had been dragged.
    m_split = width() / 2;
    showEditor(editorHasFocus());
}

void TOzPropList::mousePressEvent(QMouseEvent* e)
{
    const int x = int(e->position().x());
    if (std::abs(x - m_split) <= kSplitGrip) {
        // The editors are placed by the divider, so they are hidden while it moves; the release
        // shows them again in their new place.
        hideEditors();
        m_dragging = true;
        return;
    }
    // Stores the typed text before the column and the row change under it. A press below the last
    // row still changes the column but keeps the current row.
    commitText();
    m_column = x > m_split ? 1 : 0;
    const int row = rowAt(int(e->position().y()));
    if (row >= 0)
        m_current = row;
    setFocus();
    update();
}

void TOzPropList::mouseMoveEvent(QMouseEvent* e)
{
    const int x = int(e->position().x());
    setCursor(m_dragging || std::abs(x - m_split) <= kSplitGrip ? Qt::SplitHCursor : Qt::ArrowCursor);
    if (!m_dragging)
        return;
    // With a width of 200 the divider stays between 20 and 180. In a list narrower than 40 the
    // upper limit would fall below the lower one, which std::clamp does not allow, so max holds it
    // at 20.
    m_split = std::clamp(x, kSplitMargin, std::max(kSplitMargin, width() - kSplitMargin));
    update();
}

void TOzPropList::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    // Ends both a drag and a plain click, so a click opens its editor on release and not on press.
    showEditor(true);
}

void TOzPropList::mouseDoubleClickEvent(QMouseEvent* e)
{
    TProp* prop = current();
    if (prop && int(e->position().x()) >= m_split && m_kind == TOzPropListType::PropEdit && picked(prop->type))
        DoEdit();
}

void TOzPropList::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    // Returning without ignore() leaves the event accepted, so Enter does not travel on to a
    // dialog's default button.
    case Qt::Key_Enter: return;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        // Commits before the step is counted, because a renamed row may have moved. On an empty
        // list the target is 0, which SetCurrentRow turns back into -1.
        commitText();
        SetCurrentRow(std::max(0, m_current - (e->key() == Qt::Key_Up ? 1 : 5)));
        return;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
        commitText();
        // Stops at the last row: Page Down from row 3 of six goes to 5, not 8.
        SetCurrentRow(std::min(Count() - 1, m_current + (e->key() == Qt::Key_PageDown ? 5 : 1)));
        return;
    default: break;
    }
    // A key an editor leaves (a lone Shift, Ctrl+Q) bubbles up here: it goes
    // on to the dialog, never back to the editor, which would leave it again.
    if (m_forwarding || editorHasFocus()) {
        e->ignore();
        return;
    }
    // Any other key goes to the editor that is shown.
    for (QWidget* editor : {static_cast<QWidget*>(TEdit1), static_cast<QWidget*>(KindCombo),
                            static_cast<QWidget*>(FontCombo), static_cast<QWidget*>(TFColorComboBox1)})
        if (editor->isVisible()) {
            editor->setFocus();
            // Put back to its old value when the block is left, by the return or by an exception,
            // so a later key can be forwarded again.
            const QScopedValueRollback forwarding(m_forwarding, true);
            // The copy may live on the stack because sendEvent delivers it before returning.
            QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
            QApplication::sendEvent(editor, &copy);
            return;
        }
    e->ignore();
}

// Refusing the focus change makes Qt deliver Tab to keyPressEvent, where it moves down one row.
bool TOzPropList::focusNextPrevChild(bool) { return false; }

bool TOzPropList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* combo = qobject_cast<QComboBox*>(watched);
        // While a combo box's list is open, its arrow and page keys move within that list and must
        // not change the row.
        if (combo && combo->view() && combo->view()->isVisible())
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (watched == TEdit1) {
                commitText();
                setFocus();
                // Reports the key as handled, so Enter finishes the edit without also reaching the
                // dialog.
                return true;
            }
            return false;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Tab:
            // Taking the focus back first makes the line edit lose it and commit to the row it
            // belongs to; editorHasFocus is then false as well when keyPressEvent runs.
            setFocus();
            keyPressEvent(key);
            return true;
        default: break;
        }
    } else if (event->type() == QEvent::FocusOut && watched == TEdit1) {
        commitText();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == TEdit1 && TEdit1->isReadOnly()) {
        // The caption of a picked value covers the value column: a double click there picks, as on the list.
        if (TProp* prop = current(); prop && m_kind == TOzPropListType::PropEdit && picked(prop->type)) {
            DoEdit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TOzPropList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor light = pal.color(QPalette::Light);
    for (int i = 0; i < Count(); ++i) {
        const TProp& prop = Row(i);
        const QRect r = rowRect(i);
        const bool selected = i == m_current;
        painter.fillRect(r, pal.color(QPalette::Window));
        painter.setPen(selected ? light : shadow);
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        // Dark under the top edge and light above the bottom one make the current row look pressed
        // in.
        if (selected) {
            painter.setPen(light);
            painter.drawLine(r.left(), r.bottom() - 2, r.right(), r.bottom() - 2);
            painter.setPen(shadow);
            painter.drawLine(r.left(), r.top() + 1, r.right(), r.top() + 1);
        }
        painter.setPen(shadow);
        painter.drawLine(m_split, r.top(), m_split, r.bottom());
        painter.setPen(light);
        painter.drawLine(m_split + 1, r.top(), m_split + 1, r.bottom());
        painter.setPen(Qt::black);
        const QRect name(r.left() + 5, r.top() + 3, std::max(0, m_split - 5), r.height() - 3);
        // Shows the key by which rows are sorted and compared; the name editor shows the name as
        // it is stored.
        painter.drawText(name, Qt::AlignLeft | Qt::AlignTop, shownText(PropKey(prop.name)));
        const QRect value(m_split + 4, r.top() + 3, std::max(0, r.right() - m_split - 4), r.height() - 3);
        if (m_kind == TOzPropListType::PropCreate) {
            const std::string_view kind = PropKindName(prop.type);
            painter.drawText(value, Qt::AlignLeft | Qt::AlignTop,
                             QString::fromUtf8(kind.data(), qsizetype(kind.size())));
        } else if (prop.type == kKindColour) {
            // With names on, the swatch is narrow and the name follows it: with the divider at 100
            // it spans 106 to 124 and the text starts at 132. With names off, the swatch fills the
            // column.
            const int right = m_colorNames ? value.left() + 20 : r.right() - 3;
            const QRect swatch(QPoint(value.left() + 2, r.top() + 2), QPoint(right, r.bottom() - 2));
            painter.fillRect(swatch, ColorFromModel(HtmlColorToColor(prop.value)));
            painter.drawRect(swatch);
            if (m_colorNames)
                painter.drawText(value.adjusted(28, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                                 QString::fromStdString(ColorName(HtmlColorToColor(prop.value))));
        } else if (picked(prop.type)) {
            painter.drawText(value, Qt::AlignLeft | Qt::AlignTop, shownText(GetValueName(prop.value)));
        } else if (prop.type != 0 && prop.type <= PropKindCount) {
            painter.drawText(value, Qt::AlignLeft | Qt::AlignTop, shownText(prop.value));
        }
    }
}

} // namespace kq
