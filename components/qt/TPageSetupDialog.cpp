/*
 * Keeps one QPrinter in step with the margins, options and profile name held beside it. The
 * constructor picks a printer, takes over its margins and works out the paper size and pixel
 * factors. Execute pushes the held margins into the printer, lets the user change the layout and
 * reads the result back. Naming a profile loads stored values over the current ones, and
 * SaveSettings writes the current ones under that name. A dialog shown and a profile loaded both
 * end in ComputePageMetrics, because the paper may have changed. When the constructor finds no
 * usable printer, showing, loading and saving do nothing.
 */
#include "components/qt/TPageSetupDialog.h"

#include "components/qt/DeviceMode.h"
#include "components/qt/PaperMarginsDialog.h"
#include "components/qt/PrinterProfileIni.h"
#include "model/uMsgDirBoxes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <utility>

namespace kq {

namespace {

using F = TPageSetupFlags;

// A CUPS printer when there is one (the default first), else the PDF output.
std::unique_ptr<QPrinter> SystemPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty())
            info = all.first();
    }
    // Still null when Qt lists no printer at all; the PDF output needs no printer name.
    if (info.isNull()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPrinterName(info.printerName());
    }
    // Margins are ours: the painter's origin is the paper's corner.
    printer->setFullPage(true);
    return printer;
}

// Disables the parts of the dialog the options lock: the paper, the
// orientation, the margins. The page-setup widget names its fields; a Qt
// without them shows them all.
void LockFields(QPageSetupDialog& dialog, TPageOptions options)
{
    // Finds a field by its object name and answers its parent, so that disabling it covers the
    // controls beside the field too. Null when the dialog has no such field; that lock is then
    // passed over.
    auto groupOf = [&](const char* field) -> QWidget* {
        auto* w = dialog.findChild<QWidget*>(QLatin1String(field));
        return w ? w->parentWidget() : nullptr;
    };
    const std::pair<F, const char*> locks[] = {
        {F::poDisablePaper, "pageSizeCombo"},
        {F::poDisableOrientation, "portrait"},
        {F::poDisableMargins, "leftMargin"},
    };
    for (const auto& [flag, field] : locks)
        if (options.testFlag(flag))
            if (QWidget* group = groupOf(field))
                group->setEnabled(false);
}

// Shows a dialog modally, centred across the screen and a third of the free
// height down; true when confirmed.
bool ExecCentred(QDialog& dialog, QWidget* owner)
{
    // Sized before it is shown, since the position is worked out from the size. On a free area of
    // 1920 x 1040 at 0,0 a dialog of 600 x 440 goes to (1920 - 600) / 2 = 660 and (1040 - 440) / 3
    // = 200.
    dialog.adjustSize();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect free = screen->availableGeometry();
        const QSize size = dialog.size(); // the frame is not known before it shows
        dialog.move(free.left() + (free.width() - size.width()) / 2,
                    free.top() + (free.height() - size.height()) / 3);
    }
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

std::string NoPrinterMessage()
{
    return "Nessuna stampante raggiungibile nell'ambiente Windows.\rUscire dal programma ed usare il pannello di "
           "controllo per installare stampanti.";
}

TPageSetupDialog::TPageSetupDialog(MessageBoxes& messages, QWidget* owner)
    : m_messages(messages), m_owner(owner), m_printer(SystemPrinter())
{
    m_noPrinter = !m_printer->isValid();
    // The unit has to be chosen before the margins are read, as TakeMarginsFrom scales by it.
    m_options = F::poHundredthsOfMillimeters;
    if (!m_noPrinter)
        TakeMarginsFrom(*m_printer); // the printer's own default margins
    // Cleared so that SetOptions sees each flag as newly set. Both minimum flags are passed, but
    // the default one is tested first and drops poMinMargins; poDefaultMinMargins, poMargins and
    // poHundredthsOfMillimeters remain.
    m_options = {};
    SetOptions(F::poDefaultMinMargins | F::poMargins | F::poMinMargins | F::poHundredthsOfMillimeters);
    ComputePageMetrics();
}

