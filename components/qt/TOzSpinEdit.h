#pragma once
// The whole-number field of the dialogs: a line edit with an arrow pair on
// its right. Typing is filtered key by key (a refused key beeps), the value
// is kept within MinValue..MaxValue unless the two are equal, and Enter is
// handed on to the form so its default button still answers.
//
// Not a QSpinBox: that one refuses or fixes up text as it is typed, while
// here any text may stand until the field is left and reads as MinValue
// when it is no number.

#include <QLineEdit>

namespace kq {

class TOzSpinButton;

class TOzSpinEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TOzSpinEdit(QWidget* parent = nullptr);

    TOzSpinButton* Button() const { return m_button; }

    // Selects all the text when the field is entered other than by a click.
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on) { m_autoSelect = on; }
    // The height follows the font.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    // Off: only the arrows change the value.
    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool on) { m_editorEnabled = on; }
    int Increment() const { return m_increment; }
    void SetIncrement(int step) { m_increment = step; }
    // 0 for no limit.
    int MaxLength() const;
    void SetMaxLength(int length);
    int MinValue() const { return m_minValue; }
    void SetMinValue(int value) { m_minValue = value; }
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value) { m_maxValue = value; }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on) { setReadOnly(on); }

    // The text's number within the bounds; MinValue for a text that is no
    // number.
    int Value() const;
    void SetValue(int value);

    virtual bool IsValidChar(QChar key) const;
    virtual void UpClick();
    virtual void DownClick();

signals:
    void OnBtnClick();
    void OnChange();
    void OnReturn();

protected:
    // The sound of a refused key or arrow; tests count it.
    virtual void Beep();

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The text's number as it stands, unbounded.
    int textValue() const;
    int limited(long long value) const;
    bool canChangeText() const { return m_editorEnabled && !isReadOnly(); }
    void step(long long by);
    void layoutButton();
    void updateMinimumHeight();

    TOzSpinButton* m_button = nullptr;
    bool m_autoSelect = true;
    bool m_autoSize = true;
    bool m_editorEnabled = true;
    int m_increment = 1;
    int m_minValue = 0;
    int m_maxValue = 0;
};

} // namespace kq
