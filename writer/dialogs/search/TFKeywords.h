#pragma once
// The keywords window: the document's keywords and the keyword slots of one
// page. Changes go straight to the page record and the keyword objects.

#include "writer/dialogs/base/DialogBase.h"

#include <cstdint>
#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace kq {

class TXBKCustomFrameSet;
class TXBKListView;
class TXBKoggetto;
class TXBKset;

struct KeywordsHost {
    TXBKset* document = nullptr;
    TXBKCustomFrameSet* editor = nullptr;
    // The document's page of the editor's current box; nullptr when none.
    std::function<TXBKoggetto*()> currentPage;
};

class TFKeywords : public DialogBase {
    Q_OBJECT
public:
    static constexpr const char* kNewKeyword = "Nuova parola chiave";

    TFKeywords(DialogServices& services, KeywordsHost host, QWidget* parent = nullptr);
    ~TFKeywords() override;

    void SetPage(TXBKoggetto* page);
    void Reload();
    // The page shown, looked up each time: storing a page puts a new object
    // in its place. nullptr when none.
    TXBKoggetto* Page() const;
    std::int32_t SelectedKeyword() const { return m_selectedKeyword; }

    void CancellaParolaChiaveClick();
    void XBKListViewKWClick();
    void AddKeyGloToPageClick();
    void NuovaParolaGlobaleClick();
    void CancellaKeyGlobClick();
    void CercaKeyClick();
    void CBListaPagClick();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillKeyList();
    void KeyListClick();
    void modified();

    KeywordsHost m_host;
    std::int32_t m_pageIndex = -1;
    std::int32_t m_selectedKeyword = -2;
    QListWidget* m_keyList = nullptr;
    TXBKListView* m_listKW = nullptr;
    TXBKListView* m_listPag = nullptr;
    QCheckBox* m_listaPag = nullptr;
};

} // namespace kq
