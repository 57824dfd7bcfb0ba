// The object stream on arbitrary bytes (it arrives from the clipboard and from
// other programs): it must refuse or load, never crash or over-allocate, and
// what loads must save and load again to the same bytes.

#include "model/ObjectStream.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Documents here show no boxes: nobody would answer them.
std::shared_ptr<const kq::DocumentServices> silentServices()
{
    static const auto services = [] {
        auto made = std::make_shared<kq::DocumentServices>();
        made->messages = std::make_shared<kq::SilentMessageBoxes>();
        return made;
    }();
    return services;
}

using Bytes = std::vector<std::uint8_t>;

Bytes saved(kq::TXBKoggetto& object)
{
    Bytes out;
    object.SaveToStream(out);
    return out;
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    kq::TXBKset set(silentServices());
    std::vector<Bytes> seeds;
    for (std::uint8_t kind = 0; kind < kq::kStoredKindCount; ++kind) {
        auto object = std::make_unique<kq::TXBKoggetto>(&set);
        (void)object->SetType(kind);
        object->Clear();
        object->SetInUse();
        object->SetMainContent({'c', 'o', 'n', 't', 'e', 'n', 'u', 't', 'o'});
        object->SetAuxContent({4, 0, 0, 0, 'a', '=', '"', '1', '"'});
        seeds.push_back(saved(*object));
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    kq::TXBKset set(silentServices());
    kq::TXBKoggetto object(&set);
    try {
        if (!object.LoadFromStream(std::span<const std::uint8_t>(data, size)))
            return 0;
    } catch (const std::runtime_error&) {
        return 0; // refused with a message: what damaged input must get
    }
    const Bytes first = saved(object);
    kq::TXBKoggetto again(&set);
    if (!again.LoadFromStream(first) || saved(again) != first)
        std::abort();
    return 0;
}
