#pragma once
// Edits the raw HTML text an object carries for the export (link or image
// parameters, a page's head, a table's parameters, multimedia code): plain
// text in which references to document objects stand as small markers,
// with buttons to insert markers, a list of saved templates and the usual
// editing aids. A host dialog places it on a tab of its own:
//
//     auto* panel = new TWrapperPanel(tab);
//     panel->SetCaption("...");              // the note above the editor
//     panel->SetMask("*.tab_txt;");
//     panel->Confirm = true;
//     panel->SetMainXBKset(&document);       // markers resolve against it
//     panel->OnGetRif = [&](QObject* s, std::uint8_t code, std::int32_t& ref) { window.PickReference(s, code, ref); };
//     panel->LoadFromObject(object);         // at show
//     panel->SaveToObject(object);           // at OK: nothing when unedited

#include "model/ContentReader.h"

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace kq {

class DialogServices;
class TInsiemeCornici;
class TOzSpinEdit;
class TXBKoggetto;
class TXBKset;

enum class TWrapperKind { wkNormal, wkPrototype };

class TWrapperPanel : public QWidget {
    Q_OBJECT
public:
    TWrapperPanel(DialogServices& services, QWidget* parent = nullptr);
    ~TWrapperPanel() override;

    // --- properties
    TWrapperKind Kind() const { return m_kind; }
    void SetKind(TWrapperKind kind);
    const QString& Mask() const { return m_mask; }
    // Patterns, each closed by ";"; refreshes the template list.
    void SetMask(const QString& mask);
    const std::vector<QString>& Patterns() const { return m_patterns; }
    QString Directory;
    bool DirApp = false;
    bool Confirm = false;
    void SetCanInsObj(bool value);
    void SetCanInsDim(bool value);
    void SetCanInsText(bool value);
    void SetIsPercent(bool value);
    bool IsPercent() const;
    void SetCaption(const QString& caption);
    TXBKset* MainXBKset() const { return m_main; }
    void SetMainXBKset(TXBKset* document);
    // Asks the host for a reference of the marker kind (21 to 24); the
    // reference comes in with the current value.
    std::function<void(QObject* sender, std::uint8_t kind, std::int32_t& reference)> OnGetRif;
    // Whether a template may replace the content; the Confirm question when unset.
    std::function<void(QObject* sender, const QString& source, bool& allow)> OnChangeFile;
    TOzSpinEdit* X = nullptr;
    TOzSpinEdit* Y = nullptr;
    std::int32_t FundamentalRef = -1;
    // What the prototype kind offers for insertion.
    std::vector<QString> Parameters;
    std::vector<QString> Files;

    // --- content
    void LoadFromStream(const std::vector<std::uint8_t>* stream);
    // Nothing when the text is unedited; else the stream becomes int32 0 and
    // the text. The stream's size.
    std::int64_t SaveToStream(SharedBytes& stream);
    void LoadFromObject(const TXBKoggetto& object);
    void SaveToObject(TXBKoggetto& object);
    void Clear();
    void LoadTemplate(const std::filesystem::path& file);
    void SaveTemplate(const std::filesystem::path& file);
    // A marker at the caret; the second kind also carries a text.
    void InsertMarker(std::int32_t value, std::uint8_t kind);
    void InsertListMarker(const QString& text, std::int32_t index, std::uint8_t kind);
    bool Modified() const;
    // The editor's text with the markers' codes (document text).
    std::string Text() const;
    void RefreshTemplates();
    std::filesystem::path TemplateFolder() const;
    bool ConfirmChange(const QString& source, bool fromCombo);

    TInsiemeCornici* Editor() const { return m_editor; }
    TXBKset& Document() const { return *m_doc; }
    QComboBox* CBmodelli = nullptr;

private:
    void buildButtons();
    void pasteCode(const std::string& text);
    void askReference(std::uint8_t kind, std::int32_t start);
    void chooseTemplate(int index);
    void loadTemplateDialog();
    void saveTemplateDialog();
    void markerProperties(TXBKoggetto* marker);
    void pickFromList(QPushButton* button, std::uint8_t kind);
    void undo();
    // Cut and copy need something selected; undo, a step to take back.
    bool canCutOrCopy() const;
    void refreshEditButtons();
    QMenu* insertMenu(QWidget* parent);
    QMenu* markerMenu();
    QMenu* editorMenu();

    DialogServices& m_services;
    TWrapperKind m_kind = TWrapperKind::wkNormal;
    QString m_mask;
    std::vector<QString> m_patterns;
    TXBKset* m_main = nullptr;
    std::unique_ptr<TXBKset> m_doc;
    TInsiemeCornici* m_editor = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_refBar = nullptr;
    QWidget* m_templateBar = nullptr;
    QWidget* m_protoBar = nullptr;
    QWidget* m_objRow = nullptr;
    QWidget* m_dimPanel = nullptr;
    QCheckBox* m_percent = nullptr;
    std::vector<QWidget*> m_objButtons;
    std::vector<QWidget*> m_textButtons;
    QPushButton* m_insParam = nullptr;
    QPushButton* m_insFile = nullptr;
    QPushButton* m_cut = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_undo = nullptr;
    QMenu* m_editorMenu = nullptr;
    QAction* m_insertItem = nullptr;
    QAction* m_cutItem = nullptr;
    QAction* m_copyItem = nullptr;
    QAction* m_undoItem = nullptr;
    std::vector<QAction*> m_textItems;
    std::vector<QAction*> m_dimItems;
    std::vector<QAction*> m_objItems;
    QString m_currentTemplate;
    bool m_filling = false;
    bool m_canInsObj = false;
    bool m_canInsDim = false;
    bool m_canInsText = false;
};

} // namespace kq
