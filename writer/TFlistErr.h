#pragma once
// The list of errors a failed save collected. The caller sets the caption
// and the lines, shows it modally and frees it.

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace kq::writer {

inline constexpr const char* kSaveFailedCaption = "Salvataggio non riuscito!";

class TFlistErr : public QDialog {
    Q_OBJECT
public:
    explicit TFlistErr(QWidget* parent = nullptr);

    QListWidget* ListaErr() const { return m_list; }
    void SetErrors(const std::vector<std::string>& lines);

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace kq::writer
