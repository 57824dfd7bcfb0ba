// Toolbars, menus, the ruler and the status bar follow what the editor has
// selected: a text position or range, an image or zone, a floating frame or
// another object view.
#include "writer/MainForm.h"

#include "components/Fontcomb.h"
#include "components/qt/CommandTable.h"
#include "components/qt/TFColorComboBox.h"
#include "components/qt/TFFontComboBox.h"
#include "components/qt/TOzRuler.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKParaAttributes.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/FormRecordOffsets.h"
#include "editor/TXBKundoList.h"
#include "components/qt/HintText.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyBelPanel.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/uConvert.h"
#include "platform/Cp1252.h"
#include "writer/FlagScope.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <array>

namespace kq::writer {

namespace {

// Signals of the editor reach the handlers connected in setupSelectionEvents, and
// updateInterfaceFor picks an updater by the class of the selected control. The updaters set the
// checked and enabled state of commands and write the status panels; they share m_updating, which
// turns away a call that arrives while one of them is at work. Outside edit mode the text status
// is a temporary message over the panels instead. The ruler is placed separately by
// EditorRulerPosChanged, which needs the timer made in setupSelectionEvents and uses it again
// while a box has no usable position.
constexpr int kRulerRetryMs = 100;
// Minimum widths in pixels, and the array's length sets how many panels are made. Panel 0 shows
// the caret position or a size, 1 the document's modified mark, 2 the page's, and 3 describes the
// selection.
constexpr std::array<int, 4> kPanelWidths = {100, 80, 80, 50};
constexpr const char* kModifiedDocument = "I modificato";
constexpr const char* kModifiedPage = "P modificata";
constexpr const char* kLinkHint = "Collegamento";
constexpr const char* kPreviewTextProperty = "previewText"; // the last simple text of the preview
// Bits of the text style, tested with a mask: a style of 3 puts both the bold and the italic
// button down.
constexpr std::uint8_t kMainFormSelectionBold = 1;
constexpr std::uint8_t kMainFormSelectionItalic = 2;

// Copy and cut in the menus, the toolbar and every pop-up menu.
constexpr std::array<const char*, 4> kCopyCutActions = {"CopyButton", "CutButton", "EditCopyItem", "EditCutItem"};
constexpr std::array<const char*, 3> kMainFormSelectionUndoActions = {"UndoButton", "UndoDrop", "EditUndoItem"};
constexpr std::array<const char*, 3> kRedoActions = {"RedoButton", "RedoDrop", "EditRedoItem"};
// The link items of the Inserisci menu and the frame pop-up that need a selection.
constexpr std::array<const char*, 5> kSelectionLinkItems = {
    "Collegamentospecialevelocea1", "Collegamentospeciale1", "Collegamentoautoreferente1", "Collegamento1",
    "Collegamentospecialevelocea5"};
constexpr std::array<const char*, 4> kZoneButtons = {"LinkZone", "PrimoPiano", "SecondoPiano", "CancelClickZone"};

// Names in the model are Windows-1252 bytes, while QString::fromStdString reads UTF-8; without the
// conversion accented letters would be lost.
QString quoted(const std::string& cp1252) { return QStringLiteral("\"%1\"").arg(QString::fromStdString(cp1252ToUtf8(cp1252))); }

// Starts at the control itself and climbs through its parents to the nearest page view; null when
// there is none, which callers must expect.
TXBKpage* pageViewOfMainFormSelection(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget())
        if (auto* view = qobject_cast<TXBKpage*>(const_cast<QWidget*>(w)))
            return view;
    return nullptr;
}

// The root carries its own name; the frames of a layout are named by their records.
std::string frameName(const TXBKFrame& frame)
{
    const std::string recorded = frame.Record().Name();
    return recorded.empty() ? frame.Name() : recorded;
}

void setDown(QAction* a, bool down)
{
    if (a)
        a->setChecked(down);
}

// Wanting an item enabled is not enough: it must also open a menu or carry a true "bound"
// property. An action without that property reads as false and stays disabled.
void enableBound(QAction* a, bool on)
{
    // A sub-menu's item has no command of its own: it opens its menu.
    if (a)
        a->setEnabled(on && (a->menu() || a->property("bound").toBool()));
}

} // namespace

