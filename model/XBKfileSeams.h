#pragma once
// The document events and the property object as the file code reaches them.

namespace kq {

class TXBKset;

void RaiseBeforeNewSeam(TXBKset& set);
void RaiseAfterNewSeam(TXBKset& set);
// Makes the property object and gives it "index" = "index.htm".
void MakeIndexPropertySeam(TXBKset& set);

} // namespace kq
