// A file's bytes as a string, and its lines as a set, for tests that look at
// what a program left on disk.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace kq::test {

inline std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::set<std::string> lines(const std::filesystem::path& file)
{
    std::set<std::string> out;
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);)
        out.insert(line);
    return out;
}

} // namespace kq::test