TPageSetupDialog::~TPageSetupDialog() = default;

// Keeps two pairs of flags exclusive: in each, the flag that was not set before drops the one that
// was. Adding poThousandthsOfInches to options holding poHundredthsOfMillimeters therefore
// switches the unit. When both of a pair are new, the one tested first wins, because newlySet
// looks at the value as already reduced. Only flags change here, not the margin numbers.
void TPageSetupDialog::SetOptions(TPageOptions value)
{
    const TPageOptions old = m_options;
    auto newlySet = [&](F flag) { return value.testFlag(flag) && !old.testFlag(flag); };
    if (newlySet(F::poDefaultMinMargins))
        value &= ~TPageOptions(F::poMinMargins);
    if (newlySet(F::poMinMargins))
        value &= ~TPageOptions(F::poDefaultMinMargins);
    if (newlySet(F::poHundredthsOfMillimeters))
        value &= ~TPageOptions(F::poThousandthsOfInches);
    if (newlySet(F::poThousandthsOfInches))
        value &= ~TPageOptions(F::poHundredthsOfMillimeters);
    m_options = value;
}

// The left margin must be strictly above its minimum, the others need only reach it.
void TPageSetupDialog::SetMarginLeft(std::int32_t value)
{
    // With the minimum at 0, a left margin of 0 is ignored, while a top margin of 0 is taken.
    if (value > m_minMargins.left)
        m_margins.left = value;
}

void TPageSetupDialog::SetMarginTop(std::int32_t value)
{
    if (value >= m_minMargins.top)
        m_margins.top = value;
}

void TPageSetupDialog::SetMarginRight(std::int32_t value)
{
    if (value >= m_minMargins.right)
        m_margins.right = value;
}

void TPageSetupDialog::SetMarginBottom(std::int32_t value)
{
    if (value >= m_minMargins.bottom)
        m_margins.bottom = value;
}

void TPageSetupDialog::SetMinMarginLeft(std::int32_t value)
{
    // Margin and minimum check each other, so the order of calls matters. To go from margin 1000
    // and minimum 500 to 2000 and 1500, set the margin first: a minimum of 1500 is refused while
    // the margin is 1000. To lower both, set the minimum first.
    if (value <= m_margins.left)
        m_minMargins.left = value;
}

void TPageSetupDialog::SetMinMarginTop(std::int32_t value)
{
    if (value <= m_margins.top)
        m_minMargins.top = value;
}

void TPageSetupDialog::SetMinMarginRight(std::int32_t value)
{
    if (value <= m_margins.right)
        m_minMargins.right = value;
}

void TPageSetupDialog::SetMinMarginBottom(std::int32_t value)
{
    if (value <= m_margins.bottom)
        m_minMargins.bottom = value;
}

QPageLayout::Unit TPageSetupDialog::MarginUnit() const
{
    // Millimetres also when neither unit flag is set.
    return m_options.testFlag(F::poThousandthsOfInches) ? QPageLayout::Inch : QPageLayout::Millimeter;
}

// The scale between the whole numbers held here and Qt's unit: 1270 hundredths are 12.7 mm, 500
// thousandths are 0.5 inch.
double TPageSetupDialog::UnitsPerLayoutUnit() const
{
    return MarginUnit() == QPageLayout::Inch ? 1000.0 : 100.0;
}

QMarginsF TPageSetupDialog::LayoutMargins() const
{
    const double k = UnitsPerLayoutUnit();
    return QMarginsF(m_margins.left / k, m_margins.top / k, m_margins.right / k, m_margins.bottom / k);
}

