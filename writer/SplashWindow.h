#pragma once
// What the start-up shows while the main window is built. The about box will
// take its place; until then a plain frameless window names the program.

#include <QWidget>

namespace kq::writer {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(const QString& programName, QWidget* parent = nullptr);
};

} // namespace kq::writer
