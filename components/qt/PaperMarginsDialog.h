#pragma once
// The page setup of a printer the system's page-setup dialog cannot serve
// (the PDF output): the paper, its orientation and the four margins in
// millimetres. The options of the page setup lock its parts.

#include <QDialog>
#include <QMarginsF>
#include <QPageLayout>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace kq {

class PaperMarginsDialog : public QDialog {
    Q_OBJECT
public:
    PaperMarginsDialog(const QPageLayout& layout, QWidget* parent = nullptr);

    // The layout as the fields say, margins in millimetres.
    QPageLayout Layout() const;
    void LockPaper() const;
    void LockOrientation() const;
    void LockMargins() const;

    QComboBox* Paper;
    QRadioButton* Portrait;
    QRadioButton* Landscape;
    QDoubleSpinBox* Left;
    QDoubleSpinBox* Top;
    QDoubleSpinBox* Right;
    QDoubleSpinBox* Bottom;
};

} // namespace kq
