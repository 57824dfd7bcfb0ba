#pragma once
// The two-column property grid of custom objects. In PropCreate each row
// defines a property (name, kind); in PropEdit the rows are the defined
// properties and their values are edited in place with an editor that
// suits the kind: text, colour combo, font combo, or a "..." button with
// which the application picks a page, picture or packed file.

#include "components/u3propList.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace kq {

class MessageBoxes;
class TFColorComboBox;
class TFFontComboBox;

enum class TOzPropListType { PropCreate, PropEdit };

class TOzPropList : public QWidget {
    Q_OBJECT
public:
    explicit TOzPropList(QWidget* parent = nullptr);
    ~TOzPropList() override;

    TOzPropListType Kind() const { return m_kind; }
    void SetKind(TOzPropListType kind);
    bool DisplayColorNames() const { return m_colorNames; }
    void SetDisplayColorNames(bool on);
    // Where "incorrect usage" is shown.
    MessageBoxes* Messages = nullptr;
    // The colour dialog for "Personalizzato"; nothing on Cancel.
    std::function<std::optional<QColor>(const QColor& initial)> LinkedColorDialog;
    // The application picks a value of kinds 6 to 8 (OnEdit) and names one.
    std::function<void(TProp& prop)> OnEdit;
    std::function<void(TProp& prop)> OnShowObj;
    std::function<void(const std::string& name, std::string& caption)> OnGetName;

    void LoadDefinitions(std::span<const std::uint8_t> stream);
    void LoadValues(std::span<const std::uint8_t> stream);
    // Nothing in PropCreate ("incorrect usage").
    std::optional<std::vector<std::uint8_t>> SaveValues();
    // The definitions as rows stand, in list order (name, type number).
    std::vector<std::uint8_t> SaveDefinitions() const;

    int Count() const { return int(m_rows.size()); }
    const TProp& Row(int i) const { return *m_rows.at(std::size_t(i)); }
    // The text a row is listed under: the lower-case name.
    std::string RowText(int i) const { return PropKey(Row(i).name); }
    int CurrentRow() const { return m_current; }
    void SetCurrentRow(int row, bool focus = true);
    // A new empty definition row (PropCreate), selected, its name editor open.
    void AddRow();
    void DeleteCurrentRow();
    int Split() const { return m_split; }
    int EditColumn() const { return m_column; }
    int RowHeight() const;

    // A name as typed made a valid, unique one.
    static std::string CleanName(std::string_view typed);
    std::string UniqueName(std::string name, int except) const;
    // The caption of a value of kinds 6 to 8.
    std::string GetValueName(const std::string& value) const;

    QLineEdit* TEdit1;
    QComboBox* KindCombo;
    TFFontComboBox* FontCombo;
    TFColorComboBox* TFColorComboBox1;
    QToolButton* TSpeedButton1;

protected:
    void DoEdit();
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void clear();
    void hideEditors();
    void showEditor(bool focus);
    void commitText();
    void sortRows();
    void incorrectUsage();
    int rowAt(int y) const;
    QRect rowRect(int row) const;
    TProp* current();
    bool editorHasFocus() const;

    TOzPropListType m_kind = TOzPropListType::PropCreate;
    bool m_colorNames = true;
    std::vector<std::unique_ptr<TProp>> m_rows;
    int m_current = -1;
    int m_split = 0;
    int m_column = 1;
    bool m_dragging = false;
    bool m_textModified = false;
    bool m_forwarding = false; // a key is on its way to an editor
};

} // namespace kq
