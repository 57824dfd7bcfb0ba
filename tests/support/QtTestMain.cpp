// Test programs that need Qt get one QApplication for their whole run, made
// and destroyed inside main so Qt never outlives its own globals.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // tests never use the real display
    // Recent-document lists and other per-user data go to a folder of the run's own.
    QTemporaryDir data;
    if (data.isValid())
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