void TPageSetupDialog::TakeMarginsFrom(const QPrinter& printer)
{
    const QMarginsF m = printer.pageLayout().margins(MarginUnit());
    const double k = UnitsPerLayoutUnit();
    // Rounded, since a product just short of 1270 would otherwise be cut to 1269. The setters
    // apply their rules here too, so a printer margin that breaks its minimum leaves the earlier
    // value standing.
    SetMarginLeft(std::int32_t(std::lround(m.left() * k)));
    SetMarginTop(std::int32_t(std::lround(m.top() * k)));
    SetMarginRight(std::int32_t(std::lround(m.right() * k)));
    SetMarginBottom(std::int32_t(std::lround(m.bottom() * k)));
}

void TPageSetupDialog::ComputePageMetrics()
{
    if (m_noPrinter)
        return;
    // The whole sheet in its current orientation: A4 upright gives 21000 by 29700, landscape the
    // reverse.
    const QRectF mm = m_printer->pageLayout().fullRect(QPageLayout::Millimeter);
    m_pageWidth = std::int32_t(std::lround(mm.width() * 100));
    m_pageHeight = std::int32_t(std::lround(mm.height() * 100));
    // Pixels over millimetres of the sheet, taken from the resolution itself:
    // Qt sizes sheets in whole points, which would put the factor off by a
    // pixel in a thousand.
    const float factor = float(m_printer->resolution() / 2540.0);
    // An inch is 2540 hundredths of a millimetre, so 600 dpi gives about 0.236 pixels for each.
    // One resolution serves both directions.
    m_factorX = factor;
    m_factorY = factor;
}

void TPageSetupDialog::RecoverPrinter()
{
    const QPrinter::PrinterState state = m_printer->printerState();
    if (state != QPrinter::Active && state != QPrinter::Error)
        return;
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    fresh->setOutputFormat(m_printer->outputFormat());
    if (m_printer->outputFormat() == QPrinter::NativeFormat)
        fresh->setPrinterName(m_printer->printerName());
    fresh->setResolution(m_printer->resolution());
    fresh->setPageLayout(m_printer->pageLayout());
    fresh->setCopyCount(m_printer->copyCount());
    fresh->setColorMode(m_printer->colorMode());
    fresh->setDuplex(m_printer->duplex());
    fresh->setOutputFileName(m_printer->outputFileName());
    fresh->setFullPage(true);
    // The old printer is destroyed here, so a reference taken from Printer() earlier no longer
    // holds. Driver, port and kept mode live outside the printer and need no copying.
    m_printer = std::move(fresh);
}

void TPageSetupDialog::ShowNoPrinter()
{
    m_messages.show(MessageRequest{"Errore!", NoPrinterMessage(), MessageIcon::Error,
                                   MessageButtons::Ok});
}

bool TPageSetupDialog::Execute()
{
    // Settled once in the constructor; unlike the check further down, it ends without a message.
    if (m_noPrinter)
        return false;
    // A printer gone since it was chosen: the PDF output stands in.
    if (!m_printer->isValid())
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    if (!m_printer->isValid()) {
        ShowNoPrinter();
        return false;
    }
    // Set before the margins: in full-page mode a page layout also accepts margins smaller than
    // the device's printable minimum.
    m_printer->setFullPage(true);
    m_printer->setPageMargins(LayoutMargins(), MarginUnit());

    // The owner may have been destroyed since; the pointer then reads null and the active window
    // takes its place.
    QWidget* owner = m_owner ? m_owner.data() : QApplication::activeWindow();
    bool ok = false;
    if (m_printer->outputFormat() == QPrinter::NativeFormat) {
        QPageSetupDialog dialog(m_printer.get(), owner);
        LockFields(dialog, m_options);
        // The dialog changes the printer only when confirmed.
        ok = ExecCentred(dialog, owner);
    } else {
        // The system's page setup serves real printers only: the PDF output
        // gets its paper and margins from a dialog of ours.
        PaperMarginsDialog dialog(m_printer->pageLayout(), owner);
        if (m_options.testFlag(F::poDisablePaper))
            dialog.LockPaper();
        if (m_options.testFlag(F::poDisableOrientation))
            dialog.LockOrientation();
        if (m_options.testFlag(F::poDisableMargins))
            dialog.LockMargins();
        ok = ExecCentred(dialog, owner);
        if (ok)
            m_printer->setPageLayout(dialog.Layout());
    }
    // The setters have the last word: a margin chosen below its minimum is not taken over, and the
    // earlier one stays.
    TakeMarginsFrom(*m_printer);
    m_printer->setFullPage(true);
    ComputePageMetrics();
    return ok;
}

