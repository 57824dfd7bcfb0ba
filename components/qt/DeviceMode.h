#pragma once
// The device-mode fields of a printer profile on a QPrinter: paper, orientation,
// copies, duplex, colour and resolution map to the printer; scale and paper
// source have no counterpart and are only kept.

#include "components/PrinterProfile.h"

class QPrinter;

namespace kq {

// The fields as the printer has them now; scale and source come from `kept`,
// and so does duplex for the PDF output.
DeviceModeFields ReadDeviceMode(const QPrinter& printer, const DeviceModeFields& kept);

// Applies the fields that hold a value (0 means "not given"); fields past
// `loadedUpTo` in profile order are left alone.
void ApplyDeviceMode(QPrinter& printer, const DeviceModeFields& mode,
                     ProfileValue loadedUpTo = ProfileValue::Count);

} // namespace kq
