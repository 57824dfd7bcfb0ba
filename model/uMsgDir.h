#pragma once
// The message boxes and the folder and file helpers, in one include.
// The icon of a file extension needs the desktop: see model/qt/uMsgDirIcons.h.

#include "model/uMsgDirBoxes.h"
#include "model/uMsgDirFiles.h"
