#pragma once
// The writer's compiled-in usage tips, one per line.

#include <QStringList>

namespace kq {

// The tips in their order; the first is about the spelling check.
QStringList CompiledTips();

} // namespace kq
