/*
 * Edits a floating frame: its name, size, margins, margin colour, scrolling and the page it shows,
 * picked in a preview. FormShow fills the widgets from EditObject's record, or with defaults when
 * there is none; OkChecks writes them back through Store, into that object or into a new one the
 * caller collects with TakeMadeObject. The shown page has no field of its own: whatever page the
 * preview is on at OK gets stored. NewHomePage must be set before a new frame is shown, since it
 * decides the first preview page and the check against a page holding itself.
 */
#include "writer/dialogs/objects/TFFloat.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/ObjectViewSupport.h"
#include "editor/qt/QtFonts.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/TMyyVisual.h"
#include "model/FloatingFrameRecord.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "writer/dialogs/base/DialogServices.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace kq {

namespace {

constexpr const char* kTFFloatTable = "*_*ffloat_caption\r\n cornice libera\r\n";
constexpr const char* kSelfPage = "Non è possibile inserire la pagina in sé stessa.";
// Margin a new frame starts with, in both directions.
constexpr int kDefaultMargin = 2;
// Serves both as the ceiling for percentage sizes and as the starting width and height of a new
// frame.
constexpr int kPercentMax = 100;
constexpr std::size_t kNameMax = 79;
using Fields = FloatingFrameFields<ObjectRecordView>;

// Sizes are int16 fields; typed ones have no limits on screen.
std::int16_t storedSize(int value) { return std::int16_t(std::clamp(value, 1, 32767)); }

TOzSpinEdit* spin(QWidget* parent, const char* name, int min, int max)
{
    auto* edit = new TOzSpinEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    return edit;
}

} // namespace

