#pragma once
// The 16 basic colours with their Italian names and a last "Personalizzato" entry
// that carries any other colour. Colours are 0x00BBGGRR.

#include <QComboBox>

#include <cstdint>

namespace kq {

class TFColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFColorComboBox(QWidget* parent = nullptr);

    std::uint32_t ColorValue() const { return m_value; }
    void SetColorValue(std::uint32_t value);
    bool DisplayNames() const { return m_displayNames; }
    void SetDisplayNames(bool on);
    // The colour an entry stands for.
    std::uint32_t ItemColor(int index) const;
    // A click on the box's chosen entry: "Personalizzato" first asks for its colour.
    void Click();

signals:
    void OnChange();
    // The "Personalizzato" entry was chosen: the handler sets ColorValue.
    void OnCustomColor();
    void OnClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t m_value = 0;
    bool m_displayNames = true;
};

// A colour of the model as Qt's and back.
QColor ColorFromModel(std::uint32_t bgr);
std::uint32_t ColorToModel(const QColor& color);

} // namespace kq
