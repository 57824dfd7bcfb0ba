#pragma once
// A picture an image chooser gave: one of the document's, or a new one not yet registered.

#include "writer/dialogs/images/ChosenImage.h"

namespace kq {

using ChosenPicture = ChosenImage;

} // namespace kq
