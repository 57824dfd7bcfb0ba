#pragma once
// The writer's main window.

#include <QMainWindow>

namespace kq::writer {

inline constexpr const char* kProgramName = "Quorin";

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
};

} // namespace kq::writer
