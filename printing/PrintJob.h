#pragma once
// One print job from start to end: its context is made from the page setup
// before anything reaches the device, so margins that leave no room start no
// job at all, and the job ends however the printing code leaves.

#include "printing/PrintContext.h"
#include "printing/PrintDevice.h"

#include <stdexcept>

namespace kq {

// A job that could not start; the text is for the user.
class PrintJobError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user declined to give a file for the print: nothing is printed and
// nothing needs telling.
class PrintCancelled : public PrintJobError {
public:
    PrintCancelled() : PrintJobError("stampa annullata") {}
};

inline constexpr const char* kJobNotStartedMessage = "Impossibile avviare la stampa.";

class PrintJob {
public:
    // Throws PrintAreaError for margins without room, PrintJobError when the
    // device cannot start the job.
    PrintJob(PrintDevice& device, const QString& title, const PrintSetup& setup);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    PrintContext& Context() { return m_context; }
    QPainter& Painter() { return m_device.Painter(); }
    void NewSheet() { m_device.NewSheet(); }
    PrintDevice& Device() { return m_device; }

private:
    PrintDevice& m_device;
    PrintContext m_context;
};

} // namespace kq
