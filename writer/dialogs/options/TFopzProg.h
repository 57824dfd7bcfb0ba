#pragma once
// The program options dialog: the writer's general options, what to do with
// each kind of file linked into an e-book, and the spell checker's language
// and rules. Made for one use; only OK stores, except deleting an extension
// and resetting the window placements, which act at once.

#include "writer/dialogs/base/DialogBase.h"

#include <QListWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kq {

class TOzSpellChecker;
class TOzSpinEdit;
class TXBKCustomFrameSet;

// What the dialog changes in the main window.
struct ProgramOptionsHost {
    TOzSpellChecker* spellChecker = nullptr;
    TXBKCustomFrameSet* editor = nullptr;
    std::function<int()> formLim;
    std::function<void(int)> setFormLim;
    std::function<void()> loadOptions; // the main window's LoadOptions
    // The document is checked in this language (an LCID) from now on.
    std::function<void(int)> setDocumentLanguage;
    // Stops the main window writing its placement at close.
    std::function<void()> stopPlacements;
};

// The action for files of one extension.
struct TExtData {
    int comp = 0; // 0 ask, 1 save, 2 the desktop's program, 3 appPath
    std::string appPath;
    std::string nam;
};

// The extension list: captions edited in place.
class ExtListView : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    bool CaptionEditing() const { return state() == QAbstractItemView::EditingState; }
    // Ends the edit keeping the old caption.
    void CancelEdit();

signals:
    // Delete released without shift while no caption is edited.
    void DeleteReleased();

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
};

class TFopzProg : public DialogBase {
    Q_OBJECT
public:
    enum class StartTab { Editor, Helper };

    TFopzProg(DialogServices& services, ProgramOptionsHost host, QWidget* parent = nullptr);
    ~TFopzProg() override;

    // The tab shown first; the image-edit dialog's opener also changes the labels.
    void ShowTab(StartTab tab);
    void SetImageEditLabels();

    // The spell languages listed, by name (tests).
    QComboBox* languages() const { return m_lang; }
    bool spellPanelShown() const { return m_spellShown; }

protected:
    void FormShow() override;
    bool OkChecks() override;

private:
    void buildEditorTab(QWidget* page);
    void buildHelperTab(QWidget* page);
    void buildSpellTab(QWidget* page);
    void loadEditor();
    void loadExtensions();
    void loadSpelling();
    void selectExtension();
    void storeExtensionFields();
    void addExtension();
    void deleteExtension();
    void browseProgram();
    void captionChanged(QListWidgetItem* item);
    void resetWindowSettings();
    void writeEditor();
    void writeExtensions();
    void writeSpelling();
    void applyLanguage(int lcid);

    ProgramOptionsHost m_host;
    QTabWidget* m_pages = nullptr;
    QWidget* m_tabEditor = nullptr;
    QWidget* m_tabHelper = nullptr;
    QWidget* m_tabSpell = nullptr;
    // Editor
    QCheckBox* m_regBlank = nullptr;
    QCheckBox* m_sugg = nullptr;
    QCheckBox* m_autoHide = nullptr;
    QCheckBox* m_virgolette = nullptr;
    QCheckBox* m_promem = nullptr;
    TOzSpinEdit* m_editTime = nullptr;
    QCheckBox* m_bak = nullptr;
    TOzSpinEdit* m_maxCacheImg = nullptr;
    TOzSpinEdit* m_undoDeep = nullptr;
    TOzSpinEdit* m_formLim = nullptr;
    QCheckBox* m_bordo = nullptr;
    QCheckBox* m_cercaTop = nullptr;
    QButtonGroup* m_cursors = nullptr;
    QCheckBox* m_alt = nullptr;
    QCheckBox* m_notSaveTool = nullptr;
    QCheckBox* m_txt = nullptr;
    // Estensioni/applicazioni
    QLabel* m_labelExt = nullptr;
    QLabel* m_labelExt2 = nullptr;
    ExtListView* m_list = nullptr;
    QButtonGroup* m_comp = nullptr;
    QLineEdit* m_descriz = nullptr;
    QLineEdit* m_appPath = nullptr;
    std::map<QListWidgetItem*, TExtData> m_extData;
    std::map<QListWidgetItem*, QString> m_captions; // the caption each item has taken
    bool m_loading = false;
    // Ortografia
    QLabel* m_label1 = nullptr;
    QWidget* m_panelOrto = nullptr;
    QComboBox* m_lang = nullptr;
    std::vector<std::pair<QCheckBox*, int>> m_spellBits; // box, option bit
    QCheckBox* m_progr = nullptr;
    QCheckBox* m_auto = nullptr;
    bool m_spellShown = false; // PanelOrto shows: the checker is open
};

} // namespace kq
