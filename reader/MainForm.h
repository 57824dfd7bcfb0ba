#pragma once
// The reader's main window.

#include <QMainWindow>

#include <memory>

namespace kq {
struct DocumentServices;
}

namespace kq::reader {

inline constexpr const char* kProgramName = "Velmar";

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // The services the reader's documents get (nullptr: MakeProgramServices).
    explicit TMainForm(std::shared_ptr<const DocumentServices> services = nullptr, QWidget* parent = nullptr);

    const std::shared_ptr<const DocumentServices>& Services() const { return m_services; }

private:
    std::shared_ptr<const DocumentServices> m_services;
};

} // namespace kq::reader
