#pragma once
// What the RTF converter takes from Qt Gui: PNG encoding for GIF and bitmap
// pictures, PNG decoding and metafile drawing for imported pictures, and the
// pitch of installed fonts for the font table. Needs a QGuiApplication for the fonts; no display.

#include "convert/TXBKtortf.h"

namespace kq {

RtfServices QtRtfServices();

} // namespace kq
