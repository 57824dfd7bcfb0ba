// What the e-book's road leaves after its "Reading" stage.
#include "tests/ebook/EbookRun.h"

#include <gtest/gtest.h>

namespace kq::test::ebook {

void prepareReading(const Work&) {}

void checkReading(const Work&) {}

} // namespace kq::test::ebook
