#pragma once
// The writer's modeless search window: pages by keyword, a word query over
// the pages, find in the page and in the following pages, and replace in
// the page or throughout the document. It acts on the main window's
// document and editor, handed in through SearchHost.

#include "writer/dialogs/base/DialogBase.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace kq {

class TXBKCustomFrameSet;
class TXBKListView;
class TXBKoggetto;
class TXBKset;

// What the search window needs of the main window.
struct SearchHost {
    TXBKset* document = nullptr;
    TXBKCustomFrameSet* editor = nullptr;
    // The status bar's text; an empty text puts its panels back.
    std::function<void(const QString&)> status;
    // True while an operation runs (the main window is not idle), false after.
    std::function<void(bool busy)> busy;
    // "Mostra cornici" released; unset, the editor's nested frames go off.
    std::function<void()> nestedOff;
    // The main window's Edit menu, disabled while this window is active.
    std::function<void(bool enabled)> editMenuEnabled;
};

class TFcerca : public DialogBase {
    Q_OBJECT
public:
    TFcerca(DialogServices& services, SearchHost host, QWidget* parent = nullptr);
    ~TFcerca() override;

    void ResetPageSearch();
    void ReloadKeywords();
    void SaveOptions();
    void ApplySearchOptions();
    // The first page after the main page that satisfies the query, and the
    // term that matched; nullptr when none.
    TXBKoggetto* FindInNextPages(std::string& term) const;

    void BCNellaPaginaClick();
    void BContinuaNellIpertestoClick();
    void BsostClick();
    void Bcerca2Click();
    void BsostTutteClick();
    void BSostTutteIpertestoClick();
    void SpeedButton1Click();
    void BCercaClick();

    // The tabs the main window chooses before showing the window.
    QWidget* TSkey() const { return m_tsKey; }
    QWidget* TSparola() const { return m_tsParola; }
    QWidget* TSsost() const { return m_tsSost; }
    void SetActiveTab(QWidget* tab);
    QWidget* ActiveTab() const;
    std::int32_t SelectedKeyword() const { return m_selectedKeyword; }

protected:
    void FormShow() override;
    void FormClose() override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BusyGuard;
    void build();
    void FormActivate();
    void FormDeactivate();
    void loadOptions();
    int searchFlags() const;
    bool readOnly() const;
    void showPage(const TXBKoggetto& page);
    void status(const QString& text);
    void TermEdited(QComboBox* source);
    // F3 and F4 of the shown tab; false for any other key.
    bool functionKey(const QKeyEvent& key);
    void KeywordClick();
    void PageListClick(TXBKListView* list, bool findTerms);
    // false after Cancel.
    bool ReplaceAllInPage(const std::string& s, const std::string& r);
    TXBKoggetto* NextPageWith(const std::string& s) const;

    SearchHost m_host;
    std::int32_t m_selectedKeyword = -2;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_tsKey = nullptr;
    QWidget* m_tsParola = nullptr;
    QWidget* m_tsSost = nullptr;
    QWidget* m_tsDove = nullptr;
    QWidget* m_tsLista = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_labelEbook = nullptr;
    TXBKListView* m_listKW = nullptr;
    TXBKListView* m_listPag = nullptr;
    TXBKListView* m_listPagPar = nullptr;
    QComboBox* m_edit2 = nullptr;
    QComboBox* m_edit3 = nullptr;
    QComboBox* m_edit5 = nullptr;
    QComboBox* m_edit6 = nullptr;
    QPushButton* m_bcNellaPagina = nullptr;
    QPushButton* m_bContinua = nullptr;
    QCheckBox* m_caps1 = nullptr;
    QCheckBox* m_comp1 = nullptr;
    QComboBox* m_sostSrc = nullptr;
    QComboBox* m_sostDest = nullptr;
    QCheckBox* m_conferma = nullptr;
    QCheckBox* m_confT = nullptr;
    QCheckBox* m_caps = nullptr;
    QCheckBox* m_comp = nullptr;
    QRadioButton* m_parti0 = nullptr;
    QRadioButton* m_partiCur = nullptr;
    bool m_moving = false;
};

} // namespace kq