TFFloat::TFFloat(DialogServices& services, FloatHost host, QWidget* parent)
    : DialogBase("TFFloat", services, parent), m_host(std::move(host))
{
    setWindowTitle(QStringLiteral("cornice libera"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* params = new QWidget;
    params->setObjectName(QStringLiteral("TabParametri"));
    PageControl1->addTab(params, QStringLiteral("Parametri:"));

    BScegli = new QPushButton(QStringLiteral("scegli pagina..."));
    BScegli->setObjectName(QStringLiteral("BScegli"));
    BIndietro = new QPushButton(QStringLiteral("Indietro"));
    BIndietro->setObjectName(QStringLiteral("BIndietro"));
    Ename = new QLineEdit;
    Ename->setObjectName(QStringLiteral("Ename"));
    Ename->setMaxLength(int(kNameMax));
    // Bounds of 0 and 0 leave the sizes unlimited on screen, as pixel values may go far past 100;
    // storedSize brings them into range at OK.
    EditX = spin(params, "EditX", 0, 0);
    EditY = spin(params, "EditY", 0, 0);
    CBpercent = new QCheckBox(QStringLiteral("Percentuale"));
    CBpercent->setObjectName(QStringLiteral("CBpercent"));
    EditMH = spin(params, "EditMH", 0, 100);
    EditMW = spin(params, "EditMW", 0, 100);
    ShapeColore = new QFrame;
    ShapeColore->setObjectName(QStringLiteral("ShapeColore"));
    ShapeColore->setFrameShape(QFrame::Box);
    ShapeColore->setFixedSize(40, 20);
    // Without this the frame would not paint its palette's Window colour, which is how SetColour
    // shows the choice.
    ShapeColore->setAutoFillBackground(true);
    // A plain QFrame has no click signal, so eventFilter picks up the mouse press.
    ShapeColore->installEventFilter(this);
    CBscroll = new QCheckBox(QStringLiteral("Scrolling"));
    CBscroll->setObjectName(QStringLiteral("CBscroll"));
    CBuseframeset = new QCheckBox(QStringLiteral("mostra frames"));
    CBuseframeset->setObjectName(QStringLiteral("CBuseframeset"));
    Preview = new TInsiemeCornici(params);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->SetReadOnly(true);
    Preview->SetSaveOnExit(false);
    // Links inside the preview move the preview.
    Preview->SetAutoJump(true);
    Preview->setMinimumSize(260, 200);

    auto* grid = new QGridLayout;
    // The row advances with the last widget placed on it, so the final value names an empty row,
    // whose stretch takes the spare height and keeps the fields together at the top.
    int row = 0;
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(BScegli);
    pageRow->addWidget(BIndietro);
    grid->addLayout(pageRow, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Nome:")), row, 0);
    grid->addWidget(Ename, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Dimensioni (X,Y):")), row, 0);
    grid->addWidget(EditX, row, 1);
    grid->addWidget(EditY, row++, 2);
    grid->addWidget(CBpercent, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Margini:")), row, 0);
    grid->addWidget(EditMH, row, 1);
    grid->addWidget(EditMW, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Colore margine:")), row, 0);
    grid->addWidget(ShapeColore, row++, 1);
    grid->addWidget(CBscroll, row++, 1, 1, 2);
    grid->addWidget(CBuseframeset, row++, 1, 1, 2);
    grid->setRowStretch(row, 1);
    auto* paramsLayout = new QHBoxLayout(params);
    paramsLayout->addLayout(grid);
    paramsLayout->addWidget(Preview, 1);

    BOk = new QPushButton(QStringLiteral("&Ok"));
    BOk->setObjectName(QStringLiteral("BOk"));
    BAnnulla = new QPushButton(QStringLiteral("A&nnulla"));
    BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    // The clicked signal comes from the user only; setChecked in FormShow does not raise it, so
    // loading a record leaves its sizes as stored.
    ConnectGuarded(CBpercent, &QCheckBox::clicked, [this] { PercentClick(); });
    ConnectGuarded(CBscroll, &QCheckBox::clicked, [this] { PercentClick(); });
    ConnectGuarded(CBuseframeset, &QCheckBox::clicked,
                   [this] { Preview->SetShowNested(CBuseframeset->isChecked()); });
    ConnectGuarded(BScegli, &QPushButton::clicked, [this] { ChoosePage(); });
    ConnectGuarded(BIndietro, &QPushButton::clicked, [this] { Preview->GoLastVisited(); });
    RegisterPreview([this] { Preview->update(); });
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    FormCreate(kTFFloatTable);
    Preview->SetLinkedXBKset(m_host.document);
}

TFFloat::~TFFloat()
{
    // The preview's pages go before the document link does.
    Preview->SetLinkedXBKset(nullptr);
}

// Hands ownership to the caller: a second call gives null, as does a call after an existing frame
// was edited.
std::unique_ptr<TXBKoggetto> TFFloat::TakeMadeObject() { return std::move(m_made); }

std::int32_t TFFloat::PreviewPage() const { return Preview->MainPageNumber(); }

void TFFloat::SetColour(const QColor& colour)
{
    // The member is the value Store writes and the chooser starts from; the palette is only its
    // display.
    m_colour = colour;
    QPalette palette = ShapeColore->palette();
    palette.setColor(QPalette::Window, colour);
    ShapeColore->setPalette(palette);
}

void TFFloat::FormShow()
{
    m_busy = true;
    // Drops a frame made in an earlier showing that nobody took.
    m_made.reset();
    PageControl1->setCurrentIndex(0);
    if (!EditObject) {
        setWindowTitle(QStringLiteral("Inserisci cornice indipendente"));
        m_homePage = NewHomePage;
        Ename->clear();
        CBpercent->setChecked(true);
        CBuseframeset->setChecked(false);
        CBscroll->setChecked(false);
        EditX->SetValue(kPercentMax);
        EditY->SetValue(kPercentMax);
        EditMH->SetValue(kDefaultMargin);
        EditMW->SetValue(kDefaultMargin);
        SetColour(Qt::white);
        Preview->SetShowNested(false);
        // Starts on a page other than the home page, so that OK is not refused at once: home page
        // 0 previews page 1, home page 5 previews page 0.
        Preview->SetMainPageNumber(m_homePage == 0 ? 1 : 0);
        return;
    }
    setWindowTitle(QStringLiteral("Proprietà cornice indipendente"));
    const auto f = FloatingFrame(std::as_const(*EditObject).Record());
    Ename->setText(ScreenText(f.Name()));
    CBpercent->setChecked(f.Percent() != 0);
    CBuseframeset->setChecked(f.ShowFrames() != 0);
    Preview->SetShowNested(f.ShowFrames() != 0);
    EditX->SetValue(f.Width());
    EditY->SetValue(f.Height());
    // The vertical margin belongs to EditMH and the horizontal one to EditMW; Store uses the same
    // pairing, and changing one side alone would swap the margins at each OK.
    EditMH->SetValue(f.MarginV());
    EditMW->SetValue(f.MarginH());
    // Any stored value other than 1 shows as unticked and becomes 0 at OK.
    CBscroll->setChecked(f.Scrolling() == 1);
    SetColour(ToQColor(f.MarginColour()));
    m_homePage = f.HomePage();
    Preview->SetMainPageNumber(f.ShownPage());
}

void TFFloat::FormClose() { m_busy = false; }

// Brings the sizes down to percentages while the box is ticked: 640 by 80 becomes 100 by 80.
// Unticking does not bring the old sizes back.
void TFFloat::PercentClick()
{
    if (!CBpercent->isChecked())
        return;
    if (EditX->Value() > kPercentMax)
        EditX->SetValue(kPercentMax);
    if (EditY->Value() > kPercentMax)
        EditY->SetValue(kPercentMax);
}

void TFFloat::ChoosePage()
{
    if (!m_host.choosePage)
        return;
    // The preselection is the page in the stored record, even if the preview has moved since; -1
    // means a new frame with no page yet.
    const std::int32_t preselected = EditObject ? FloatingFrame(std::as_const(*EditObject).Record()).ShownPage() : -1;
    if (const std::optional<std::int32_t> page = m_host.choosePage(this, preselected))
        Preview->SetMainPageNumber(*page);
}

void TFFloat::ChooseColour()
{
    if (const std::optional<QColor> colour = Services().ChooseColour(this, m_colour))
        SetColour(*colour);
}

bool TFFloat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ShapeColore && event->type() == QEvent::MouseButtonPress) {
        Guarded([this] { ChooseColour(); });
        // The press is consumed here, so the base class does not see it.
        return true;
    }
    return DialogBase::eventFilter(watched, event);
}

void TFFloat::Store(TXBKoggetto& frame)
{
    ObjectRecord& record = frame.Record();
    const Fields f = FloatingFrame(record);
    record.SetState(StaticFieldStates::FloatingFrame);
    // Cut again after conversion, because the line edit's limit counts screen characters and not
    // those of the document text.
    f.SetName(DocumentText(Ename->text()).substr(0, kNameMax));
    f.SetScrolling(CBscroll->isChecked() ? 1 : 0);
    f.SetMarginV(std::uint8_t(std::clamp(EditMH->Value(), 0, 100)));
    f.SetMarginH(std::uint8_t(std::clamp(EditMW->Value(), 0, 100)));
    f.SetMarginColour(FromQColor(m_colour));
    f.SetHomePage(m_homePage);
    f.SetShownPage(PreviewPage());
    f.SetShowFrames(CBuseframeset->isChecked() ? 1 : 0);
    for (std::size_t i = 0; i < Fields::ClearedSize; ++i)
        record.view().setU8(Fields::ClearedAt + i, 0);
    // The percent flag and the sizes stay after the clearing loop, which would wipe any of them
    // lying in the cleared range.
    f.SetPercent(CBpercent->isChecked() ? 1 : 0);
    f.SetHeight(storedSize(EditY->Value()));
    f.SetWidth(storedSize(EditX->Value()));
}

bool TFFloat::OkChecks()
{
    // Checked before anything is created or written, so a refusal leaves the object and its undo
    // history untouched.
    if (PreviewPage() == m_homePage) {
        Services().Messages().ShowWarning(kSelfPage);
        return false;
    }
    // Null for a new frame and for an object without a TMyyVisual view; the record is then written
    // with no undo step and no redraw.
    auto* view = EditObject ? qobject_cast<TMyyVisual*>(EditObject->View()) : nullptr;
    TXBKoggetto* frame = EditObject;
    if (!frame) {
        m_made = std::make_unique<TXBKoggetto>(m_host.document);
        (void)m_made->SetType(inputStat);
        m_made->Clear();
        m_made->SetInUse();
        frame = m_made.get();
    } else if (view) {
        // Must precede Store, so that the undo step holds the record as it was before the edit.
        RecordViewUndo(*view, view->UndoCaption);
    }
    // The wrapper panel's tab stays hidden: the auxiliary stream passes through.
    Store(*frame);
    if (view) {
        view->UpdateFromObject();
        view->ObjectChanged(true);
    }
    return true;
}

} // namespace kq
