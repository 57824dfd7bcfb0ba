/*
 * Lists the program's other visible forms and shows or closes the ones the user picks. FormShow
 * fills the list box and m_windows side by side, so a row number in one is the index in the other,
 * and the button handlers depend on that match. Windows are held through QPointer because they can
 * be destroyed while the dialog is open; their rows then stay, but lead to a null pointer.
 */
#include "writer/dialogs/windows/TFFinestre.h"

#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace kq {

namespace {

constexpr const char* kTFFinestreTable = "*_*ffinestre_caption\r\n Finestre\r\n";

// Forms only: menus, tool tips and floating toolbars are windows to Qt too.
bool isForm(const QWidget& w)
{
    // The class test must come first: a floating toolbar or dock panel has the window type
    // Qt::Tool, which the test below accepts.
    if (qobject_cast<const QToolBar*>(&w) || qobject_cast<const QDockWidget*>(&w))
        return false;
    const Qt::WindowType type = w.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

} // namespace

TFFinestre::TFFinestre(DialogServices& services, QWidget* mainWindow, QWidget* parent)
    : DialogBase("TFFinestre", services, parent)
    , m_mainWindow(mainWindow)
{
    setWindowTitle(QStringLiteral("Finestre"));
    resize(500, 430);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default on, a focused button would become the one that Enter presses.
        b->setAutoDefault(false);
        return b;
    };
    BMostra = button("BMostra", "&Mostra");
    Bchiudi = button("Bchiudi", "&Chiudi");
    BchiudiTutto = button("BchiudiTutto", "Chiudi &tutte");
    BOk = button("BOk", "&Ok");
    BAnnulla = button("BAnnulla", "A&nnulla");
    auto* side = new QVBoxLayout();
    side->addWidget(BMostra);
    side->addWidget(Bchiudi);
    side->addWidget(BchiudiTutto);
    side->addStretch(1);
    side->addWidget(BOk);
    side->addWidget(BAnnulla);
    auto* row = new QHBoxLayout(this);
    row->addWidget(ListBox1, 1);
    row->addLayout(side);
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    ConnectGuarded(BMostra, &QPushButton::clicked, [this] { BMostraClick(); });
    ConnectGuarded(Bchiudi, &QPushButton::clicked, [this] { BchiudiClick(); });
    ConnectGuarded(BchiudiTutto, &QPushButton::clicked, [this] { BchiudiTuttoClick(); });
    ConnectGuarded(ListBox1, &QListWidget::itemDoubleClicked, [this] { BMostraClick(); });
    FormCreate(kTFFinestreTable);
}

void TFFinestre::FormShow()
{
    ListBox1->clear();
    m_windows.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w || w == this || w == m_mainWindow || !w->isVisible() || !isForm(*w))
            continue;
        ListBox1->addItem(w->windowTitle());
        // Added in the same step as its caption, so rows and indexes stay equal.
        m_windows.emplace_back(w);
    }
}

std::vector<QWidget*> TFFinestre::ListedWindows() const
{
    std::vector<QWidget*> out;
    for (const QPointer<QWidget>& w : m_windows)
        out.push_back(w.data());
    return out;
}

int TFFinestre::selectedRow() const
{
    // The current row alone is no choice: the list sets one as it fills.
    const QList<QListWidgetItem*> chosen = ListBox1->selectedItems();
    return chosen.isEmpty() ? -1 : ListBox1->row(chosen.front());
}

void TFFinestre::removeEntry(int row)
{
    // takeItem gives the item up to the caller, hence the delete. Both sides lose the same index:
    // removing row 1 of three makes old row 2 the new row 1 in each.
    delete ListBox1->takeItem(row);
    m_windows.erase(m_windows.begin() + row);
}

void TFFinestre::BMostraClick()
{
    const int row = selectedRow();
    if (row < 0 || row >= int(m_windows.size()))
        return;
    if (QWidget* w = m_windows[size_t(row)]) {
        w->show();
        w->raise();
    }
    // The dialog comes back on top of the window just raised, ready for another choice.
    raise();
    activateWindow();
}

void TFFinestre::BchiudiClick()
{
    const int row = selectedRow();
    if (row < 0 || row >= int(m_windows.size()))
        return;
    if (QWidget* w = m_windows[size_t(row)])
        w->close();
    removeEntry(row);
}

void TFFinestre::BchiudiTuttoClick()
{
    // Each round drops the front entry, so the loop ends even when entries are null. With A, B and
    // C listed and B refusing, A closes, B stays open, and the dialog remains with C.
    while (!m_windows.empty()) {
        QPointer<QWidget> w = m_windows.front();
        const bool closed = !w || w->close();
        removeEntry(0);
        // A window that refuses stays open, and so does the list of the rest.
        if (!closed)
            return;
    }
    done(kResultOk);
}

} // namespace kq
