#pragma once
// The example e-book the build makes (the test programs that use it depend
// on its target, so it is always there).

#include <filesystem>

namespace kq::test {

inline std::filesystem::path exampleBook()
{
    return std::filesystem::path(KQ_BIN_DIR).parent_path() / "data" / "es_xbk" / "esempio.xbk";
}

} // namespace kq::test
