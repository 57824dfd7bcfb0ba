// "Trova file..." through the writer's main window on a folder of many files:
// laying out the long list of results measures one row, not every path.
#include "model/MessageBoxRecorder.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/search/TFTrovaFile.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Hands every call on to the list's own delegate and counts the sizes asked.
class SizeCountingDelegate : public QAbstractItemDelegate {
public:
    // The parent frees this object; the wrapped delegate is only borrowed and must outlive it.
    // Calls other than paint and sizeHint get the base class defaults.
    SizeCountingDelegate(QAbstractItemDelegate* own, QObject* parent) : QAbstractItemDelegate(parent), m_own(own) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_own->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++asked;
        return m_own->sizeHint(option, index);
    }
    // Mutable because sizeHint is const in the base class yet has to count.
    mutable int asked = 0;

private:
    QAbstractItemDelegate* m_own;
};

TEST(FindFileList, AFolderOfManyFilesIsLaidOutMeasuringOneRow)
{
    test::TempConfig config;
    auto boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form = test::MakeScriptedWriter(boxes, dialogs);
    const fs::path folder = config.folder() / "molti";
    fs::create_directories(folder);
    constexpr int kFiles = 2000;
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(folder / ("nota" + std::to_string(i) + ".txt")) << "x";
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    int found = 0;
    // Stays -1 if the dialog's callback never gets as far as the layout, which the check for 0 or
    // more below then catches.
    int asked = -1;
    // Set up before the action is triggered, since the dialog is modal and the steps must run
    // while it is open.
    test::WhenModalShows<TFTrovaFile> act([&](TFTrovaFile& d) {
        d.SetFolder(QString::fromStdString(folder.string()));
        d.SetSingleFile(QStringLiteral("*.txt"));
        d.BCercaClick();
        auto& cerca = *d.findChild<QPushButton*>(QStringLiteral("BCerca"));
        // The button reads "&Cerca" again once the search is over; the bound on the rounds keeps a
        // search that never ends from hanging the test.
        for (int i = 0; i < 2000 && cerca.text() != QStringLiteral("&Cerca"); ++i)
            pump(2);
        auto& list = *d.findChild<QListWidget*>(QStringLiteral("ListBox1"));
        found = list.count();
        // Put in after the search, so sizes asked while rows were being added are not counted. The
        // view neither owns nor deletes delegates, so the wrapped one stays valid.
        auto* counting = new SizeCountingDelegate(list.itemDelegate(), &list);
        list.setItemDelegate(counting);
        // Lays out at once rather than at a later event, so the count is complete when read below.
        list.doItemsLayout();
        asked = counting->asked;
        d.findChild<QPushButton*>(QStringLiteral("BChiudi"))->click();
    });
    form->action("Trovafile1")->trigger();
    pump();
    ASSERT_TRUE(act.came());
    EXPECT_EQ(found, kFiles);
    EXPECT_GE(asked, 0);
    // Measuring each row would ask at least 2000 sizes; the limit of 10 leaves room for a few
    // extra calls.
    EXPECT_LT(asked, 10) << "every row of the list was measured";
    // The window goes first, then the deletions it left pending are carried out while config and
    // boxes still exist.
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
