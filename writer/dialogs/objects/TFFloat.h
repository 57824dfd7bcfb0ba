#pragma once
// Creates and edits a floating frame: which page it shows (the page its
// preview shows at OK), size, margins, margin colour, scrolling, whether
// the shown page's own frames show, and its name. A new frame is made at
// OK, not registered, and handed to the caller with TakeMadeObject.

#include "writer/dialogs/base/DialogBase.h"

#include <QColor>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kq {

class TInsiemeCornici;
class TOzSpinEdit;
class TXBKoggetto;
class TXBKset;

struct FloatHost {
    TXBKset* document = nullptr;
    // The page chooser (link dialog, choose-a-page mode): the chosen page's
    // reference, nothing when cancelled.
    std::function<std::optional<std::int32_t>(QWidget* parent, std::int32_t preselected)> choosePage;
};

class TFFloat : public DialogBase {
    Q_OBJECT
public:
    TFFloat(DialogServices& services, FloatHost host, QWidget* parent = nullptr);
    ~TFFloat() override;

    // The frame to edit; nullptr for a new one.
    TXBKoggetto* EditObject = nullptr;
    // A new frame's home page: the page it goes into.
    std::int32_t NewHomePage = 0;
    // The frame made by OK for a new one.
    std::unique_ptr<TXBKoggetto> TakeMadeObject();

    // The page the preview shows.
    std::int32_t PreviewPage() const;

    QTabWidget* PageControl1;
    QPushButton* BScegli;
    QPushButton* BIndietro;
    QLineEdit* Ename;
    TOzSpinEdit* EditX;
    TOzSpinEdit* EditY;
    QCheckBox* CBpercent;
    TOzSpinEdit* EditMH;
    TOzSpinEdit* EditMW;
    QFrame* ShapeColore;
    QCheckBox* CBscroll;
    QCheckBox* CBuseframeset;
    TInsiemeCornici* Preview;
    QPushButton* BOk;
    QPushButton* BAnnulla;

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PercentClick();
    void ChoosePage();
    void ChooseColour();
    void SetColour(const QColor& colour);
    void Store(TXBKoggetto& frame);

    FloatHost m_host;
    std::unique_ptr<TXBKoggetto> m_made;
    std::int32_t m_homePage = 0;
    QColor m_colour;
    bool m_busy = false;
};

} // namespace kq
