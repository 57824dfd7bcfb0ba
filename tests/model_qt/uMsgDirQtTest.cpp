/*
 * Checks the Qt message boxes and the icons cached by file extension. A box blocks its caller
 * until it is closed, so a box test first arms whenBoxShows, whose timer fires inside the box's
 * own event loop, notes what is on screen in a SeenBox and closes the box through the given
 * action. Only then does the call under test return and the comparing begin. The icon test works
 * without boxes, on the index numbers handed out for file names.
 */
#include "model/qt/uMsgDirIcons.h"
#include "model/qt/uMsgDirQtBoxes.h"

#include "model/uMsgDirFiles.h"
#include "tests/support/TempConfig.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace kq {
namespace {

// The two flags start at the opposite of what ReportBoxes expects, so a box that was never noted
// fails there.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool applicationModal = false;
    bool hasParent = true;
};

// Waits for the modal box, notes what it shows, then lets `act` close it.
void whenBoxShows(SeenBox& seen, std::function<void(QMessageBox&)> act)
{
    // The timer has no parent and deletes itself once a box is found. It holds `seen` by
    // reference, so that object must live until then.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No modal widget yet, or one that is no message box: the next tick, 5 ms later, tries
        // again.
        if (!box)
            return;
        // Stopped before acting, so that events handled during the action cannot enter this
        // handler again. deleteLater is needed because the timer is still emitting its signal.
        timer->stop();
        timer->deleteLater();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
        seen.hasParent = box->parentWidget() != nullptr;
        act(*box);
    });
    timer->start();
}

std::function<void(QMessageBox&)> click(QMessageBox::StandardButton which)
{
    // button() gives null for a button the box lacks, so `which` must be one that it shows.
    return [which](QMessageBox& box) { box.button(which)->click(); };
}

void pressEscape(QMessageBox& box)
{
    QTest::keyClick(&box, Qt::Key_Escape);
}

void closeWindow(QMessageBox& box)
{
    box.close();
}

class QtBoxes : public ::testing::Test {
protected:
    QtMessageBoxes boxes;
};

TEST_F(QtBoxes, ReportBoxes)
{
    struct Case {
        // A pointer to a member of the base class, so one loop can call all three functions on the
        // Qt object.
        void (MessageBoxes::*show)(std::string_view);
        const char* title;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {&MessageBoxes::ShowInfo, "Informazione", QMessageBox::Information},
        {&MessageBoxes::ShowWarning, "Attenzione!", QMessageBox::Warning},
        {&MessageBoxes::ShowError, "Errore!", QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        SeenBox seen;
        // Must come before the call, which returns only when the box has been closed.
        whenBoxShows(seen, click(QMessageBox::Ok));
        (boxes.*c.show)("prima riga\r\nseconda \xC3\xA8");
        EXPECT_EQ(seen.title, QString::fromUtf8(c.title));
        // The Windows line end becomes a single \n, and the bytes C3 A8 are read as UTF-8, one
        // accented letter.
        EXPECT_EQ(seen.text, QString::fromUtf8("prima riga\nseconda \xC3\xA8"));
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_TRUE(seen.applicationModal);
        EXPECT_FALSE(seen.hasParent);
    }
}

TEST_F(QtBoxes, QuestionsAnswerTheButtonCodes)
{
    boxes.SetQuestionCaption("Quorin");
    struct Case {
        bool withCancel;
        std::function<void(QMessageBox&)> act;
        int expected;
    };
    // Escape answers No when the box has only Yes and No. With a Cancel button, Escape and closing
    // the window both answer Cancel.
    const Case cases[] = {
        {false, click(QMessageBox::Yes), kIdYes},
        {false, click(QMessageBox::No), kIdNo},
        {false, pressEscape, kIdNo},
        {true, click(QMessageBox::Yes), kIdYes},
        {true, click(QMessageBox::No), kIdNo},
        {true, click(QMessageBox::Cancel), kIdCancel},
        {true, pressEscape, kIdCancel},
        {true, closeWindow, kIdCancel},
    };
    int n = 0;
    for (const Case& c : cases) {
        SeenBox seen;
        whenBoxShows(seen, c.act);
        const int answer = c.withCancel ? boxes.AskYesNoCancel("Salvo?") : boxes.AskYesNo("Salvo?");
        EXPECT_EQ(answer, c.expected) << n;
        EXPECT_EQ(seen.title, QStringLiteral("Quorin")) << n;
        EXPECT_EQ(seen.icon, QMessageBox::Question) << n;
        const QMessageBox::StandardButtons buttons =
            c.withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel : QMessageBox::Yes | QMessageBox::No;
        EXPECT_EQ(seen.buttons, buttons) << n;
        ++n;
    }
}

TEST_F(QtBoxes, PlainMessageHasNoIconAndTheProgramName)
{
    // The plain message takes its title from this process-wide name, whereas questions take theirs
    // from SetQuestionCaption.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorin"));
    SeenBox seen;
    whenBoxShows(seen, click(QMessageBox::Ok));
    boxes.ShowMessage("Key not found in registry:x\\");
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.title, QStringLiteral("Quorin"));
}

TEST(ExtIcons, CachedByExtensionWithoutRegardToCase)
{
    test::TempFolder temp;
    // Set before GetTempDir and the icon lookups run, so a temporary file made on the way would
    // show up in this empty folder.
    test::ScopedEnv tmp("TMPDIR", temp.path().string());
    const std::string tempDir = GetTempDir();

    // Index 0 is the answer to an empty name and no error value: it has an icon too, as the loop
    // below checks.
    EXPECT_EQ(GetExtIconIndex(""), 0);
    const int txt = GetExtIconIndex("readme.TXT");
    EXPECT_GT(txt, 0);
    EXPECT_EQ(GetExtIconIndex(".Txt"), txt);
    // Only the last part of a path counts. The dot in "some.dir" is no extension, which is why
    // Makefile in that folder shares the entry of "txt" below.
    EXPECT_EQ(GetExtIconIndex("/some.dir/notes.txt"), txt);
    const int html = GetExtIconIndex(".html");
    EXPECT_NE(html, txt);
    // No dot: a file name without an extension, which has an entry of its own.
    const int none = GetExtIconIndex("txt");
    EXPECT_NE(none, txt);
    EXPECT_EQ(GetExtIconIndex("/some.dir/Makefile"), none);

    for (const int index : {0, txt, html, none})
        EXPECT_FALSE(ExtIconByIndex(index).isNull()) << index;
    // Numbers never handed out, below and above the range, give a null icon.
    EXPECT_TRUE(ExtIconByIndex(-1).isNull());
    EXPECT_TRUE(ExtIconByIndex(1000).isNull());
    // The desktop is asked by name: no probe file is made anywhere.
    EXPECT_TRUE(std::filesystem::is_empty(tempDir));
}

} // namespace
} // namespace kq
