/*
 * Lets a converter step end early in the reader edition, after telling the user.
 */
#include "convert/ReaderConverterStub.h"

#include "model/uMsgDirBoxes.h"
#include "platform/Edition.h"

namespace kq {

bool ReaderSkipsConverterStep(MessageBoxes& boxes)
{
    if (!isReaderEdition())
        return false;
    boxes.ShowInfo(kReaderStubText);
    return true;
}

} // namespace kq
