#pragma once
// A desktop session ends programs with SIGTERM (and a terminal with SIGINT):
// turn both into an orderly close of the main windows instead of a kill.

namespace kq {

// Call first in main: from then on a request to end is kept, not fatal.
void holdTerminateRequests();

// Call once after the QApplication exists, before start-up shows anything:
// a request that comes while the program starts ends it as soon as it can.
void closeWindowsOnTerminate();

// True once a request to end was handled (the main loop need not start).
bool terminateRequested();

} // namespace kq
