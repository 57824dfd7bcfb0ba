// Effect-walk rows for Cerca, Ipertesto, Pubblica, Strumenti and the object menus.
#include "tests/writer/EffectWalk.h"

namespace kq::effectwalk {

std::vector<EffectRow> ToolObjectRows()
{
    return {};
}

} // namespace kq::effectwalk
