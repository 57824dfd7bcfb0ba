#pragma once
// The writer and the reader are the same libraries; the reader's main sets
// this once at start-up, before anything reads settings.

namespace kq {

bool isReaderEdition();
void setReaderEdition(bool reader);

} // namespace kq