void TPageSetupDialog::SelectPrinter(const std::string& device)
{
    const QString name = QString::fromStdString(device);
    // An empty name stands for the PDF output, which is how CurrentProfile records it.
    if (name.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    } else if (QPrinterInfo::availablePrinterNames().contains(name)) {
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        m_printer->setPrinterName(name);
    }
    // A printer no longer installed: the current one stays.
    m_printer->setFullPage(true);
}

void TPageSetupDialog::ApplyProfile(const LoadedPrinterProfile& loaded)
{
    const PrinterProfile& p = loaded.profile;
    // The printer is chosen first, because the device mode is applied to whichever one is current.
    // Device, driver and port all hang on the Port value: without it the three stay as they are.
    if (loaded.has(ProfileValue::Port)) {
        SelectPrinter(p.device);
        m_driver = p.driver;
        m_port = p.port;
    }
    ApplyDeviceMode(*m_printer, p.mode, loaded.stoppedAt);
    // These are kept beside the printer so that CurrentProfile can hand them to ReadDeviceMode.
    if (loaded.has(ProfileValue::Scale))
        m_keptMode.scale = p.mode.scale;
    if (loaded.has(ProfileValue::DefaultSource))
        m_keptMode.defaultSource = p.mode.defaultSource;
    if (loaded.has(ProfileValue::Duplex))
        m_keptMode.duplex = p.mode.duplex;
    // A stored margin that breaks its minimum is ignored. The numbers are taken in the unit of the
    // current options.
    if (loaded.has(ProfileValue::Left))
        SetMarginLeft(p.left);
    if (loaded.has(ProfileValue::Right))
        SetMarginRight(p.right);
    if (loaded.has(ProfileValue::Top))
        SetMarginTop(p.top);
    if (loaded.has(ProfileValue::Bottom))
        SetMarginBottom(p.bottom);
    ComputePageMetrics();
}

void TPageSetupDialog::SetIniSettings(std::string_view name)
{
    if (m_noPrinter)
        return;
    // The name is kept for SaveSettings even when there is nothing to load from. The ini file goes
    // before the RegString, and either has to be set before the name. Naming the same profile
    // again loads it again, over any unsaved changes.
    m_iniSettings = std::string(name);
    if (!m_iniFile.empty())
        ApplyProfile(LoadPrinterProfileIni(m_iniFile, m_iniSettings));
    else if (!m_regString.empty())
        ApplyProfile(LoadPrinterProfile(m_regString, m_iniSettings));
}

PrinterProfile TPageSetupDialog::CurrentProfile() const
{
    PrinterProfile p;
    if (m_printer->outputFormat() == QPrinter::NativeFormat)
        p.device = m_printer->printerName().toStdString();
    // Carried over from the last profile loaded with a Port value; the printer is not asked for
    // them.
    p.driver = m_driver;
    p.port = m_port;
    p.mode = ReadDeviceMode(*m_printer, m_keptMode);
    p.left = m_margins.left;
    p.right = m_margins.right;
    p.top = m_margins.top;
    p.bottom = m_margins.bottom;
    return p;
}

void TPageSetupDialog::SaveSettings()
{
    if (m_noPrinter)
        return;
    // The same choice as in SetIniSettings, so that a profile is written where it would be loaded
    // from. With neither place set, nothing is stored.
    if (!m_iniFile.empty())
        SavePrinterProfileIni(m_iniFile, m_iniSettings, CurrentProfile());
    else if (!m_regString.empty())
        SavePrinterProfile(m_regString, m_iniSettings, CurrentProfile());
}

} // namespace kq
