/*
 * Builds a page-setup dialog in code from a given page layout and turns its fields back into a
 * layout on request. The constructor fills the paper list, the orientation and the margins, and
 * Layout reads the same widgets. The lock methods grey out parts of the form, whose values still
 * count in the result.
 */
#include "components/qt/PaperMarginsDialog.h"

#include "components/qt/DecimalSpinBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kq {

namespace {

constexpr double kMaxMarginMm = 200;

QDoubleSpinBox* marginBox(const char* name, double value)
{
    // Decimals and range are set before the value, because a spin box rounds and clamps what it is
    // given: 12.34 becomes 12.3, and 150 would be cut to 99.99 under Qt's default range. A margin
    // above 200 shows as 200.
    auto* box = new DecimalSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setDecimals(1);
    box->setRange(0, kMaxMarginMm);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

} // namespace

PaperMarginsDialog::PaperMarginsDialog(const QPageLayout& layout, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PaperMarginsDialog"));
    setWindowTitle(QStringLiteral("Imposta margini"));
    Paper = new QComboBox;
    Paper->setObjectName(QStringLiteral("Paper"));
    for (const QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::B5,
                                           QPageSize::Letter, QPageSize::Legal})
        Paper->addItem(QPageSize::name(id), int(id));
    // Each item carries its page size id as an int, which is what findData compares and what
    // Layout casts back.
    const int current = Paper->findData(int(layout.pageSize().id()));
    if (current >= 0) {
        Paper->setCurrentIndex(current);
    } else {
        // A paper not in the list stays as it is.
        Paper->addItem(layout.pageSize().name(), int(layout.pageSize().id()));
        Paper->setCurrentIndex(Paper->count() - 1);
    }
    Portrait = new QRadioButton(QStringLiteral("Verticale"));
    Portrait->setObjectName(QStringLiteral("Portrait"));
    Landscape = new QRadioButton(QStringLiteral("Orizzontale"));
    Landscape->setObjectName(QStringLiteral("Landscape"));
    (layout.orientation() == QPageLayout::Landscape ? Landscape : Portrait)->setChecked(true);
    // Asked for in millimetres whatever unit the layout uses, so one inch arrives as 25.4.
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    Left = marginBox("Left", m.left());
    Top = marginBox("Top", m.top());
    Right = marginBox("Right", m.right());
    Bottom = marginBox("Bottom", m.bottom());

    auto* paper = new QGroupBox(QStringLiteral("Carta"));
    auto* paperForm = new QFormLayout(paper);
    paperForm->addRow(QStringLiteral("Formato:"), Paper);
    // Both buttons end up with the "Carta" group as parent, and radio buttons that share a parent
    // exclude each other.
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(Portrait);
    orientation->addWidget(Landscape);
    paperForm->addRow(QStringLiteral("Orientamento:"), orientation);
    auto* margins = new QGroupBox(QStringLiteral("Margini"));
    auto* marginForm = new QFormLayout(margins);
    marginForm->addRow(QStringLiteral("Sinistro:"), Left);
    marginForm->addRow(QStringLiteral("Destro:"), Right);
    marginForm->addRow(QStringLiteral("Superiore:"), Top);
    marginForm->addRow(QStringLiteral("Inferiore:"), Bottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The widgets were made without a parent; adding them to these layouts hands them to the
    // dialog, which deletes them with itself.
    auto* all = new QVBoxLayout(this);
    all->addWidget(paper);
    all->addWidget(margins);
    all->addWidget(buttons);
}

QPageLayout PaperMarginsDialog::Layout() const
{
    const QPageSize size(QPageSize::PageSizeId(Paper->currentData().toInt()));
    // QMarginsF takes left, top, right, bottom, while the form lists left, right, top, bottom.
    return QPageLayout(size, Landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(Left->value(), Top->value(), Right->value(), Bottom->value()),
                       QPageLayout::Millimeter);
}

// Const still allows this, since the widget pointed to changes and not the pointer.
void PaperMarginsDialog::LockPaper() const { Paper->setEnabled(false); }

void PaperMarginsDialog::LockOrientation() const
{
    Portrait->setEnabled(false);
    Landscape->setEnabled(false);
}

void PaperMarginsDialog::LockMargins() const
{
    for (QDoubleSpinBox* box : {Left, Top, Right, Bottom})
        box->setEnabled(false);
}

} // namespace kq
