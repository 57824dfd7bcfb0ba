/*
 * Lists the toolbars docked in the main window and sets how each is shown. DockedToolbars works
 * out the order, FormShow copies it into the list box and m_toolbars in parallel, and selected()
 * turns the chosen row back into a toolbar. Choosing a row loads that bar's mode into RGsel, and a
 * click in RGsel writes the mode back to the bar. The position in a radio group is cast straight
 * to TVisibleMode and back, so the order of the captions must follow that enumeration.
 */
#include "writer/dialogs/windows/TFtoolbar.h"

#include "components/qt/TOzToolBar97.h"
#include "writer/dialogs/base/RadioGroup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <tuple>

namespace kq {

namespace {

constexpr const char* kTFtoolbarTable = "*_*ftoolbar_caption\r\n Toolbars\r\n";
// The third caption, "Automatica", in both radio groups, counted from 0.
constexpr int kAutomatic = 2;

} // namespace

std::vector<TOzToolBar97*> DockedToolbars(const QMainWindow& window)
{
    std::vector<TOzToolBar97*> out;
    for (Qt::ToolBarArea area :
         {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea}) {
        struct Placed {
            std::tuple<int, int, int> key;
            TOzToolBar97* bar;
        };
        std::vector<Placed> dock;
        // In the top and bottom docks a line is a row, so y picks the line and x the place along
        // it; in the side docks a line is a column and the two swap.
        const bool across = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
        int order = 0;
        for (TOzToolBar97* bar : window.findChildren<TOzToolBar97*>()) {
            // Counts skipped bars too, which does no harm since only the relative order is used.
            ++order;
            if (window.toolBarArea(bar) != area || bar->isFloating())
                continue;
            // A hidden toolbar keeps no place: it follows the shown ones, in the order it was docked.
            const QPoint p = bar->pos();
            // Shown bars at (0,0), (120,0) and (0,30) in the top dock get keys starting (0,0),
            // (0,120) and (30,0), so they sort in that order. isVisible is also false while the
            // main window itself is hidden; the order of the children then decides alone.
            const int line = bar->isVisible() ? (across ? p.y() : p.x()) : INT_MAX;
            const int along = bar->isVisible() ? (across ? p.x() : p.y()) : INT_MAX;
            dock.push_back({{line, along, order}, bar});
        }
        // std::sort may swap equal elements, but the counter in the key makes each key unique, so
        // the result is fixed.
        std::sort(dock.begin(), dock.end(), [](const Placed& a, const Placed& b) { return a.key < b.key; });
        for (const Placed& placed : dock)
            out.push_back(placed.bar);
    }
    return out;
}

TFtoolbar::TFtoolbar(DialogServices& services, QMainWindow& mainWindow, QWidget* parent)
    : DialogBase("TFtoolbar", services, parent)
    , m_mainWindow(mainWindow)
{
    setWindowTitle(QStringLiteral("Toolbars"));
    auto* label = new QLabel(QStringLiteral("Toolbar disponibili:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    ListaTool = new QListWidget(this);
    ListaTool->setObjectName(QStringLiteral("ListaTool"));
    const QStringList modes{QStringLiteral("Nascondi"), QStringLiteral("Visualizza"), QStringLiteral("Automatica")};
    RGsel = new RadioGroup("RGsel", QStringLiteral("Toolbar selezionata:"), modes, this);
    // Set before Clicked is connected, so this starting value reaches no toolbar.
    RGsel->SetItemIndex(kAutomatic);
    RGglob = new RadioGroup("RGglob", QStringLiteral("Globale:"),
                            {QStringLiteral("Nascondi tutte"), QStringLiteral("Visualizza tutte"),
                             QStringLiteral("Automatica")},
                            this);
    RGglob->SetItemIndex(kAutomatic);
    BApplicaGlob = new QPushButton(QStringLiteral("Applica globale"), this);
    BApplicaGlob->setObjectName(QStringLiteral("BApplicaGlob"));
    BApplicaGlob->setAutoDefault(false);
    BOk = new QPushButton(QStringLiteral("&Ok"), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BAnnulla = new QPushButton(QStringLiteral("A&nnulla"), this);
    BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
    BAnnulla->setAutoDefault(false);

    auto* left = new QVBoxLayout();
    left->addWidget(label);
    left->addWidget(ListaTool, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(RGsel);
    right->addWidget(RGglob);
    right->addWidget(BApplicaGlob);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    right->addLayout(buttons);
    auto* row = new QHBoxLayout(this);
    row->addLayout(left, 1);
    row->addLayout(right);
    resize(440, 320);

    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    ConnectGuarded(ListaTool, &QListWidget::itemSelectionChanged, [this] { ListaToolClick(); });
    ConnectGuarded(RGsel, &RadioGroup::Clicked, [this] { RGselClick(); });
    // RGglob has no handler of its own: a choice there changes nothing until this button is
    // pressed.
    ConnectGuarded(BApplicaGlob, &QPushButton::clicked, [this] { BApplicaGlobClick(); });
    FormCreate(kTFtoolbarTable);
}

void TFtoolbar::FormShow()
{
    ListaTool->clear();
    m_toolbars.clear();
    for (TOzToolBar97* bar : DockedToolbars(m_mainWindow)) {
        ListaTool->addItem(bar->windowTitle());
        m_toolbars.emplace_back(bar);
    }
}

std::vector<TOzToolBar97*> TFtoolbar::ListedToolbars() const
{
    std::vector<TOzToolBar97*> out;
    for (const QPointer<TOzToolBar97>& bar : m_toolbars)
        out.push_back(bar.data());
    return out;
}

TOzToolBar97* TFtoolbar::selected() const
{
    // The current row alone is no choice: the list sets one as it fills.
    const QList<QListWidgetItem*> chosen = ListaTool->selectedItems();
    const int row = chosen.isEmpty() ? -1 : ListaTool->row(chosen.front());
    // Null covers three cases: nothing selected, a row beyond m_toolbars, as may occur while the
    // list is being refilled, and a toolbar destroyed since it was listed.
    return row >= 0 && row < int(m_toolbars.size()) ? m_toolbars[size_t(row)].data() : nullptr;
}

void TFtoolbar::ListaToolClick()
{
    if (TOzToolBar97* bar = selected())
        RGsel->SetItemIndex(int(bar->VisibleMode()));
}

void TFtoolbar::RGselClick()
{
    if (TOzToolBar97* bar = selected())
        bar->SetVisibleMode(TOzToolBar97::TVisibleMode(RGsel->ItemIndex()));
}

void TFtoolbar::BApplicaGlobClick()
{
    const auto mode = TOzToolBar97::TVisibleMode(RGglob->ItemIndex());
    for (const QPointer<TOzToolBar97>& bar : m_toolbars)
        if (bar)
            bar->SetVisibleMode(mode);
}

} // namespace kq
