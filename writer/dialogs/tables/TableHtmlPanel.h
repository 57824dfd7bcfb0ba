#pragma once
// A raw-HTML panel bound to an object's auxiliary stream: the table
// properties' "Html" tab and the page properties' Script/Meta tab. The main
// window plugs in the wrapper panel; unset, a panel that keeps the stream as
// it came stands in, so OK stores it back unchanged.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace kq {

class TableHtmlPanel {
public:
    virtual ~TableHtmlPanel() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetValue(std::vector<std::uint8_t> bytes) = 0;
    virtual std::vector<std::uint8_t> Value() const = 0;
};

// The panel on its tab: the parent given, the file mask "*.tab_txt;" and the
// note on parameters of the <TABLE> tag.
using TableHtmlPanelMaker = std::function<std::unique_ptr<TableHtmlPanel>(QWidget* parent)>;

std::unique_ptr<TableHtmlPanel> MakeKeepingHtmlPanel(QWidget* parent);

} // namespace kq
