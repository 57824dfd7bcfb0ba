#pragma once
// What the reader's tests share: the reader edition for the test's length,
// settings and data folders of their own, a copy of the example e-book, and
// a reader started through the program's entry.

#include "model/MessageBoxRecorder.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "platform/Edition.h"
#include "platform/qt/RecordingLauncher.h"
#include "reader/StartReader.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kq::test {

// Lets posted messages and timers run for at least ms milliseconds.
inline void pumpEvents(int ms = 0)
{
    QElapsedTimer clock;
    clock.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (clock.elapsed() < ms);
    QCoreApplication::sendPostedEvents();
}

inline std::string fileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ReaderFixture : public testing::Test {
protected:
    ReaderFixture() { setReaderEdition(true); }
    ~ReaderFixture() override
    {
        run.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setReaderEdition(false);
    }

    // The live text page of the form's book with that name.
    template <class Form>
    static TXBKoggetto* page(Form& form, const char* name)
    {
        TXBKoggetto* found = nullptr;
        form.mainXBKset().ForEachLive(testoHtml, [&](TXBKoggetto& p) {
            if (!found && p.GetName() == name)
                found = &p;
        });
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A copy of the example e-book under name in the test's folder.
    std::filesystem::path exampleCopy(const std::string& name = "esempio.xbk")
    {
        const std::filesystem::path file = config.folder() / name;
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::copy_file(exampleBook(), file, std::filesystem::copy_options::overwrite_existing);
        return file;
    }

    reader::ReaderEnvironment environment()
    {
        reader::ReaderEnvironment env;
        auto services = MakeProgramServices(reader::kProgramName);
        services->messages = boxes;
        env.services = services;
        env.launcher = launcher;
        return env;
    }

    reader::TMainForm& start(const std::vector<std::string>& arguments)
    {
        run = reader::StartReader(arguments, environment());
        EXPECT_NE(run->mainForm(), nullptr);
        return *run->mainForm();
    }

    TempConfig config;
    StoredUserName userName;
    ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::unique_ptr<reader::ReaderRun> run;
};

} // namespace kq::test
