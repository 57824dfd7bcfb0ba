#pragma once
// The page chooser: the author builds an ordered list of the open document's
// pages while browsing them in a preview. The caller reads the list after
// the chooser closed with OK; a page is never listed twice.

#include "writer/dialogs/base/DialogBase.h"

#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kq {

class PageBrowser;
class PageChoiceList;
class TInsiemeCornici;
class TXBKoggetto;
class TXBKset;

class TFscegliPag : public DialogBase {
    Q_OBJECT
public:
    // editor is the main editor whose page the current-page button shows.
    TFscegliPag(DialogServices& services, TXBKset* document, TInsiemeCornici* editor, QWidget* parent = nullptr);
    ~TFscegliPag() override;

    // The chosen pages' references, in list order.
    std::vector<std::int32_t> ChosenRefs() const;

    void BAggiungiPaginaClick();
    void BCestinaFileClick();

    PageBrowser* Browser;
    QLabel* LabelNum;
    QPushButton* BAggiungiPagina;
    QPushButton* BCestinaFile;
    PageChoiceList* PagScelte;
    QCheckBox* CBsegna;
    QPushButton* BOk;
    QPushButton* BAnnulla;

protected:
    void FormShow() override;

private:
    void PreviewDoLink(TXBKoggetto* target);
    // Appends the page with the icon the page list shows for it.
    void AddChosen(const TXBKoggetto& page);
};

} // namespace kq
