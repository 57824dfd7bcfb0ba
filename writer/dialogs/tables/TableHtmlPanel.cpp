#include "writer/dialogs/tables/TableHtmlPanel.h"

#include <QWidget>

namespace kq {

namespace {

class KeepingPanel final : public TableHtmlPanel {
public:
    explicit KeepingPanel(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* Widget() override { return m_widget; }
    void SetValue(std::vector<std::uint8_t> bytes) override { m_bytes = std::move(bytes); }
    std::vector<std::uint8_t> Value() const override { return m_bytes; }

private:
    QWidget* m_widget; // owned by its parent
    std::vector<std::uint8_t> m_bytes;
};

} // namespace

std::unique_ptr<TableHtmlPanel> MakeKeepingHtmlPanel(QWidget* parent) { return std::make_unique<KeepingPanel>(parent); }

} // namespace kq
