#pragma once
// A registered special link as the link tests build them by hand.

#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/model/ModelTestSupport.h"

#include <cstdint>
#include <string>

namespace kq::test {

// A special link whose state is its action, to target and anchor in the
// given target mode and window.
inline TXBKoggetto* addSpecialLink(TXBKset& set, int action, int mode, std::int32_t target, std::int32_t anchor,
                                   const std::string& windowName)
{
    TXBKoggetto* link = addObject(set, speclink, action);
    auto f = link->Record().SpecialLink();
    f.SetTargetMode(std::uint8_t(mode));
    f.SetTarget(target);
    f.SetAnchor(anchor);
    f.SetScope(0);
    f.SetWindowName(windowName);
    return link;
}

} // namespace kq::test
