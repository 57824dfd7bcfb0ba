#pragma once
// What both programs set up before their first window: which edition runs,
// the on-screen message boxes, and where settings problems are reported.

namespace kq {

void InitProgramServices(const char* programName, bool readerEdition);

} // namespace kq
