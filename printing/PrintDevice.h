#pragma once
// Where a print job goes: a printer (or the PDF output) in the programs, a
// series of images in tests. A job has a title, starts sheets one after the
// other and draws on them with one painter whose origin is the paper's corner.

#include <QSize>
#include <QSizeF>
#include <QString>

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

    // Ends what the jobs left open (a file that takes several jobs).
    virtual void Finish() {}
    // The file the jobs were written to; empty on paper and before any job.
    virtual QString WrittenFile() const { return {}; }

    // The whole sheet, in device pixels and in millimetres.
    virtual QSize SheetPixels() const = 0;
    virtual QSizeF SheetMillimetres() const = 0;
};

} // namespace kq
