#pragma once
// Small builders shared by the model tests.

#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"

#include <memory>

namespace kq::test {

// Hands the document its services as they are, changed by edit.
template <class Edit>
void changeServices(TXBKset& set, Edit edit)
{
    auto services = std::make_shared<DocumentServices>(set.Services());
    edit(*services);
    set.SetServices(std::move(services));
}

// The model's own services with these boxes.
inline std::shared_ptr<const DocumentServices> servicesWith(std::shared_ptr<MessageBoxes> boxes)
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::move(boxes);
    return services;
}

// The document's boxes become a recorder, which is returned.
inline std::shared_ptr<MessageBoxRecorder> recordBoxes(TXBKset& set)
{
    auto boxes = std::make_shared<MessageBoxRecorder>();
    changeServices(set, [&](DocumentServices& s) { s.messages = boxes; });
    return boxes;
}

// A handle to a stand-in view that is never freed.
inline ViewHandle standIn(QObject* view)
{
    if (!view)
        return {};
    return ViewHandle([view] { return view; });
}

// A cleared object of a kind belonging to the document (not registered).
inline std::unique_ptr<TXBKoggetto> makeObject(TXBKset* set, std::uint8_t kind)
{
    auto object = std::make_unique<TXBKoggetto>(set);
    (void)object->SetType(kind);
    object->Clear();
    return object;
}

// A cleared, in-use object registered at the first free slot.
inline TXBKoggetto* addObject(TXBKset& set, std::uint8_t kind, int state = -1)
{
    auto object = makeObject(&set, kind);
    object->SetInUse();
    if (state >= 0)
        object->SetState(std::uint8_t(state));
    return TXBKoggetto::Register(std::move(object));
}

} // namespace kq::test
