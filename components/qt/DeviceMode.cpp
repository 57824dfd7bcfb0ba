/*
 * Carries print settings between a QPrinter and the numeric fields of a profile. Reading starts
 * from the kept fields and overwrites what the printer can answer, so the others pass through
 * unchanged. Applying goes the other way and touches only fields that are positive and come before
 * the loadedUpTo limit.
 */
#include "components/qt/DeviceMode.h"

#include <QPageSize>
#include <QPrinter>

#include <cmath>

namespace kq {

namespace {

using D = DeviceModeFields;

bool Loaded(ProfileValue value, ProfileValue loadedUpTo)
{
    // The limit itself is excluded: with loadedUpTo at Copies, the copies field is not applied.
    return value < loadedUpTo;
}

std::int32_t Tenths(qreal millimetres)
{
    // Rounded because a plain cast would lose a tenth whenever the product lands just below a
    // whole number; 210 mm gives 2100.
    return std::int32_t(std::lround(millimetres * 10));
}

} // namespace

DeviceModeFields ReadDeviceMode(const QPrinter& printer, const DeviceModeFields& kept)
{
    DeviceModeFields mode = kept;
    const QPageSize size = printer.pageLayout().pageSize();
    const int windowsId = size.windowsId();
    // A size without a Windows number is stored as user paper, and the two sides below then
    // describe it.
    mode.paperSize = size.id() == QPageSize::Custom || windowsId <= 0 ? D::kPaperUser : windowsId;
    const QSizeF mm = size.size(QPageSize::Millimeter); // portrait sides
    mode.paperWidth = Tenths(mm.width());
    mode.paperLength = Tenths(mm.height());
    mode.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape
                           ? D::kOrientationLandscape
                           : D::kOrientationPortrait;
    mode.copies = printer.copyCount();
    mode.printQuality = printer.resolution();
    mode.color = printer.colorMode() == QPrinter::Color ? D::kColorColor : D::kColorMonochrome;
    // A PDF has no sides to print on: the profile's choice is kept for a printer.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return mode;
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: mode.duplex = D::kDuplexVertical; break;
    case QPrinter::DuplexShortSide: mode.duplex = D::kDuplexHorizontal; break;
    // DuplexAuto ends here too, so it is read as simplex.
    default: mode.duplex = D::kDuplexSimplex; break;
    }
    return mode;
}

void ApplyDeviceMode(QPrinter& printer, const DeviceModeFields& mode, ProfileValue loadedUpTo)
{
    if (Loaded(ProfileValue::PaperSize, loadedUpTo) && mode.paperSize > 0) {
        QPageSize size;
        const QPageSize::PageSizeId id = QPageSize::id(mode.paperSize);
        // A code Qt does not know falls back to the stored sides, as user paper does: 2100 by 2970
        // becomes 210 by 297 mm. With no usable sides the size stays invalid and the printer keeps
        // its page.
        if (mode.paperSize != D::kPaperUser && id != QPageSize::Custom)
            size = QPageSize(id);
        else if (Loaded(ProfileValue::PaperWidth, loadedUpTo) && mode.paperWidth > 0 && mode.paperLength > 0)
            size = QPageSize(QSizeF(mode.paperWidth / 10.0, mode.paperLength / 10.0), QPageSize::Millimeter);
        if (size.isValid())
            printer.setPageSize(size);
    }
    if (Loaded(ProfileValue::Orientation, loadedUpTo) && mode.orientation > 0)
        printer.setPageOrientation(mode.orientation == D::kOrientationLandscape ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
    if (Loaded(ProfileValue::Copies, loadedUpTo) && mode.copies > 0)
        printer.setCopyCount(mode.copies);
    if (Loaded(ProfileValue::PrintQuality, loadedUpTo) && mode.printQuality > 0)
        printer.setResolution(mode.printQuality);
    if (Loaded(ProfileValue::Color, loadedUpTo) && mode.color > 0)
        printer.setColorMode(mode.color == D::kColorColor ? QPrinter::Color : QPrinter::GrayScale);
    if (Loaded(ProfileValue::Duplex, loadedUpTo) && mode.duplex > 0) {
        switch (mode.duplex) {
        case D::kDuplexVertical: printer.setDuplex(QPrinter::DuplexLongSide); break;
        case D::kDuplexHorizontal: printer.setDuplex(QPrinter::DuplexShortSide); break;
        default: printer.setDuplex(QPrinter::DuplexNone); break;
        }
    }
}

} // namespace kq
