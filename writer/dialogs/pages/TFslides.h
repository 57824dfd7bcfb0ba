#pragma once
// The slide-show editor: the chain of pages that follows a start page, each
// shown for its delay before the next. Pages are added from the page list
// (the selected one, by dragging, or all at once), the slides reordered,
// removed and given their delays; OK writes the chain into the page records.

#include "writer/dialogs/base/DialogBase.h"

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;

namespace kq {

class PageBrowser;
class SlideList;
class TInsiemeCornici;
class TOzSpinEdit;
class TXBKListView;
class TXBKoggetto;
class TXBKset;

class TFslides : public DialogBase {
    Q_OBJECT
public:
    static constexpr int kAddDelay = 5;
    static constexpr int kSlideDelay = 3;
    static constexpr int kDelayMax = 10000;

    // startPage: the page the chain starts at; without one the dialog closes
    // at once with 2.
    TFslides(DialogServices& services, TXBKset& document, TXBKoggetto* startPage, QWidget* parent = nullptr);
    ~TFslides() override;

    int exec() override;

    // Lists page with the delay, before the selected slide when insert is
    // set and one is selected, else at the end. The start page is refused
    // while the list is empty; a page already listed is only selected.
    void AddSlide(TXBKoggetto& page, int delay, bool insert);
    void BAddPageClick();
    void BtutteClick();
    void SpeedButton4Click();
    void BCancClick();
    void BupClick();
    void BdownClick();
    // The selected slide's delay into EtempoCorr, its page into the preview.
    void SlideClick();

    // Told when OK changed the document (the document's own flag is set anyway).
    std::function<void()> OnModified;

    PageBrowser* Browser;
    TXBKListView* XBKListViewPag;
    TInsiemeCornici* Preview;
    QPushButton* BAddPage;
    QPushButton* Btutte;
    QPushButton* SpeedButton4;
    TOzSpinEdit* Etempo;
    QLabel* LpagCorr;
    SlideList* ListView1;
    QToolButton* Bup;
    QToolButton* Bdown;
    QToolButton* BCanc;
    TOzSpinEdit* EtempoCorr;
    // The start page's own delay: the first slide follows it after that long.
    TOzSpinEdit* EtempoPagCorr;
    QCheckBox* CBpreview;
    QPushButton* BOk;
    QPushButton* BAnnulla;

protected:
    void FormShow() override;
    bool OkChecks() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ClearSlides();
    void PagesDropped(const std::vector<std::int32_t>& refs, int row);
    void SelectRow(int row);
    void ShowPreview(int page);
    void DelayEdited();
    TXBKoggetto* LivePage(std::int32_t ref) const;

    TXBKset& m_document;
    TXBKoggetto* m_start;
    int m_previewPage = -1;
    bool m_building = false;
};

} // namespace kq
