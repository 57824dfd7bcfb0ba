// The commands that move between pages, change what the editor shows, open
// the page-level and document-level dialogs, and act on the selected image,
// zone or table.
#include "writer/MainForm.h"

#include "components/qt/CommandAttach.h"
#include "components/qt/CommandTable.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/ObjectClipboard.h"
#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/TXBKpage.h"
#include "model/HeaderFooterPages.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "platform/qt/PostedMessage.h"

#include <QAction>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace kq::writer {

namespace {

// Upper bound for the page numbers that GoToPageNumber and Pagina11Click hand to the editor.
constexpr int kLargestPage = 260000;
constexpr const char* kPageBox = "PageNumber";

bool pageIsFree(const TXBKset& document, int index)
{
    // A missing object counts as not free, so the loops that skip free pages stop there.
    const TXBKoggetto* page = document.GetObject(0, index);
    return page && page->IsFree();
}

// A table and cell from a control: a table view gives its table, a cell box its table and itself.
bool tableOf(QWidget* control, TMyyTable*& table, TXBKbox*& cell)
{
    if (auto* view = qobject_cast<TMyyTable*>(control)) {
        table = view;
        cell = nullptr;
        return true;
    }
    // A cell may sit several widgets below its table, so the parents are climbed until a table
    // view turns up. A text box outside a table is refused at once.
    if (auto* box = qobject_cast<TXBKbox*>(control); box && box->IsTableCell())
        for (QWidget* w = box->parentWidget(); w; w = w->parentWidget())
            if (auto* view = qobject_cast<TMyyTable*>(w)) {
                table = view;
                cell = box;
                return true;
            }
    // On failure the two outputs are left untouched; GetSelectedTable therefore clears them before
    // it calls.
    return false;
}

// Sets both the stored page and the one being edited, so neither undoes the other.
template <class Set>
void setPageField(TXBKpage& view, Set set)
{
    if (TXBKtesto* shown = view.ShownPage())
        set(*shown);
    // When both pointers give the same object, the setter runs once.
    if (TXBKtesto* working = view.WorkingPage(); working && working != view.ShownPage())
        set(*working);
}

} // namespace

// Binds handler names to methods. PageNumberChange is deliberately empty here: typing in the box
// moves nothing, and the page changes on the Return and button signals connected in
// setupPageCommands.
CommandHandlers TMainForm::pageCommandHandlers()
{
    return {
        {"PageNumberChange", [](QAction&) {}},
        {"Pagina11Click",
         [this](QAction& a) {
             // One handler serves two commands: the action named Pagina12 steps back, another
             // sender steps forward. The step is worked out here and captured by value, so the
             // command does not need the action.
             const int step = a.objectName() == QLatin1String("Pagina12") ? -1 : 1;
             m_commands.run([this, step] { Pagina11Click(step); });
         }},
        {"ScegliDaAnteprima1Click", runDialog(&TMainForm::ScegliDaAnteprima1Click)},
        {"VaiATestata1Click", runCommand(&TMainForm::VaiATestata1Click)},
        {"VaiAPie1Click", runCommand(&TMainForm::VaiAPie1Click)},
        {"Nessunaintestazione1Click", runCommand(&TMainForm::Nessunaintestazione1Click)},
        {"Nessunpidipagina1Click", runCommand(&TMainForm::Nessunpidipagina1Click)},
        {"Ricaricapagina1Click", runCommand(&TMainForm::Ricaricapagina1Click)},
        {"Mostracornici1Click", [this](QAction& a) { m_commands.run([this, &a] { Mostracornici1Click(&a); }); }},
        {"Editacornicedasola1Click", runCommand(&TMainForm::Editacornicedasola1Click)},
        {"Selezionabrano1Click", runCommand(&TMainForm::Selezionabrano1Click)},
        {"Selezionatutto3Click", runCommand(&TMainForm::Selezionatutto3Click)},
        {"CopiaSfondoincartellaappuntiClick", runCommand(&TMainForm::CopiaSfondoincartellaappuntiClick)},
        {"Stampacorrentecornice1Click", runDialog(&TMainForm::Stampacorrentecornice1Click)},
        {"Albumimmaginiefiles1Click", runDialog(&TMainForm::Albumimmaginiefiles1Click)},
        {"Cancellapagine1Click", runDialog(&TMainForm::Cancellapagine1Click)},
        {"Slides1Click", runDialog(&TMainForm::Slides1Click)},
        {"DiPagina1Click", [this](QAction& a) { RunDialogCommand([this, &a] { DiPagina1Click(&a); }); }},
        {"PropCornClick", runDialog(&TMainForm::PropCornClick)},
        {"NuovaPaginaClick", runDialog(&TMainForm::NuovaPaginaClick)},
        {"Incollapaginada1Click", runDialog(&TMainForm::Incollapaginada1Click)},
        {"Proprietaipertesto1Click", runDialog(&TMainForm::Proprietaipertesto1Click)},
        {"Img50percClick", [this](QAction&) { m_commands.run([this] { ImgPercentClick(50); }); }},
        {"Img100percClick", [this](QAction&) { m_commands.run([this] { ImgPercentClick(100); }); }},
        {"AddClickZoneClick", runCommand(&TMainForm::AddClickZoneClick)},
        {"CancelClickZoneClick", runCommand(&TMainForm::CancelClickZoneClick)},
        {"SecondoPianoClick", runCommand(&TMainForm::SecondoPianoClick)},
        {"PrimoPianoClick", runCommand(&TMainForm::PrimoPianoClick)},
        {"ProprietImmag1Click", runDialog(&TMainForm::ProprietImmag1Click)},
        {"EditaImgClick", runDialog(&TMainForm::EditaImgClick)},
        {"Selezionatabella1Click", runCommand(&TMainForm::Selezionatabella1Click)},
        {"Aggiungicolonna1Click", runCommand(&TMainForm::Aggiungicolonna1Click)},
        {"Aggiungiriga1Click", runCommand(&TMainForm::Aggiungiriga1Click)},
        {"Eliminariga1Click", runCommand(&TMainForm::Eliminariga1Click)},
        {"Eliminacolonna1Click", runCommand(&TMainForm::Eliminacolonna1Click)},
    };
}

