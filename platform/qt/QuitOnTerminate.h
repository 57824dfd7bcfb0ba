#pragma once
// A desktop session ends programs with SIGTERM (and a terminal with SIGINT):
// turn both into an orderly close of the main windows instead of a kill.

namespace kq {

// Call once after the QApplication exists.
void closeWindowsOnTerminate();

} // namespace kq
