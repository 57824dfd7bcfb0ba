#pragma once
// The index insertion dialog: a flat list of pages in the order the user
// sorted them, or the document's reading order with its chapters, and how a
// click on an entry opens its page. The opener hands the result to the
// text box's index insertion.

#include "editor/TXBKTextAttributes.h"
#include "writer/dialogs/base/DialogBase.h"

#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kq {

class RadioGroup;
class TXBKListView;
class TXBKoggetto;
class TXBKorderedTree;
class TXBKset;

class TFindice : public DialogBase {
    Q_OBJECT
public:
    // Throws ContentReadError when the stored reading order cannot be read.
    TFindice(DialogServices& services, TXBKset& document, QWidget* parent = nullptr);
    ~TFindice() override;

    // Result after OK: "level.caption" with the page, or none for a chapter.
    std::vector<IndexEntry> Entries;
    // RGcoll's choice: whole page, current frame, named frame.
    IndexLinkMode LinkMode() const;
    // Eframe's text as the document keeps text.
    std::string FrameName() const;
    // The page being edited listed under its current title, which the
    // document learns only when the page is left.
    void ShowPageTitle(const TXBKoggetto& page, const std::string& title);

    QTabWidget* PageControl1;
    QWidget* TSlineare;
    QWidget* TSpredef;
    QWidget* TSgerarchico;
    TXBKListView* XBKListViewPag;
    QCheckBox* CBsel;
    TXBKorderedTree* XBKorderedTree1;
    RadioGroup* RGcoll;
    QLineEdit* Eframe;
    QPushButton* BOk;
    QPushButton* BAnnulla;

protected:
    bool OkChecks() override;

private:
    void FormCreateTree(TXBKset& document);
};

} // namespace kq
