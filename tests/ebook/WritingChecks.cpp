// What the e-book's road leaves after its "Writing" stage.
#include "tests/ebook/EbookRun.h"

#include <gtest/gtest.h>

namespace kq::test::ebook {

void prepareWriting(const Work&) {}

void checkWriting(const Work&) {}

} // namespace kq::test::ebook
