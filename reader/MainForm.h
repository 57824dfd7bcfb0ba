#pragma once
// The reader's main window.

#include <QMainWindow>

namespace kq::reader {

inline constexpr const char* kProgramName = "Velmar";

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
};

} // namespace kq::reader
