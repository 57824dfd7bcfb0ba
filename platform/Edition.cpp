/*
 * Keeps one process-wide flag, false until setReaderEdition changes it.
 */
#include "platform/Edition.h"

namespace kq {

namespace {
bool g_reader = false;
}

bool isReaderEdition()
{
    return g_reader;
}

void setReaderEdition(bool reader)
{
    g_reader = reader;
}

} // namespace kq
