#pragma once
// The screen's fonts in a sorted list, each scalable font marked with a
// small glyph. The names documents use ("Arial", "Courier New", "Times New
// Roman") are listed too: the metric-compatible fonts stand in for them.

#include <QComboBox>

namespace kq {

class TFFontComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFFontComboBox(QWidget* parent = nullptr);

    QString FontName() const { return currentText(); }
    // Selects the first entry equal to name without regard to case, or none.
    void SetFontName(const QString& name);
    // Kept for the forms that set it; the list is never filtered by it.
    bool TrueTypeOnly() const { return m_trueTypeOnly; }
    void SetTrueTypeOnly(bool on);
    // Fills the list again, keeping the chosen name.
    void Refill();

signals:
    void OnChange();

private:
    bool m_refilling = false;
    bool m_trueTypeOnly = false;
};

} // namespace kq
