#include "components/qt/TOzSpinEdit.h"

#include "components/qt/TOzSpinButton.h"
#include "platform/qt/NumberLocale.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <limits>

namespace kq {

namespace {

// Qt's own "no limit" for a line edit.
constexpr int kNoMaxLength = 32767;
// The thin border of the text box, counted four times in its least height.
constexpr int kBorderHeight = 1;
// Between the text and the arrows.
constexpr int kTextGap = 2;

// What a key press types, as a character; Backspace and Delete count as the
// characters they are, so that a field that takes no typing refuses them.
QString typedText(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QString(QChar(u'\b'));
    case Qt::Key_Delete:
        return QString(QChar(0x7F));
    default:
        // A Ctrl key is a command (select all, copy, undo), not a typed
        // character, whatever text the platform attaches to it.
        if ((event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier)
            return QString();
        return event.text();
    }
}

} // namespace

TOzSpinEdit::TOzSpinEdit(QWidget* parent) : QLineEdit(parent)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_button = new TOzSpinButton(this);
    m_button->resize(15, 17);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->SetFocusControl(this);
    connect(m_button, &TOzSpinButton::OnUpClick, this, [this] { UpClick(); });
    connect(m_button, &TOzSpinButton::OnDownClick, this, [this] { DownClick(); });
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, &TOzSpinEdit::OnChange);
    updateMinimumHeight();
    layoutButton();
}

void TOzSpinEdit::SetAutoSize(bool on)
{
    m_autoSize = on;
    setSizePolicy(sizePolicy().horizontalPolicy(), on ? QSizePolicy::Fixed : QSizePolicy::Preferred);
}

int TOzSpinEdit::MaxLength() const { return maxLength() == kNoMaxLength ? 0 : maxLength(); }

void TOzSpinEdit::SetMaxLength(int length) { setMaxLength(length > 0 ? length : kNoMaxLength); }

int TOzSpinEdit::textValue() const
{
    bool ok = false;
    const int value = text().trimmed().toInt(&ok, 10);
    return ok ? value : m_minValue;
}

int TOzSpinEdit::limited(long long value) const
{
    // Equal bounds mean none; a minimum above the maximum still wins below.
    if (m_minValue != m_maxValue) {
        if (value < m_minValue)
            value = m_minValue;
        else if (value > m_maxValue)
            value = m_maxValue;
    }
    return int(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int TOzSpinEdit::Value() const { return limited(textValue()); }

void TOzSpinEdit::SetValue(int value) { setText(QString::number(limited(value))); }

bool TOzSpinEdit::IsValidChar(QChar key) const
{
    const QString decimal = NumberLocale().decimalPoint();
    const bool number = (key >= u'0' && key <= u'9') || key == u'+' || key == u'-' ||
                        (!decimal.isEmpty() && key == decimal.front());
    bool valid = number || key.category() == QChar::Other_Control;
    if (!m_editorEnabled && valid && (key >= u' ' || key == u'\b'))
        valid = false;
    return valid;
}

void TOzSpinEdit::step(long long by)
{
    if (isReadOnly())
        Beep();
    else
        SetValue(limited(Value() + by));
    emit OnBtnClick();
}

void TOzSpinEdit::UpClick() { step(m_increment); }

void TOzSpinEdit::DownClick() { step(-static_cast<long long>(m_increment)); }

void TOzSpinEdit::Beep() { QApplication::beep(); }

void TOzSpinEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        UpClick();
        event->accept();
        return;
    case Qt::Key_Down:
        DownClick();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QPointer<TOzSpinEdit> self(this);
        const int key = event->key();
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        event->accept();
        emit OnReturn();
        // Handed on so that the form's default button answers as well.
        if (self && self->parentWidget())
            QCoreApplication::postEvent(self->parentWidget(), new QKeyEvent(QEvent::KeyPress, key, modifiers));
        return;
    }
    default:
        break;
    }
    if (!canChangeText() && (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))) {
        event->accept();
        return;
    }
    const QString typed = typedText(*event);
    for (const QChar c : typed) {
        if (!IsValidChar(c)) {
            event->accept();
            Beep();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TOzSpinEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // What an input method commits is typed text as well.
    for (const QChar c : event->commitString()) {
        if (!IsValidChar(c)) {
            event->accept();
            Beep();
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}

void TOzSpinEdit::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        // The line edit would select all by itself here; AutoSelect decides.
        QFocusEvent plain(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
    } else {
        QLineEdit::focusInEvent(event);
    }
    if (m_autoSelect && reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason)
        selectAll();
}

void TOzSpinEdit::focusOutEvent(QFocusEvent* event)
{
    // A menu or another window taking the focus does not leave the field.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        const int typed = textValue();
        if (typed != limited(typed))
            SetValue(typed);
    }
    QLineEdit::focusOutEvent(event);
}

void TOzSpinEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    layoutButton();
}

void TOzSpinEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateMinimumHeight();
        layoutButton();
    }
}

void TOzSpinEdit::layoutButton()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect client = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int buttonWidth = m_button->width();
    m_button->setGeometry(client.right() + 1 - buttonWidth, client.top(), buttonWidth, client.height());
    // The text stops short of the arrows.
    const QMargins margins(0, 0, buttonWidth + kTextGap, 0);
    if (textMargins() != margins)
        setTextMargins(margins);
}

void TOzSpinEdit::updateMinimumHeight()
{
    const int text = fontMetrics().height();
    const int system = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).height();
    setMinimumHeight(4 * kBorderHeight + text + std::min(text, system) / 4);
}

void TOzSpinEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard menu offers no editing on a read-only line edit; it is
    // made so while the menu is built when the field takes no typing.
    const bool readOnly = isReadOnly();
    if (!canChangeText())
        setReadOnly(true);
    QMenu* menu = createStandardContextMenu();
    setReadOnly(readOnly);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TOzSpinEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection.
    if (event->button() == Qt::MiddleButton && !canChangeText()) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TOzSpinEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (!canChangeText()) {
        event->ignore();
        return;
    }
    QLineEdit::dragEnterEvent(event);
}

void TOzSpinEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (!canChangeText()) {
        event->ignore();
        return;
    }
    QLineEdit::dragMoveEvent(event);
}

void TOzSpinEdit::dropEvent(QDropEvent* event)
{
    if (!canChangeText()) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

} // namespace kq
