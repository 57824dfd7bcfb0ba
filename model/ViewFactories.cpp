/*
 * Keeps one table of view factories for the screen and one for print, both indexed by object kind.
 * Registering replaces the slot's factory, and both getters go through lookup.
 */
#include "model/ViewFactories.h"

namespace kq {

namespace {

// Answers nullptr for a kind at or past kKindCount and for a slot with an empty function, so a
// factory it returns can be called.
const ViewFactory* lookup(const std::array<ViewFactory, kKindCount>& table, std::uint8_t kind)
{
    if (kind >= kKindCount || !table[kind])
        return nullptr;
    return &table[kind];
}

} // namespace

void ViewFactories::RegisterControlFactory(std::uint8_t kind, ViewFactory factory)
{
    if (kind < kKindCount)
        m_controls[kind] = std::move(factory);
}

void ViewFactories::RegisterPrintControlFactory(std::uint8_t kind, ViewFactory factory)
{
    if (kind < kKindCount)
        m_printControls[kind] = std::move(factory);
}

const ViewFactory* ViewFactories::ControlFactoryFor(std::uint8_t kind) const { return lookup(m_controls, kind); }

const ViewFactory* ViewFactories::PrintControlFactoryFor(std::uint8_t kind) const
{
    return lookup(m_printControls, kind);
}

void ViewFactories::DisposeView(QObject* view) const
{
    if (view && m_disposer)
        m_disposer(view);
}

} // namespace kq