// Looks in three places in turn: the active control as an image, the image of an active zone, then
// the control the pop-up was opened on. The result can be null, and callers test for it.
TMyyImage* TMainForm::SelectedImageView() const
{
    QWidget* active = m_editor->ActiveControl();
    if (auto* image = qobject_cast<TMyyImage*>(active))
        return image;
    if (auto* zone = qobject_cast<TMyyZona*>(active))
        return zone->Image();
    // The text box may have taken the focus back when the menu closed: the
    // picture the image pop-up was opened on is still the one meant.
    return qobject_cast<TMyyImage*>(m_popupControl.data());
}

void TMainForm::setupPageCommands()
{
    if (auto* box = qobject_cast<TOzSpinEdit*>(CommandBox(*this, kPageBox))) {
        box->setToolTip(QString::fromUtf8("Sfoglia pagine sequenzialmente"));
        box->setStatusTip(QString::fromUtf8(
            "Sfoglia pagine sequenzialmente; la pagina master corrente ha il numero mostrato"));
        if (QMenu* popup = CommandMenuShell(*this, "PopupMenuChPag")) {
            box->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(box, &QWidget::customContextMenuRequested, this,
                    [box, popup](const QPoint& at) { popup->popup(box->mapToGlobal(at)); });
        }
        // While a slide jump is pending, the box's signals are dropped, so a second page change
        // does not cut into the first. The flag is read when the signal comes, before a command is
        // started.
        connect(box, &TOzSpinEdit::OnReturn, this, [this] {
            if (!m_editor->SlideJumpPending)
                m_commands.run([this] { GoToPageNumber(); });
        });
        connect(box, &TOzSpinEdit::OnBtnClick, this, [this] {
            if (!m_editor->SlideJumpPending)
                m_commands.run([this] { PageNumberBtnClick(); });
        });
    }
    // The box names the page the editor shows.
    connect(m_editor, &TXBKCustomFrameSet::OnPageChanged, this, [this] {
        const int page = m_editor->MainPageNumber();
        // The page the box asked for keeps the colour the box gave it.
        auto* box = qobject_cast<TOzSpinEdit*>(CommandBox(*this, kPageBox));
        // The test for a negative page skips the -1 that ReloadCurrentPage sets for a moment. The
        // text is compared because GoToPageNumber and Pagina11Click write the box before they
        // switch: the number then matches already, and their red or normal colour must survive.
        if (page >= 0 && box && box->text().trimmed() != QString::number(page))
            showPageNumber(page, page >= m_document->ObjectCount(0));
    });
    // Run at setup too, so commands whose dialog has not been plugged in start out disabled.
    // SetPageDialogs runs it again.
    enablePageDialogCommands();
}

