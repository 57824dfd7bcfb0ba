/*
 * Builds a fixed-size window with the program name in large bold type; showing it is left to the
 * caller.
 */
#include "writer/SplashWindow.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QVBoxLayout>

namespace kq::writer {

SplashWindow::SplashWindow(const QString& programName, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Splash"));
    // Closing deletes the object, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* label = new QLabel(programName, this);
    QFont font = label->font();
    font.setPointSize(28);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    setFixedSize(360, 180);
    setWindowTitle(programName);
    // Needs the size set above, since rect() supplies the offset from the screen's centre.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace kq::writer