void TMainForm::createStatusPanels()
{
    QStatusBar* bar = statusBar();
    for (int i = 0; i < int(kPanelWidths.size()); ++i) {
        auto* panel = new QLabel(bar);
        // StatusPanel finds the labels by this name, so the two patterns must stay the same.
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 1)
            panel->setAlignment(Qt::AlignCenter);
        // The last panel takes the rest of the bar, as status bars do; the
        // others widen for a text longer than their width ("1200x640 (48x32)").
        const bool last = i + 1 == int(kPanelWidths.size());
        panel->setMinimumWidth(kPanelWidths[std::size_t(i)]);
        // Widgets added with addWidget are covered while a temporary message shows, unlike
        // permanent ones. The preview text of textStatus relies on this, and ClearPreviewText
        // undoes it.
        bar->addWidget(panel, last ? 1 : 0);
    }
}

QLabel* TMainForm::StatusPanel(int index) const
{
    return statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(index), Qt::FindDirectChildrenOnly);
}

void TMainForm::SetStatusPanel(int index, const QString& text)
{
    // Before createStatusPanels has run, or for an index outside 0 to 3, no label is found and the
    // text is dropped.
    if (QLabel* panel = StatusPanel(index))
        panel->setText(text);
}

void TMainForm::setupSelectionEvents()
{
    m_timerRuler = new QTimer(this);
    m_timerRuler->setObjectName(QStringLiteral("TimerRuler"));
    // Each start gives one attempt; EditorRulerPosChanged starts the timer again if the box still
    // has no usable position.
    m_timerRuler->setSingleShot(true);
    m_timerRuler->setInterval(kRulerRetryMs);
    connect(m_timerRuler, &QTimer::timeout, this, [this] {
        // The box may have gone with its page meanwhile: then nothing is placed.
        if (m_rulerBox)
            EditorRulerPosChanged(m_rulerBox);
    });
    connect(m_editor, &TXBKCustomFrameSet::OnSelectionChange, this, [this](QObject* c) { EditorSelectionChange(c); });
    connect(m_editor, &TXBKCustomFrameSet::OnRulerPosChanged, this, [this](QObject* box) { EditorRulerPosChanged(box); });
    connect(m_editor, &TXBKCustomFrameSet::OnFrameSetChanged, this, [this](QObject*) { EditorFrameSetChanged(); });
    connect(m_editor, &TXBKCustomFrameSet::OnClickFrame, this, [this](QObject*) { EditorClickFrame(); });
    connect(m_editor, &TXBKCustomFrameSet::OnAddStyle, this, [this] { EditorAddStyle(); });
}

void TMainForm::EditorSelectionChange(QObject* control)
{
    // Only a real selection change drops the remembered page, and it does so before the interface
    // is updated; UpdateFromSelection refreshes the same controls without it.
    ForgetCurrentPage();
    updateInterfaceFor(control);
}

void TMainForm::UpdateFromSelection() { updateInterfaceFor(m_editor->ActiveControl()); }

// The control only selects the updater, which then reads the active control from the editor
// itself. The first match wins, with TMyyVisual last, so a view that is also one of the earlier
// classes goes to its own updater. Null or another class changes nothing.
void TMainForm::updateInterfaceFor(QObject* control)
{
    if (qobject_cast<TXBKbox*>(control))
        UpdateTextInterface();
    else if (qobject_cast<TMyyImage*>(control) || qobject_cast<TMyyZona*>(control))
        UpdateImageInterface();
    else if (qobject_cast<TMyyFloating*>(control))
        UpdateFloatingInterface();
    else if (qobject_cast<TMyyVisual*>(control))
        UpdateObjectInterface();
}