void TMainForm::SetPageDialogs(PageDialogs dialogs)
{
    // The whole set is replaced: a dialog left empty in the new set disables its commands, even if
    // the old set had it.
    m_pageDialogs = std::move(dialogs);
    enablePageDialogCommands();
}

void TMainForm::enablePageDialogCommands()
{
    // Pairs each handler with whether its dialog is there. The album dialog stands behind two
    // commands, so both go on and off together.
    const std::pair<const char*, bool> plugged[] = {
        {"Albumimmaginiefiles1Click", bool(m_pageDialogs.album)},
        {"Cancellapagine1Click", bool(m_pageDialogs.album)},
        {"EditaImgClick", bool(m_pageDialogs.editImage)},
        {"ProprietImmag1Click", bool(m_pageDialogs.imageProperties)},
        {"Slides1Click", bool(m_pageDialogs.slides)},
        {"PropCornClick", bool(m_pageDialogs.frameSetProperties)},
    };
    // Done for each handler, plugged or not. The loop below comes after it, so the enabled state
    // set there is the one that stays.
    for (const auto& [handler, on] : plugged)
        MakeCommandsRunning(*this, handler);
    // Actions are matched by their "handler" property, not by object name, so several actions that
    // share a handler change together.
    for (QAction* a : findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
        const QString runs = a->property("handler").toString();
        for (const auto& [handler, on] : plugged)
            if (runs == QLatin1String(handler))
                a->setEnabled(on);
    }
}

void TMainForm::FlushCurrentPage()
{
    // An unchanged page stays as it is shown, with its caret and its undo steps.
    if (m_viewerMode || !m_editor->Modified())
        return;
    ReloadCurrentPage();
}

void TMainForm::ReloadCurrentPage()
{
    // The number is read first, because setting -1 takes the page off and the editor would no
    // longer know it. Taking it off stores its edits; setting it again builds the view from the
    // stored page.
    const int page = m_editor->MainPageNumber();
    m_editor->SetMainPageNumber(-1);
    m_editor->SetMainPageNumber(page);
}

// --- page numbers

void TMainForm::showPageNumber(int page, bool beyond)
{
    auto* box = qobject_cast<TOzSpinEdit*>(CommandBox(*this, kPageBox));
    if (!box)
        return;
    QPalette palette = box->palette();
    // The normal colour comes from the application's palette, not from the box's own, which may
    // still be red from the call before.
    palette.setColor(QPalette::Text, beyond ? QColor(255, 0, 0) : QGuiApplication::palette().color(QPalette::Text));
    box->setPalette(palette);
    box->SetValue(page);
}

namespace {

// The box's number; unreadable or negative, 0.
int typedPage(QWidget* widget)
{
    auto* box = qobject_cast<TOzSpinEdit*>(widget);
    if (!box)
        return 0;
    bool ok = false;
    // " 12 " gives 12; "abc", "-3" and a number too large for int give 0.
    const int value = box->text().trimmed().toInt(&ok);
    return ok && value >= 0 ? value : 0;
}

} // namespace

void TMainForm::GoToPageNumber()
{
    if (m_editor->Switching())
        return;
    const int v = typedPage(CommandBox(*this, kPageBox));
    const int n = m_document->ObjectCount(0);
    const int c = m_editor->MainPageNumber();
    // The step is the whole distance from the shown page to the typed one, not just its direction.
    // From page 4 to a free page 6 it is 2, so the search goes on to 8, then 10.
    const int step = v - c;
    int p = v;
    if (v < n) {
        // A step of 0, when the typed page is the one shown, would loop for ever and is shut out.
        // Page 0 is accepted even if free. The search stays within 0 and n - 1 and ends on the
        // last number it can reach, free or not.
        while (pageIsFree(*m_document, p) && step != 0 && p + step < n && p + step >= 0 && p != 0)
            p += step;
    }
    p = std::min(p, kLargestPage);
    // Page n, one past the last, is the furthest that can be asked for: with 12 pages, typing 50
    // gives 12. The colour below goes by the typed number, so the box shows 12 in red.
    if (p > n)
        p = n;
    showPageNumber(p, v >= n);
    m_editor->SetMainPageNumber(p);
}

