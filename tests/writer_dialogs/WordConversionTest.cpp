// The DOC conversion through a stand-in office program first on the PATH: a
// script that writes the target as the real one does, failing on demand.
#include "writer/dialogs/exchange/WordConversion.h"

#include "model/u3UtilsOptions.h"
#include "tests/support/FakeOffice.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/resource.h>

namespace kq {
namespace {

namespace fs = std::filesystem;
using test::FakeOffice;

TEST(WordConversion, DetectionStoresTheModeAndLeavesNoTestFiles)
{
    {
        FakeOffice office(true);
        EXPECT_TRUE(DetectWord(false, office.temp));
        EXPECT_EQ(ReadOption(kWordOption), "2");
        EXPECT_FALSE(fs::exists(office.temp / "test.txt"));
        EXPECT_FALSE(fs::exists(office.temp / "test.rtf"));
        // Once stored, no new test.
        EXPECT_TRUE(DetectWord(false, office.temp));
        EXPECT_EQ(office.calls(), 1);
    }
    {
        FakeOffice office(false);
        EXPECT_FALSE(DetectWord(false, office.temp));
        EXPECT_EQ(ReadOption(kWordOption), "0");
    }
    {
        FakeOffice office(true);
        WriteOption(kWordOption, "1");
        EXPECT_TRUE(DetectWord(false, office.temp));
        EXPECT_EQ(office.calls(), 0);
        WriteOption(kWordOption, "-10");
        EXPECT_FALSE(DetectWord(true, office.temp)); // viewer mode tests nothing
        EXPECT_EQ(office.calls(), 0);
    }
}

TEST(WordConversion, OneDetectionRunsAtATimeAndEachEndsInTime)
{
    {
        // A dialog asking while the start-up test runs waits for it.
        FakeOffice office(true);
        office.delay(1);
        WordDetection detection;
        detection.Start(office.temp);
        EXPECT_TRUE(detection.Running());
        detection.Start(office.temp);
        EXPECT_TRUE(detection.Detect(false, office.temp));
        EXPECT_FALSE(detection.Running());
        EXPECT_EQ(office.calls(), 1);
        EXPECT_EQ(ReadOption(kWordOption), "2");
        EXPECT_FALSE(fs::exists(office.temp / "test.txt"));
    }
    {
        // A hung office fails the test, in the background and when waited for.
        // The start-up test's office runs at a lower priority: on a loaded
        // machine it may take a second to reach the line that counts it.
        FakeOffice office(true);
        office.delay(30);
        WordDetection detection(3000);
        detection.Start(office.temp);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !detection.Running(); }, 10000));
        EXPECT_EQ(ReadOption(kWordOption), "0");
        WriteOption(kWordOption, "-10");
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(detection.Detect(false, office.temp));
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(ReadOption(kWordOption), "0");
        EXPECT_EQ(office.calls(), 2);
    }
    {
        // Freed while it runs: stopped, nothing stored.
        FakeOffice office(true);
        office.delay(30);
        {
            WordDetection detection;
            detection.Start(office.temp);
        }
        EXPECT_EQ(ReadOption(kWordOption), "");
        EXPECT_FALSE(fs::exists(office.temp / "test.txt"));
    }
}

TEST(WordConversion, TheStartUpTestGivesWayAConversionDoesNot)
{
    const int own = ::getpriority(PRIO_PROCESS, 0);
    const int lowest = 19;
    {
        // Started beside the window: the office runs below the program.
        FakeOffice office(true);
        WordDetection detection;
        detection.Start(office.temp);
        EXPECT_TRUE(detection.Detect(false, office.temp));
        EXPECT_EQ(office.niceness(), std::vector<int> {std::min(own + kBackgroundOfficeNice, lowest)});
    }
    {
        // A test a dialog waits for, none running, runs as the program does.
        FakeOffice office(true);
        WordDetection detection;
        EXPECT_TRUE(detection.Detect(false, office.temp));
        EXPECT_EQ(office.niceness(), std::vector<int> {own});
    }
    {
        // A conversion the user waits for runs as the program does.
        FakeOffice office(true);
        const fs::path source = office.temp / "a.txt";
        std::ofstream(source) << "a";
        EXPECT_TRUE(OfficeConvert(ConnectWord(), source, office.temp / "out", QStringLiteral("rtf"), office.temp));
        EXPECT_EQ(office.niceness(), std::vector<int> {own});
    }
}

