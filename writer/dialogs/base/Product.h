#pragma once
// Which program a shared dialog serves. The reader's builds leave out what
// would change the document or open the writer's settings.

namespace kq {

enum class Product { Writer, Reader };

} // namespace kq
