// Every control of every dialog checked by its effect: each dialog is a test
// of its own, its openings run in turn on a fresh main window, and a failing
// row names its dialog and control.
#include "tests/writer/DialogWalk.h"

using namespace kq;
using namespace kq::dialogwalk;

namespace {

// The parameter is one dialog with its function of openings, so a dialog is run, skipped and
// reported as a test of its own.
class DialogWalk : public testing::TestWithParam<DialogRows> {};

TEST_P(DialogWalk, EveryControlHasItsEffect)
{
    // A pending text skips the dialog with that text as the reason, before its openings are made.
    if (GetParam().pending)
        GTEST_SKIP() << GetParam().pending;
    const std::vector<Opening> openings = GetParam().openings();
    std::size_t rows = 0;
    for (const Opening& opening : openings)
        rows += opening.rows.size();
    // The two counts go to the test report as properties; they decide nothing.
    RecordProperty("openings", int(openings.size()));
    RecordProperty("rows", int(rows));
    for (const Opening& opening : openings) {
        // Added to each failure raised while this opening runs, also those from inside the row
        // functions, so the message tells the dialog and the command.
        SCOPED_TRACE(std::string(GetParam().dialog) + " opened from " + opening.command);
        // Made anew for each opening and destroyed before the next, so an opening cannot lean on
        // changes made to the window by an earlier one.
        Walk walk;
        opening.run(walk, GetParam().dialog);
        EXPECT_TRUE(walk.form->idle());
    }
}

// Gives the last part of the test name. gtest takes only letters, digits and underscores there,
// without repeats in a group.
std::string dialogName(const testing::TestParamInfo<DialogRows>& info) { return info.param.dialog; }

INSTANTIATE_TEST_SUITE_P(Links, DialogWalk, testing::ValuesIn(LinkDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(Windows, DialogWalk, testing::ValuesIn(WindowDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(Search, DialogWalk, testing::ValuesIn(SearchDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(Export, DialogWalk, testing::ValuesIn(ExportDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(Import, DialogWalk, testing::ValuesIn(ImportDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(Images, DialogWalk, testing::ValuesIn(ImageDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(Objects, DialogWalk, testing::ValuesIn(ObjectDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(Tables, DialogWalk, testing::ValuesIn(TableDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(Styles, DialogWalk, testing::ValuesIn(StyleDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(Pages, DialogWalk, testing::ValuesIn(PageDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(PageTools, DialogWalk, testing::ValuesIn(PageToolDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(Printing, DialogWalk, testing::ValuesIn(PrintDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(Options, DialogWalk, testing::ValuesIn(OptionDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(User, DialogWalk, testing::ValuesIn(UserDialogs()), dialogName);
INSTANTIATE_TEST_SUITE_P(Saving, DialogWalk, testing::ValuesIn(SaveDialogs()), dialogName);

} // namespace