TEST(WordConversion, ExportRetriesOnceThenStops)
{
    FakeOffice office(true);
    const fs::path rtf = office.temp / "rtftmp";
    const fs::path target = office.config.folder() / "out";
    fs::create_directories(rtf);
    for (const char* name : {"a.rtf", "b.rtf", "c.rtf"})
        std::ofstream(rtf / name) << "{\\rtf1 x}";

    office.failures(1);
    auto done = ConvertRtfToDoc(rtf, target, {"a.rtf", "b.rtf"}, office.boxes, office.temp, {});
    EXPECT_EQ(done, (std::vector<std::string> {"a.rtf", "b.rtf"}));
    EXPECT_TRUE(fs::exists(target / "a.doc"));
    EXPECT_TRUE(fs::exists(target / "b.doc"));
    EXPECT_TRUE(office.boxes.calls().empty());

    WriteOption(kWordOption, "2");
    fs::remove(target / "a.doc");
    office.failures(0);
    done = ConvertRtfToDoc(rtf, target, {"a.rtf"}, office.boxes, office.temp, {});
    office.failures(2);
    done = ConvertRtfToDoc(rtf, target, {"c.rtf", "b.rtf"}, office.boxes, office.temp, {});
    EXPECT_TRUE(done.empty());
    ASSERT_EQ(office.boxes.calls().size(), 1u);
    EXPECT_EQ(office.boxes.calls()[0].text, kWordFailed);
    EXPECT_EQ(ReadOption(kWordOption), "-10");
    EXPECT_TRUE(fs::exists(target / "a.doc")); // earlier files kept
    EXPECT_FALSE(fs::exists(target / "c.doc"));
}

TEST(WordConversion, ExportConvertsAllPagesInOneRunAndKeepsOnlyThoseBeforeAFailure)
{
    FakeOffice office(true);
    const fs::path rtf = office.temp / "rtftmp";
    const fs::path target = office.config.folder() / "out";
    fs::create_directories(rtf);
    fs::create_directories(target);
    const std::vector<std::string> names {"p1.rtf", "p2.rtf", "p3.rtf", "p4.rtf"};
    for (const std::string& name : names)
        std::ofstream(rtf / name) << "{\\rtf1 " << name << "}";
    std::vector<std::pair<int, int>> steps;
    auto done = ConvertRtfToDoc(rtf, target, names, office.boxes, office.temp,
                                [&](int position, int count) { steps.emplace_back(position, count); });
    EXPECT_EQ(done, names);
    EXPECT_EQ(office.calls(), 1);
    for (const char* doc : {"p1.doc", "p2.doc", "p3.doc", "p4.doc"})
        EXPECT_TRUE(fs::exists(target / doc)) << doc;
    std::ifstream in(target / "p3.doc");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\\rtf1 p3.rtf}");
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), std::make_pair(3, 4));
    EXPECT_TRUE(office.boxes.calls().empty());
    EXPECT_FALSE(fs::exists(office.temp / "doctmp"));

    // A page the office cannot convert, twice: the pages before it are
    // written, it and those after are not, and a file left there by an
    // earlier export past it stays as it was.
    for (const char* doc : {"p1.doc", "p2.doc", "p3.doc"})
        fs::remove(target / doc);
    std::ofstream(target / "p4.doc", std::ios::trunc) << "old";
    std::ofstream(office.bin / "calls", std::ios::trunc);
    office.bad("p2.rtf");
    done = ConvertRtfToDoc(rtf, target, names, office.boxes, office.temp, {});
    EXPECT_EQ(done, std::vector<std::string> {"p1.rtf"});
    EXPECT_EQ(office.calls(), 2); // the batch, then the failed page once more
    EXPECT_TRUE(fs::exists(target / "p1.doc"));
    EXPECT_FALSE(fs::exists(target / "p2.doc"));
    EXPECT_FALSE(fs::exists(target / "p3.doc"));
    std::ifstream old(target / "p4.doc");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    ASSERT_EQ(office.boxes.calls().size(), 1u);
    EXPECT_EQ(office.boxes.calls()[0].text, kWordFailed);
    EXPECT_EQ(ReadOption(kWordOption), "-10");
    EXPECT_FALSE(fs::exists(office.temp / "doctmp"));
}

TEST(WordConversion, ImportTakesOnlyTheFilesConverted)
{
    FakeOffice office(true);
    const fs::path in = office.config.folder() / "in";
    const fs::path tmp = office.temp / "rtftmpI";
    fs::create_directories(in);
    fs::create_directories(tmp);
    std::ofstream(in / "uno.doc") << "{\\rtf1 uno}";
    std::ofstream(in / "due.doc") << "{\\rtf1 due}";
    // A target left by an earlier run is not taken.
    std::ofstream(tmp / "due.rtf") << "old";
    office.failures(0);
    auto done = ConvertToRtf({in / "uno.doc"}, {tmp / "uno.rtf"}, office.boxes, office.temp, {});
    EXPECT_EQ(done, std::vector<fs::path> {tmp / "uno.rtf"});
    std::ofstream(office.bin / "calls", std::ios::trunc);
    office.failures(1);
    done = ConvertToRtf({in / "uno.doc", in / "due.doc"}, {tmp / "uno.rtf", tmp / "due.rtf"}, office.boxes,
                        office.temp, {});
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(office.calls(), 1); // no retry on import
    EXPECT_EQ(office.boxes.calls().size(), 1u);
}

} // namespace
} // namespace kq
