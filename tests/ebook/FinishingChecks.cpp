// What the e-book's road leaves after its "Finishing" stage.
#include "tests/ebook/EbookRun.h"

#include <gtest/gtest.h>

namespace kq::test::ebook {

void prepareFinishing(const Work&) {}

void checkFinishing(const Work&) {}

} // namespace kq::test::ebook
