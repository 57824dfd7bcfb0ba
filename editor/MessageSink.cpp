/*
 * Forwards messages to the kq functions; without the qualifier each method would call itself.
 */
#include "editor/MessageSink.h"

#include "model/uMsgDirBoxes.h"

namespace kq {

void StandardMessages::ShowInfo(std::string_view text)
{
    kq::ShowInfo(text);
}

void StandardMessages::ShowError(std::string_view text)
{
    kq::ShowError(text);
}

} // namespace kq