void TMainForm::UpdateTextInterface()
{
    if (m_viewerMode || m_updating)
        return;
    // Filling the boxes below can emit change signals; while the flag is held, an updater reached
    // through them returns at once. The scope also ends at the early return for NoParagraph.
    FlagScope updating(m_updating, true);
    // The plain hint is restored first, because only a link found further down replaces it;
    // otherwise the target of the previous link would stay.
    if (QAction* link = action("LinkButton"))
        ApplyHint(*link, QString::fromLatin1(kLinkHint));
    if (TXBKParaAttributes* para = m_editor->ParaAttributes()) {
        if (para->NoParagraph())
            return;
        if (m_ruler) {
            // In the ruler's unit: 2 cm show at 20 on a millimetre ruler.
            const std::uint8_t from = para->GetUnits(), to = std::uint8_t(m_ruler->UnitOfMeasure());
            m_ruler->SetMargLeft(ConvertUnit(from, to, para->GetMarginLeft()));
            m_ruler->SetIndent(ConvertUnit(from, to, para->GetIndent()));
            m_ruler->SetMargRight(ConvertUnit(from, to, para->GetMarginRight()));
        }
        // Only the button that matches is pressed here, and a value other than 0, 1 or 2 leaves
        // the three buttons untouched.
        switch (para->GetAlignment()) {
        case 0: setDown(action("LeftAlign"), true); break;
        case 1: setDown(action("RightAlign"), true); break;
        case 2: setDown(action("CenterAlign"), true); break;
        default: break;
        }
        // The two buttons exclude each other by value: numbering 10 presses bullets, 6 presses
        // numbers, and any other value releases both.
        setDown(action("BulletsButton"), para->GetNumbering() == 10);
        setDown(action("NumberButton"), para->GetNumbering() == 6);
        if (auto* style = qobject_cast<QComboBox*>(CommandBox(*this, "ParStyle")))
            style->setEditText(QString::fromStdString(cp1252ToUtf8(para->GetStyleName())));
    }
    if (TXBKTextAttributes* text = m_editor->TextAttributes()) {
        const std::uint8_t style = text->GetStyle();
        setDown(action("BoldButton"), style & kMainFormSelectionBold);
        setDown(action("ItalicButton"), style & kMainFormSelectionItalic);
        TXBKoggetto* link = text->GetLink();
        setDown(action("LinkButton"), link != nullptr);
        // Properties need a link of the speclink kind, while following needs just a link. With no
        // link both items are disabled.
        enableBound(action("Proprietcollegamento2"), link && link->Kind() == speclink);
        enableBound(action("Seguicollegamentodoppioclic1"), link != nullptr);
        if (link)
            if (QAction* button = action("LinkButton"))
                ApplyHint(*button, QStringLiteral("Collegamento a: ") +
                                       QString::fromStdString(cp1252ToUtf8(link->GetHint())));
        if (auto* size = qobject_cast<TOzSpinEdit*>(CommandBox(*this, "FontSize")))
            size->setText(QString::number(text->GetSize()));
        if (auto* name = qobject_cast<TFFontComboBox*>(CommandBox(*this, "FontName")))
            name->SetFontName(QString::fromStdString(cp1252ToUtf8(text->GetName())));
        if (auto* colour = qobject_cast<TFColorComboBox*>(CommandBox(*this, "FontColor")))
            colour->SetColorValue(std::uint32_t(text->GetColor()));
        const TXBKbox* box = m_editor->ActiveBox();
        // Equal start and end mean a bare caret, so there is nothing to copy, cut or turn into a
        // link; the same holds without an active box.
        const bool selected = box && box->SelStartIndex() != box->SelEndIndex();
        EnableCopyCut(selected);
        for (const char* name : kSelectionLinkItems)
            enableBound(action(name), selected);
    } else {
        // Without text attributes the link items keep their last state, but this call still brings
        // undo and redo up to date.
        EnableCopyCut(false);
    }
    SetModified(m_editor->Modified() || m_document->Modified());
    textStatus(m_editor->ActiveControl());
}

void TMainForm::ClearPreviewText()
{
    // Left from before the edit mode, it would hide the panels until
    // something else cleared it; other messages stay.
    if (statusBar()->currentMessage() == statusBar()->property(kPreviewTextProperty).toString())
        statusBar()->clearMessage();
}

