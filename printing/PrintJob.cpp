/*
 * Ties a device's job to an object's lifetime; a throwing constructor runs no destructor, so
 * EndJob follows only a successful BeginJob.
 */
#include "printing/PrintJob.h"

namespace kq {

PrintJob::PrintJob(PrintDevice& device, const QString& title, const PrintSetup& setup)
    : m_device(device), m_context(setup, device.SheetPixels())
{
    if (!m_device.BeginJob(title))
        throw PrintJobError(kJobNotStartedMessage);
}

PrintJob::~PrintJob()
{
    m_device.EndJob();
}

} // namespace kq
