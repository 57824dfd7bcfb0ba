#include "model/ViewFactories.h"

#include "model/TOggettiHel.h"

#include <array>

namespace kq {

namespace {

struct Registry {
    std::array<ViewFactory, kKindCount> controls;
    std::array<ViewFactory, kKindCount> printControls;
    std::function<void(QObject*)> disposer;
    std::shared_ptr<const ViewServices> services;
};

Registry& registry()
{
    static Registry r;
    return r;
}

const ViewFactory* lookup(const std::array<ViewFactory, kKindCount>& table, std::uint8_t kind)
{
    if (kind >= kKindCount || !table[kind])
        return nullptr;
    return &table[kind];
}

} // namespace

void RegisterControlFactory(std::uint8_t kind, ViewFactory factory)
{
    if (kind < kKindCount)
        registry().controls[kind] = std::move(factory);
}

void RegisterPrintControlFactory(std::uint8_t kind, ViewFactory factory)
{
    if (kind < kKindCount)
        registry().printControls[kind] = std::move(factory);
}

void RegisterViewDisposer(std::function<void(QObject*)> disposer)
{
    registry().disposer = std::move(disposer);
}

void ResetViewFactories()
{
    registry() = Registry{};
}

const ViewFactory* ControlFactoryFor(std::uint8_t kind) { return lookup(registry().controls, kind); }
const ViewFactory* PrintControlFactoryFor(std::uint8_t kind) { return lookup(registry().printControls, kind); }

void DisposeView(QObject* view)
{
    if (view && registry().disposer)
        registry().disposer(view);
}

void RegisterViewServices(std::shared_ptr<const ViewServices> services)
{
    registry().services = std::move(services);
}

const ViewServices* GetViewServices() { return registry().services.get(); }

} // namespace kq
