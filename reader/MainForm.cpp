#include "reader/MainForm.h"

namespace kq::reader {

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QString::fromLatin1(kProgramName));
    resize(800, 600);
}

} // namespace kq::reader