void TMainForm::textStatus(QWidget* control)
{
    auto* box = qobject_cast<TXBKbox*>(control);
    if (!box)
        return;
    TXBKpage* view = pageViewOfMainFormSelection(box);
    const TXBKoggetto* pageObject = view ? view->PageObject() : nullptr;
    // The name comes from the document's page object, then from the view's working page; with
    // neither, the status shows a pair of empty quotes.
    const TXBKoggetto* named = pageObject ? pageObject : (view ? view->WorkingPage() : nullptr);
    const QString pageName = quoted(named ? named->GetName() : std::string());
    if (EditButtonDown()) {
        QString text = QStringLiteral("Testo: ") + pageName;
        // A page without an object or with a negative number counts as new. The view needs no test
        // here, since pageObject is set only when there is a view. Otherwise the index stands
        // against the highest one: index 2 with a count of 5 pages reads "@2/4".
        if (!pageObject || view->PageNumber() < 0)
            text += QStringLiteral(" (nuova pagina)");
        else
            text += QStringLiteral(" @%1/%2").arg(pageObject->Index()).arg(m_document->ObjectCount(testoHtml) - 1);
        if (TXBKFrame* frame = view ? view->OwnerFrame() : nullptr) {
            if (frame->IsRoot())
                text += QStringLiteral("; ") + quoted(frame->Name());
            else
                text += QStringLiteral("; Cornice: ") + quoted(frameName(*frame));
        }
        SetStatusPanel(3, text);
        ClearPreviewText();
        // The start of the selection is shown, not its end: a selection from paragraph 3,
        // character 7 gives "3: 7".
        const auto [paragraph, character] = box->SelStartIndex();
        SetStatusPanel(0, QStringLiteral("%1: %2").arg(paragraph).arg(character));
    } else {
        const QString text = QStringLiteral("Testo: ") + pageName + QLatin1Char(' ');
        // The same string goes into the property and the message, since ClearPreviewText
        // recognises the preview by comparing the two.
        statusBar()->setProperty(kPreviewTextProperty, text);
        statusBar()->showMessage(text);
    }
    // The last column and the last row cannot be deleted: a table of 1 column and 3 rows disables
    // the column commands and leaves the row ones available. A box outside a table does not touch
    // these commands.
    if (box->OwnerTable()) {
        if (auto* table = dynamic_cast<TMyyTable*>(box->OwnerTable())) {
            enableBound(action("CancColonna"), table->ColCount() > 1);
            enableBound(action("Eliminacolonna1"), table->ColCount() > 1);
            enableBound(action("Eliminacolonna2"), table->ColCount() > 1);
            enableBound(action("CancRiga"), table->RowCount() > 1);
            enableBound(action("Eliminariga1"), table->RowCount() > 1);
            enableBound(action("Eliminariga2"), table->RowCount() > 1);
        }
    }
}

void TMainForm::UpdateImageInterface()
{
    if (m_updating)
        return;
    FlagScope updating(m_updating, true);
    QWidget* control = m_editor->ActiveControl();
    auto* zone = qobject_cast<TMyyZona*>(control);
    for (const char* name : kZoneButtons)
        enableBound(action(name), zone != nullptr);
    // For a zone this is the image that holds it, so the size shown further down is the image's,
    // not the zone's.
    TMyyImage* image = zone ? zone->Image() : qobject_cast<TMyyImage*>(control);
    if (!zone && image)
        setDown(action("LinkImmagine"), image->UpdateLink() != nullptr);
    EnableCopyCut(true);
    SetStatusPanel(3, QStringLiteral("Immagine "));
    if (image && image->Object()) {
        const auto fields = std::as_const(*image->Object()).Record().PlacedPicture();
        const int w = image->width(), h = image->height();
        QString size = QStringLiteral("%1x%2").arg(w).arg(h);
        const int nw = fields.NaturalWidth(), nh = fields.NaturalHeight();
        // The natural size is added only when it is known and differs: a 640x400 picture shown at
        // half size reads "320x200 (640x400)", and at full size just "640x400".
        if (nw > 0 && nh > 0 && (nw != w || nh != h))
            size += QStringLiteral(" (%1x%2)").arg(nw).arg(nh);
        SetStatusPanel(0, size);
    }
    SetModified(m_editor->Modified() || m_document->Modified());
}

void TMainForm::UpdateFloatingInterface()
{
    if (m_updating)
        return;
    FlagScope updating(m_updating, true);
    EnableCopyCut(true);
    auto* floating = qobject_cast<TMyyFloating*>(m_editor->ActiveControl());
    if (floating && floating->Object()) {
        const ObjectRecord& record = std::as_const(*floating->Object()).Record();
        QString size = QStringLiteral("%1x%2")
                           .arg(FormRecord::Int16(record, FormRecord::kFrameWidth))
                           .arg(FormRecord::Int16(record, FormRecord::kFrameHeight));
        // The same two numbers are percentages when this byte is set, so 50 by 30 reads "50x30 %".
        if (FormRecord::Byte(record, FormRecord::kFramePercent))
            size += QStringLiteral(" %");
        SetStatusPanel(0, size);
        QString text = QStringLiteral("Cornice indipendente. ");
        const TXBKoggetto* shown = m_document->ObjectByRef(FormRecord::Int32(record, FormRecord::kFramePage));
        // A reference that finds no object and one that finds a freed object are treated alike;
        // the frame's own name follows in both cases.
        if (!shown || shown->IsFree())
            text += QStringLiteral("(non definita)");
        else
            text += QStringLiteral("Testo: ") + quoted(shown->GetName()) + QLatin1Char(' ');
        text += QStringLiteral("; ") + quoted(floating->Object()->GetName()) + QLatin1Char(' ');
        SetStatusPanel(3, text);
    }
    SetModified(m_editor->Modified() || m_document->Modified());
}

