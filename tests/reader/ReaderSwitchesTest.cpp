// Only the three switch words are switches; every other first parameter is
// the document.
#include "reader/ReaderSwitches.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using kq::reader::ReaderSwitch;

// One row of the table: the parameters given, then the four results expected from them.
struct SwitchCase {
    std::vector<std::string> params;
    ReaderSwitch first;
    std::string document;
    std::string folder;
    std::string title;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// SwitchCase. It names a failing row by its parameters.
void PrintTo(const SwitchCase& c, std::ostream* os)
{
    for (const std::string& p : c.params)
        *os << p << ' ';
}

class ReaderSwitches : public testing::TestWithParam<SwitchCase> {};

TEST_P(ReaderSwitches, ReadsTheFirstParameter)
{
    const SwitchCase& c = GetParam();
    const kq::reader::ReaderSwitches s = kq::reader::ReadReaderSwitches(c.params);
    EXPECT_EQ(s.first, c.first);
    EXPECT_EQ(s.document, c.document);
    EXPECT_EQ(s.folder, c.folder);
    EXPECT_EQ(s.startTitle(), c.title);
}

// A leading slash alone makes no switch, as paths have it too, so "/print" is taken as the
// document and "a.xbk" is left aside. Case does not matter ("/INIT", "/DeInst"). After "/delete"
// the second parameter is the folder and the document stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, ReaderSwitches,
    testing::Values(SwitchCase{{}, ReaderSwitch::None, "", "", "Quorin"},
                    SwitchCase{{"/home/u/a.xbk"}, ReaderSwitch::None, "/home/u/a.xbk", "", "Quorin"},
                    SwitchCase{{"/tmp/x/a.xbk", "more"}, ReaderSwitch::None, "/tmp/x/a.xbk", "", "Quorin"},
                    SwitchCase{{"/init", "book.xbk"}, ReaderSwitch::Init, "book.xbk", "", "Quorin INST"},
                    SwitchCase{{"/INIT"}, ReaderSwitch::Init, "", "", "Quorin INST"},
                    SwitchCase{{"/DeInst", "x"}, ReaderSwitch::Deinst, "x", "", "Quorin DEINST"},
                    SwitchCase{{"/delete", "/"}, ReaderSwitch::Delete, "", "/", "Quorin"},
                    SwitchCase{{"/print", "a.xbk"}, ReaderSwitch::None, "/print", "", "Quorin"}));

} // namespace
