#pragma once
// What every random-input test shares: the generator and the answers drawn
// from it, the run's files, the loop watchdog, and one scene after another,
// each with its seed printed and a check of the book afterwards.

#include "tests/support/TempConfig.h"
#include "tests/windowfuzz/InputLog.h"
#include "tests/windowfuzz/KeptPlaces.h"
#include "tests/windowfuzz/LoopWatchdog.h"
#include "tests/windowfuzz/RandomAnswers.h"
#include "tests/windowfuzz/RandomInput.h"
#include "tests/windowfuzz/RunSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace kq::test {

class WindowRun {
public:
    // Copies of the example and bad books, a page, texts and a picture in
    // the run's folder, for the answers to open.
    WindowRun();
    ~WindowRun();

    // Feeds the scene's windows random input for its share of the usual
    // seconds; then, with the book's names put back, check (the book saved
    // and read back) runs. Nothing when the settings leave the window out.
    void scene(const std::string& name, QWidget* base, std::function<void()> open, double usualSeconds,
               const std::function<void(const std::string& name)>& check);

    // The book's bytes walked record by record: the problems found.
    static std::vector<std::string> walkProblems(const std::filesystem::path& file);

    const std::filesystem::path& folder() const { return config.folder(); }

    TempConfig config;
    FuzzRng rng;
    std::shared_ptr<RandomMessageBoxes> boxes = std::make_shared<RandomMessageBoxes>(rng);
    AnswerFiles files;
    RandomInput input{rng};
    // The book's place, put back before each check.
    KeptPlaces places;
    int scenes = 0;
    int opened = 0;
    long steps = 0;
    std::vector<std::string> neverOpened;

private:
    LoopWatchdog m_watchdog{RunSettings::loopLimit()};
};

} // namespace kq::test