void TMainForm::PageNumberBtnClick()
{
    if (m_editor->ReadOnly())
        return;
    QWidget* box = CommandBox(*this, kPageBox);
    // The box takes no input while the page changes, so another click cannot start a second
    // change. The guard below enables it again even if the change throws.
    if (box)
        box->setEnabled(false);
    struct Enable {
        QWidget* box;
        ~Enable()
        {
            if (box)
                box->setEnabled(true);
        }
    } enable {box};
    GoToPageNumber();
}

void TMainForm::Pagina11Click(int step)
{
    if (m_editor->ReadOnly() || m_editor->Switching())
        return;
    const int n = m_document->ObjectCount(0);
    // Counts from the number in the box, not from the page on show. Text that cannot be read
    // counts as 0, so a step forward leads to page 1.
    int p = typedPage(CommandBox(*this, kPageBox)) + step;
    const bool beyond = p >= n;
    if (!beyond) {
        if (p < 0)
            p = 0;
        else
            while (pageIsFree(*m_document, p) && p + step < n && p + step >= 0 && p != 0 && p < kLargestPage)
                p += step;
    }
    p = std::min(p, kLargestPage);
    if (p > n)
        p = n;
    // The box is written before the editor switches, so the page-changed signal finds the number
    // already there and leaves the colour alone.
    showPageNumber(p, beyond);
    m_editor->SetMainPageNumber(p);
}

void TMainForm::ScegliDaAnteprima1Click()
{
    TXBKoggetto* current = m_document->GetObject(0, m_editor->MainPageNumber());
    TXBKoggetto* chosen = PickLinkTarget(6, current);
    // Pages are the objects of kind 0, the same kind GetObject was asked for above. Another kind,
    // or no choice, leaves the page as it is and gives the focus back.
    if (chosen && chosen->Kind() == 0)
        m_editor->SetMainPageNumber(chosen->Index());
    else
        m_editor->FocusActive();
}

void TMainForm::VaiATestata1Click()
{
    // The page's own header or, for "globale", the book's.
    TXBKtesto* page = GetCurrentText();
    // No current page and a page without a header end alike: nothing moves and the focus returns
    // to the editor.
    if (TXBKoggetto* header = page ? HeaderPageOf(*page) : nullptr)
        m_editor->PostGoToPage(header->Index());
    else
        m_editor->FocusActive();
}

void TMainForm::VaiAPie1Click()
{
    TXBKtesto* page = GetCurrentText();
    if (TXBKoggetto* footer = page ? FooterPageOf(*page) : nullptr)
        m_editor->PostGoToPage(footer->Index());
    else
        m_editor->FocusActive();
}

void TMainForm::Nessunaintestazione1Click()
{
    if (TXBKpage* view = GetCurrentPage()) {
        setPageField(*view, [](TXBKtesto& page) { page.Record().Page().SetHeaderPage(-2); });
        // The target is the page already on show: going to it again displays it with the changed
        // record.
        PostWindowMessage(m_editor, kMsgGoToPage, m_editor->MainPageNumber());
        SetModified(true);
    }
}

void TMainForm::Nessunpidipagina1Click()
{
    if (TXBKpage* view = GetCurrentPage()) {
        setPageField(*view, [](TXBKtesto& page) { page.Record().Page().SetFooterPage(-2); });
        PostWindowMessage(m_editor, kMsgGoToPage, m_editor->MainPageNumber());
        SetModified(true);
    }
}

// Reloads an unchanged page too, which FlushCurrentPage would leave alone.
void TMainForm::Ricaricapagina1Click() { ReloadCurrentPage(); }

// --- view

void TMainForm::Mostracornici1Click(QAction* sender)
{
    QAction* button = action("NestedButton");
    // The button has toggled itself; the menu item (which a checkable item
    // has toggled too) asks for the button's other state.
    if (button && sender != button)
        button->setChecked(!button->isChecked());
    // Called by hand because setChecked does not emit triggered(). It reads the button's state, so
    // the toggle above must come first.
    NestedButtonClick();
}

void TMainForm::NestedButtonClick()
{
    QAction* button = action("NestedButton");
    // A missing button counts as up: the frames are hidden.
    const bool down = button && button->isChecked();
    m_editor->SetShowNested(down);
    if (QAction* item = action("Mostracornici1")) {
        item->setCheckable(true);
        // Brings the menu item back in step with the button, whichever of the two was used, and
        // undoes the item's own toggle where it went the wrong way.
        item->setChecked(down);
    }
    setCommandVisible("PropCorn", down);
    m_editor->FocusActive();
}

