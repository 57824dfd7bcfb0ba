#pragma once
// A print device that hands everything to one the test keeps, so the sheets
// of a print command's job stay to be looked at after the job.

#include "printing/PrintDevice.h"

namespace kq::test {

struct ForwardingPrintDevice final : PrintDevice {
    explicit ForwardingPrintDevice(PrintDevice& d) : d(d) {}
    bool BeginJob(const QString& t) override { return d.BeginJob(t); }
    void NewSheet() override { d.NewSheet(); }
    QPainter& Painter() override { return d.Painter(); }
    void EndJob() override { d.EndJob(); }
    QSize SheetPixels() const override { return d.SheetPixels(); }
    QSizeF SheetMillimetres() const override { return d.SheetMillimetres(); }
    PrintDevice& d;
};

} // namespace kq::test
