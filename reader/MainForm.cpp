#include "reader/MainForm.h"

#include "model/qt/ProgramServices.h"

namespace kq::reader {

TMainForm::TMainForm(std::shared_ptr<const DocumentServices> services, QWidget* parent)
    : QMainWindow(parent)
    , m_services(services ? std::move(services) : MakeProgramServices(kProgramName))
{
    setWindowTitle(QString::fromLatin1(kProgramName));
    resize(800, 600);
}

} // namespace kq::reader
