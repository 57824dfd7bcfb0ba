// The windows the writer shows beside its main window - the search window,
// the link exploration, the keywords, a floating toolbar - go with it.
#include "model/qt/ProgramServices.h"
#include "tests/support/TempConfig.h"
#include "writer/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kq;

namespace {

// Lists top-level widgets, hidden ones included, whose meta-object class name begins with "kq::".
// A bare QMainWindow or QToolBar is left out, and rfind with position 0 matches at the very start
// of the name.
std::vector<std::string> ourWindows()
{
    std::vector<std::string> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const std::string name = w->metaObject()->className();
        if (name.rfind("kq::", 0) == 0)
            out.push_back(name + " " + w->objectName().toStdString());
    }
    return out;
}

TEST(MainFormSideWindows, GoWithTheMainWindow)
{
    test::TempConfig config;
    // A window left over from an earlier test in this process would show here, so the final check
    // speaks for this form alone.
    ASSERT_EQ(ourWindows(), std::vector<std::string>{});
    auto form = std::make_unique<writer::TMainForm>(MakeProgramServices(writer::kProgramName));
    form->resize(900, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (const char* command : {"Cercaconoperatori1", "Ricercheipertestualiecancellazioni1", "Parolechiave1"}) {
        QAction* action = form->action(command);
        ASSERT_NE(action, nullptr) << command;
        action->trigger();
        QCoreApplication::processEvents();
    }
    // A toolbar floated as a drag floats it.
    auto* bar = form->findChild<QToolBar*>(QStringLiteral("ToolbarTable"));
    ASSERT_NE(bar, nullptr);
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Changing the window flags hides a widget, so the bar has to be shown again.
    bar->show();
    QCoreApplication::processEvents();
    EXPECT_GE(ourWindows().size(), 4u);

    form.reset();
    // Widgets handed to deleteLater live on until this event is delivered, and would still be
    // listed below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ourWindows(), std::vector<std::string>{});
}

} // namespace
