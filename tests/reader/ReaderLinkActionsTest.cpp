// The reader's own follower and windows through the writer's table of link
// actions: every special-link action and address kind clicked in the
// reader's main window, a separate window and a pop-up.
#include "ReaderFixture.h"

#include "editor/qt/TInsiemeCornici.h"
#include "reader/MainForm.h"
#include "reader/ReaderLinks.h"
#include "tests/support/LinkActionTable.h"

#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using namespace kq::test::links;

class ReaderProgram final : public LinkTableProgram {
public:
    explicit ReaderProgram(kq::reader::TMainForm& form) : m_form(form) {}
    kq::TXBKCustomFrameSet& MainSet() override { return m_form.Editor(); }
    kq::SecondaryWindows& Windows() override { return m_form.Links().Windows(); }
    kq::TFcerca* Search() override { return m_form.searchWindow(); }
    bool MainClosed() override { return !m_form.isVisible(); }

private:
    kq::reader::TMainForm& m_form;
};

class ReaderLinkActions : public kq::test::ReaderFixture,
                          public ::testing::WithParamInterface<std::tuple<std::size_t, Where>> {};

TEST_P(ReaderLinkActions, TheReadersOwnFollowerOpensWhatTheLinkAsks)
{
    const Row& row = Rows()[std::get<0>(GetParam())];
    const Where where = std::get<1>(GetParam());
    // Closing the reader's main window ends the program: a test of its own.
    if (row.expect[std::size_t(where)].kind == Expect::SelfClosed && where != Where::Window)
        GTEST_SKIP() << "closing the main window ends the reader: a test of its own";
    // The reader goes to a "quil:" address's page only in a file that
    // exists; the writer stays in the open book for an address without one.
    if (std::string(row.name) == "IndirizzoQuil")
        GTEST_SKIP() << "the reader shows no page for an address without a file";
    const fs::path book = config.folder() / "libro.xbk";
    // Written as the writer would, the reader saves nothing.
    kq::setReaderEdition(false);
    WriteLinkBook(book);
    kq::setReaderEdition(true);
    kq::reader::TMainForm& form = start({book.string()});
    form.Editor().SetMainPageNumber(kStartPage);
    kq::test::pumpEvents();
    ReaderProgram program(form);
    RunLinkCase(program, row, where, *launcher, *boxes, config.folder());
}

// The reader has no examples viewer.
INSTANTIATE_TEST_SUITE_P(OgniFinestra, ReaderLinkActions,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Rows().size()),
                                            ::testing::Values(Where::Main, Where::Window, Where::Popup)),
                         [](const ::testing::TestParamInfo<ReaderLinkActions::ParamType>& info) {
                             return std::string(Rows()[std::get<0>(info.param)].name) + "_" +
                                    nameOf(std::get<1>(info.param));
                         });

} // namespace
