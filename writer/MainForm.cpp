#include "writer/MainForm.h"

namespace kq::writer {

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QString::fromLatin1(kProgramName));
    resize(800, 600);
}

} // namespace kq::writer
