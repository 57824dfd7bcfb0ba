#pragma once
// The shared small helpers of the document engine, the editor, the
// converters and the printer, gathered in one include.

#include "model/HtmlEntities.h"
#include "model/u3UtilsColors.h"
#include "model/u3UtilsConst.h"
#include "model/u3UtilsNumbers.h"
#include "model/u3UtilsStreams.h"
#include "model/u3UtilsSystem.h"
#include "model/u3UtilsText.h"