void TMainForm::Editacornicedasola1Click()
{
    TXBKpage* view = GetCurrentPage();
    if (!view || !view->ShownPage() || !view->ShownPage()->Registered())
        return;
    // Hiding the frames shows the page again and frees its frames' views:
    // the page to edit is read before.
    const TXBKFrame* frame = view->OwnerFrame();
    // A frame that names a page gives that one; otherwise the view's own page is taken. Only this
    // number is used after the frames are hidden, since the view and the frame may be gone by
    // then.
    const int alone = frame && frame->PageNumber() >= 0 ? frame->PageNumber() : view->PageNumber();
    // The remembered control may be one of the views about to be freed, so it is forgotten first.
    m_popupControl = nullptr;
    if (QAction* button = action("NestedButton"))
        button->setChecked(false);
    NestedButtonClick();
    m_editor->PostGoToPage(alone);
}

void TMainForm::Selezionabrano1Click()
{
    TXBKbox* box = m_editor->ActiveBox();
    if (!box)
        return;
    box->setFocus();
    m_editor->SelectAll();
    // Asked for again, because taking the focus and selecting may have changed the active box.
    if (TXBKbox* selected = m_editor->ActiveBox()) {
        // Selecting draws nothing: the highlight is painted here, and no
        // caret blinks inside it.
        selected->Cursor().SetActive(false);
        selected->ShowSelection();
    }
    if (!m_viewerMode)
        UpdateTextInterface();
}

void TMainForm::Selezionatutto3Click()
{
    // Stricter than the method it calls: with a picture or a table view active, nothing is
    // selected.
    if (qobject_cast<TXBKbox*>(m_editor->ActiveControl()))
        Selezionabrano1Click();
}

void TMainForm::CopiaSfondoincartellaappuntiClick()
{
    TXBKtesto* page = GetCurrentText();
    TXBKoggetto* picture = page ? page->GetImageObject() : nullptr;
    // A page without a background picture leaves the clipboard alone.
    if (!picture)
        return;
    // As the object itself: a paste into a page brings the picture object,
    // a paste elsewhere the image.
    CopyObjectToClipboard(*picture);
}

void TMainForm::Stampacorrentecornice1Click() { m_editor->PrintPage(true); }

// --- dialogs

void TMainForm::Albumimmaginiefiles1Click()
{
    if (!m_pageDialogs.album)
        return;
    // Stored first, so the album works on a document that holds the edits of the page on show. The
    // delete command opens the same dialog with another argument.
    FlushCurrentPage();
    m_pageDialogs.album(-1);
}

void TMainForm::Cancellapagine1Click()
{
    if (!m_pageDialogs.album)
        return;
    FlushCurrentPage();
    m_pageDialogs.album(3);
}

void TMainForm::Slides1Click()
{
    if (!m_pageDialogs.slides)
        return;
    // The page's edits are stored first and the page stays shown behind the
    // dialog; it is read again afterwards, as the dialog rewrites its record.
    const int previous = m_editor->MainPageNumber();
    FlushCurrentPage();
    // As a destructor, it reads the page again and returns the focus even when the dialog ends in
    // an exception.
    struct Reshow {
        TMainForm* form;
        ~Reshow()
        {
            form->ReloadCurrentPage();
            form->Editor().FocusActive();
        }
    } reshow {this};
    // The object is looked up by number after the flush, so the dialog gets the page as it is then
    // stored.
    m_pageDialogs.slides(m_document->GetObject(0, previous));
}

void TMainForm::PropCornClick()
{
    if (m_pageDialogs.frameSetProperties)
        m_pageDialogs.frameSetProperties();
}

void TMainForm::NuovaPaginaClick()
{
    // Stores the current edits before the dialog can add a page or move away from this one.
    FlushCurrentPage();
    RunLinkDialog(9, nullptr);
}

void TMainForm::Incollapaginada1Click() { PickLinkTarget(10, nullptr); }

// --- images, zones and tables

void TMainForm::ImgPercentClick(int percent)
{
    // Stricter than SelectedImageView: an active zone or a picture remembered from the pop-up is
    // not scaled.
    if (TMyyImage* image = qobject_cast<TMyyImage*>(m_editor->ActiveControl()))
        image->ScaleToPercent(percent);
}

void TMainForm::AddClickZoneClick()
{
    QWidget* active = m_editor->ActiveControl();
    TMyyImage* image = qobject_cast<TMyyImage*>(active);
    // With a zone active, the new zone goes on the picture that zone belongs to.
    if (auto* zone = qobject_cast<TMyyZona*>(active))
        image = zone->Image();
    if (image)
        image->AddZone();
}

