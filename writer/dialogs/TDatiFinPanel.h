#pragma once
// The panel with which the special-link and inserted-object dialogs edit a
// window record and the window's name. Its controls live on a hidden form
// whose panel it borrows for its lifetime.

#include "model/WindowData.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kq {

class TFdatiFinestra;

class TDatiFinPanel : public QWidget {
    Q_OBJECT
public:
    explicit TDatiFinPanel(QWidget* owner = nullptr);
    ~TDatiFinPanel() override;

    // The window's name (document text).
    std::string Nome() const;
    void SetNome(const std::string& name);

    void ResetData();
    // A record from the stream; none, or one shorter than the record, shows
    // the defaults.
    void LoadData(const std::vector<std::uint8_t>* stream);
    void ShowData();
    // Empties the stream and writes the record from the controls; its size.
    int SaveData(std::vector<std::uint8_t>& stream);

    const TWindowData& Data() const { return m_data; }
    TFdatiFinestra& Form() const { return *m_form; }

private:
    void fillData();

    std::unique_ptr<TFdatiFinestra> m_form;
    QPointer<QWidget> m_formerParent;
    TWindowData m_data;
};

} // namespace kq
