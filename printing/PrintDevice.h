#pragma once
// Where a print job goes: a printer (or the PDF output) in the programs, a
// series of images in tests. A job has a title, starts sheets one after the
// other and draws on them with one painter whose origin is the paper's corner.

#include <QSize>
#include <QSizeF>
#include <QString>

#include <stdexcept>

class QPainter;

namespace kq {

class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    // Starts a job with its first sheet; false when the device cannot print.
    virtual bool BeginJob(const QString& title) = 0;
    // Ends the current sheet and starts the next one.
    virtual void NewSheet() = 0;
    // Draws on the current sheet; valid between BeginJob and EndJob.
    virtual QPainter& Painter() = 0;
    virtual void EndJob() = 0;

    // The whole sheet, in device pixels and in millimetres.
    virtual QSize SheetPixels() const = 0;
    virtual QSizeF SheetMillimetres() const = 0;
};

// A job that could not start; the text is for the user.
class PrintJobError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kJobNotStartedMessage = "Impossibile avviare la stampa.";

// One job from start to end: the job ends however the printing code leaves.
class PrintJob {
public:
    // Throws PrintJobError when the device cannot start the job.
    PrintJob(PrintDevice& device, const QString& title) : m_device(device)
    {
        if (!m_device.BeginJob(title))
            throw PrintJobError(kJobNotStartedMessage);
    }
    ~PrintJob() { m_device.EndJob(); }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    QPainter& Painter() { return m_device.Painter(); }
    void NewSheet() { m_device.NewSheet(); }
    PrintDevice& Device() { return m_device; }

private:
    PrintDevice& m_device;
};

} // namespace kq
