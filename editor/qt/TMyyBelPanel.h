#pragma once
// The icon that stands for an object with no look of its own (reading order,
// scripts, anchors, hidden fields, form starts...). Placeholders take no
// room in viewing mode, except catalogue links and previewed anchors.

#include "editor/qt/TMyyVisual.h"

#include <memory>

namespace kq {

class PlaceholderIconSet;

class TMyyBelPanel : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyBelPanel(QWidget* parent = nullptr);
    ~TMyyBelPanel() override;

    void SetIcons(std::shared_ptr<const PlaceholderIconSet> icons) { m_icons = std::move(icons); }
    // The icon's name, empty when none.
    const std::string& IconName() const { return m_iconName; }
    std::string Hint() const { return m_hint; }

    void InitFromObject() override;
    void UpdateFromObject() override;
    bool HiddenWhenReadOnly(bool readOnly) override;
    void SetReadOnly(bool value) override;
    bool IsOpaque() const override { return false; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void Click() override;
    void DblClick() override;

private:
    bool isShort(std::uint8_t state) const;
    bool anchorPreview();

    std::shared_ptr<const PlaceholderIconSet> m_icons;
    std::string m_iconName;
    std::string m_hint;
};

// The placeholder of a form start.
class TMyyInizioForm : public TMyyBelPanel {
    Q_OBJECT
public:
    using TMyyBelPanel::TMyyBelPanel;
};

} // namespace kq