void TMainForm::UpdateObjectInterface()
{
    if (m_updating)
        return;
    FlagScope updating(m_updating, true);
    EnableCopyCut(true);
    auto* view = qobject_cast<TMyyVisual*>(m_editor->ActiveControl());
    if (!view || !view->Object())
        return;
    // Kinds not listed below keep this blank, which wipes the description of the previous
    // selection from panel 3.
    QString text = QStringLiteral(" ");
    switch (view->Object()->Kind()) {
    case inputStat:
        // Views of class TMyyBelPanel share the inputStat kind but are not described as form
        // elements, so the class has to be checked as well.
        text = qobject_cast<TMyyBelPanel*>(view) ? QStringLiteral(" ") : QStringLiteral("Elemento di modulo. ");
        break;
    case inputDin: text = QStringLiteral("Elemento dinamico di modulo. "); break;
    case bottoneCGI: text = QStringLiteral("Bottone di modulo. "); break;
    case inizioForm: text = QStringLiteral("Inizio modulo. "); break;
    case multiMedia: text = QStringLiteral("Oggetto multimediale. "); break;
    default: break;
    }
    SetStatusPanel(3, text);
    // Clears the size or caret position that an earlier image, frame or text left there.
    SetStatusPanel(0, QStringLiteral(" "));
}

// The argument governs copy and cut only. Undo and redo are taken from the document's undo list at
// each call, so every updater that comes through here refreshes them too.
void TMainForm::EnableCopyCut(bool enabled)
{
    for (const char* name : kCopyCutActions)
        if (QAction* a = action(name))
            a->setEnabled(enabled);
    // The numbered pop-up items run from 1 to 12, and a number without an action is skipped.
    for (int i = 1; i <= 12; ++i) {
        if (QAction* a = CommandAction(*this, "Taglia" + std::to_string(i)))
            a->setEnabled(enabled);
        if (QAction* a = CommandAction(*this, "Copia" + std::to_string(i)))
            a->setEnabled(enabled);
    }
    const TXBKundoList& list = DocumentUndo::Of(*m_document).List();
    for (const char* name : kMainFormSelectionUndoActions)
        enableBound(action(name), list.CanUndo());
    for (const char* name : kRedoActions)
        enableBound(action(name), list.CanRedo());
}

void TMainForm::UpdateStatusPanels()
{
    // In viewer mode, outside edit mode or with a read-only editor the panels keep their text;
    // otherwise an empty string removes a mark that no longer applies.
    if (m_viewerMode || !EditButtonDown() || m_editor->ReadOnly())
        return;
    SetStatusPanel(1, m_document->Modified() ? QString::fromLatin1(kModifiedDocument) : QString());
    SetStatusPanel(2, m_editor->Modified() ? QString::fromLatin1(kModifiedPage) : QString());
}

void TMainForm::EditorRulerPosChanged(QObject* object)
{
    if (m_viewerMode)
        return;
    // A new position replaces a pending retry, which could otherwise place the ruler for an older
    // box.
    m_timerRuler->stop();
    auto* box = qobject_cast<TXBKbox*>(object);
    if (!box || !m_ruler)
        return;
    TXBKpage* view = pageViewOfMainFormSelection(box);
    const int scroll = box->OwnerTable() ? 0 : box->HorzScrollPos();
    const QPoint at = box->mapTo(this, QPoint(scroll, 0));
    // A negative x means that the box starts left of the form's edge, so the ruler is left alone
    // and the same box is tried again after 100 ms, until x is 0 or more or another call takes
    // over.
    if (at.x() < 0) {
        m_rulerBox = box;
        m_timerRuler->start();
        return;
    }
    // Both mappings go through the form, which must therefore be an ancestor of box and ruler.
    // With the box at 150 and the ruler at 30 in the form, the offset is 120.
    const QPoint onRuler = m_ruler->mapFrom(this, at);
    m_ruler->SetWindowStartOfs(onRuler.x());
    // A table cell is measured by its own width, and so is a box without a page view; other boxes
    // use the client width of the view.
    m_ruler->SetWindowSize(box->OwnerTable() || !view ? box->width() : view->ClientSize().width());
}

void TMainForm::EditorFrameSetChanged()
{
    if (m_viewerMode)
        return;
    SetModified(m_editor->Modified() || m_document->Modified());
}

void TMainForm::EditorClickFrame()
{
    // In a writable editor a click on a frame counts as a change by itself, whereas
    // EditorFrameSetChanged asks the editor and the document.
    if (!m_editor->ReadOnly())
        SetModified(true);
}

} // namespace kq::writer
