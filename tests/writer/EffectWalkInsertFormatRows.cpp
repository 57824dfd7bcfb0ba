// Effect-walk rows for Inserisci and Formato.
#include "tests/writer/EffectWalk.h"

namespace kq::effectwalk {

std::vector<EffectRow> InsertFormatRows()
{
    return {};
}

} // namespace kq::effectwalk