void TMainForm::CancelClickZoneClick()
{
    if (auto* zone = qobject_cast<TMyyZona*>(m_editor->ActiveControl()))
        if (TMyyImage* image = zone->Image())
            image->DeleteSelectedZone();
}

void TMainForm::SecondoPianoClick()
{
    if (auto* zone = qobject_cast<TMyyZona*>(m_editor->ActiveControl()))
        zone->MoveToBack();
}

void TMainForm::PrimoPianoClick()
{
    if (auto* zone = qobject_cast<TMyyZona*>(m_editor->ActiveControl()))
        zone->MoveToFront();
}

void TMainForm::ProprietImmag1Click()
{
    TMyyImage* image = SelectedImageView();
    if (!image || !m_pageDialogs.imageProperties)
        return;
    // The dialog may lead to the view being destroyed; the guard then turns null and the view is
    // not touched. Focus and the copy and cut commands are restored either way.
    QPointer<TMyyImage> guard(image);
    m_pageDialogs.imageProperties(*image);
    if (guard)
        guard->setVisible(true);
    m_editor->FocusActive();
    EnableCopyCut(true);
}

void TMainForm::EditaImgClick()
{
    TMyyImage* image = SelectedImageView();
    if (image && m_pageDialogs.editImage)
        m_pageDialogs.editImage(image->Object(), image->PictureObject());
}

bool TMainForm::GetSelectedTable(TMyyTable*& table, TXBKbox*& cell)
{
    table = nullptr;
    cell = nullptr;
    if (tableOf(m_editor->ActiveControl(), table, cell))
        return true;
    QWidget* remembered = m_popupControl;
    // The remembered control is good for one try: it is cleared even if it proves to be no table,
    // so a later command cannot act on an old target. When the active control already gave a
    // table, it is kept.
    m_popupControl = nullptr;
    return tableOf(remembered, table, cell);
}

void TMainForm::Selezionatabella1Click()
{
    TMyyTable* table = nullptr;
    TXBKbox* cell = nullptr;
    // The cell is not needed here: a table view and a box inside one of its cells both lead to
    // selecting the whole table.
    if (GetSelectedTable(table, cell))
        table->SelectInParentBox(table);
}

namespace {

// A table button stays disabled while its command runs.
class ButtonOff {
public:
    explicit ButtonOff(QAction* button) : m_button(button)
    {
        if (m_button)
            m_button->setEnabled(false);
    }
    ~ButtonOff()
    {
        // Enables the button whatever its state was before. If the action was deleted meanwhile,
        // the guarded pointer is null and nothing happens.
        if (m_button)
            m_button->setEnabled(true);
    }
    // A copy would enable the button as soon as it died, while the command was still running.
    ButtonOff(const ButtonOff&) = delete;
    ButtonOff& operator=(const ButtonOff&) = delete;

private:
    QPointer<QAction> m_button;
};

} // namespace

void TMainForm::Aggiungicolonna1Click()
{
    TMyyTable* table = nullptr;
    TXBKbox* cell = nullptr;
    // A table selected as a whole gives no cell and so no place to insert at; the command then
    // does nothing. The button is switched off after this test, so an early return leaves it as it
    // was.
    if (!GetSelectedTable(table, cell) || !cell)
        return;
    ButtonOff off(action("AddCol"));
    table->InsertColumnAtCell(cell);
}

void TMainForm::Aggiungiriga1Click()
{
    TMyyTable* table = nullptr;
    TXBKbox* cell = nullptr;
    if (!GetSelectedTable(table, cell) || !cell)
        return;
    ButtonOff off(action("AddRow"));
    table->InsertRowAtCell(cell);
}

void TMainForm::Eliminariga1Click()
{
    TMyyTable* table = nullptr;
    TXBKbox* cell = nullptr;
    if (!GetSelectedTable(table, cell) || !cell)
        return;
    ButtonOff off(action("CancRiga"));
    // The cell's own row goes, and its box may go with it, so neither pointer is used after this
    // call.
    table->DeleteRowAtCell(cell);
}

void TMainForm::Eliminacolonna1Click()
{
    TMyyTable* table = nullptr;
    TXBKbox* cell = nullptr;
    if (!GetSelectedTable(table, cell) || !cell)
        return;
    ButtonOff off(action("CancColonna"));
    table->DeleteColumnAtCell(cell);
}

} // namespace kq::writer
