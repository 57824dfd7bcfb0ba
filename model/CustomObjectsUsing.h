#pragma once
// Which prototypes use an object (a packed file their content names).

#include <vector>

namespace kq {

class TXBKoggetto;
class TXBKset;

// Appends every live prototype of the document that refers to the object.
void CustomObjectsUsing(const TXBKset& document, const TXBKoggetto& object, std::vector<TXBKoggetto*>& list);

} // namespace kq
