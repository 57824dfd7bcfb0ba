#pragma once
// The references an embedded object of a page holds in its record: a
// special link's target, a launch-window object, a data object's four
// references, a placed picture's zone links and a button's link. Copying,
// committing and resolving automatic imports rewrite them alike.

#include "model/TXBKoggetto.h"

namespace kq {

// Calls rewrite(value) for each such field that holds a reference (not -1)
// and stores what it answers.
template <class Rewrite>
void RewriteObjectRefFields(TXBKoggetto& object, bool withDataObject, Rewrite rewrite)
{
    ObjectRecord& r = object.Record();
    auto visit = [&](std::int32_t value, auto store) {
        if (value == kNoRef)
            return;
        const std::int32_t now = rewrite(value);
        if (now != value)
            store(now);
    };
    switch (object.Kind()) {
    case speclink: {
        auto link = r.SpecialLink();
        visit(link.Target(), [&](std::int32_t v) { link.SetTarget(v); });
        break;
    }
    case shortObj:
        if (object.State() == ShortObjectStates::LaunchWindow) {
            auto s = r.ShortObject();
            visit(s.Value(), [&](std::int32_t v) { s.SetValue(v); });
        }
        break;
    case dbloc:
        if (withDataObject) {
            auto d = r.DataObject();
            for (std::size_t i = 0; i < d.LinkedRefCount; ++i)
                visit(d.LinkedRef(i), [&](std::int32_t v) { d.SetLinkedRef(i, v); });
        }
        break;
    case immagineNew: {
        auto p = r.PlacedPicture();
        for (std::size_t i = 0; i < p.ZoneLinkCount; ++i)
            visit(p.ZoneLink(i), [&](std::int32_t v) { p.SetZoneLink(i, v); });
        break;
    }
    case bottoneCGI: {
        auto b = r.Button();
        visit(b.Link(), [&](std::int32_t v) { b.SetLink(v); });
        break;
    }
    default:
        break;
    }
}

// Kinds that stand in a page's local-object list rather than inline.
inline bool IsPageLocalKind(const TXBKoggetto& object)
{
    return object.Kind() == internetLink || object.Kind() == speclink
           || (object.Kind() == shortObj && object.State() == ShortObjectStates::LaunchWindow);
}

} // namespace kq
