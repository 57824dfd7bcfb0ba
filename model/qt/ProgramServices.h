#pragma once
// What both programs set up before their first window, and the services
// their documents are given.

#include "model/DocumentServices.h"

#include <memory>

namespace kq {

// The model's own services with what a program adds: the boxes on screen
// (questions captioned with the program's name), the hourglass and the
// window messages handled while a document loads.
std::shared_ptr<DocumentServices> MakeProgramServices(const char* programName);

// Fixes which edition runs, makes the program's services and reports
// settings problems through their boxes. Answers the services the program's
// documents are given (the editor adds its view factories before the first
// document gets them).
std::shared_ptr<DocumentServices> InitProgramServices(const char* programName, bool readerEdition);

} // namespace kq
