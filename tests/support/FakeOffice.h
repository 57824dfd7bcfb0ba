#pragma once
// A stand-in office program first on the PATH, writing its targets as the
// real one does and failing on demand, with the settings folder of a test.

#include "model/MessageBoxRecorder.h"
#include "tests/support/TempConfig.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kq::test {

// Fails the number of times in "failures" (counting down), else copies each
// source into --outdir with the format's extension, after "delay" seconds,
// skipping the sources named in "bad" as the real one skips a file it cannot
// load; each call is logged, and the priority it ran at ("nice").
inline constexpr const char* kFakeOffice = R"SH(#!/bin/sh
dir="$(dirname "$0")"
echo "$@" >> "$dir/calls"
nice >> "$dir/niceness"
if [ -f "$dir/delay" ]; then sleep "$(cat "$dir/delay")" </dev/null >/dev/null 2>&1; fi
n=$(cat "$dir/failures" 2>/dev/null || echo 0)
if [ "$n" -gt 0 ]; then echo $((n - 1)) > "$dir/failures"; exit 1; fi
sources=""
while [ $# -gt 0 ]; do
  case "$1" in
    --convert-to) fmt="${2%%:*}"; shift ;;
    --outdir) out="$2"; shift ;;
    -*) ;;
    *) sources="$sources
$1" ;;
  esac
  shift
done
echo "$sources" | while IFS= read -r src; do
  [ -n "$src" ] || continue
  base=$(basename "$src")
  grep -qx "$base" "$dir/bad" 2>/dev/null && continue
  cp "$src" "$out/${base%.*}.$fmt"
done
)SH";

struct FakeOffice {
    explicit FakeOffice(bool installed)
        : path("PATH", installed ? bin.string() + ":/usr/bin:/bin" : bin.string())
    {
        std::filesystem::create_directories(bin);
        if (installed) {
            std::ofstream(bin / "soffice") << kFakeOffice;
            std::filesystem::permissions(bin / "soffice", std::filesystem::perms::owner_all);
        }
        std::filesystem::create_directories(temp);
    }
    int calls() const
    {
        std::ifstream in(bin / "calls");
        int n = 0;
        for (std::string line; std::getline(in, line);)
            ++n;
        return n;
    }
    // The niceness of each call, in order.
    std::vector<int> niceness() const
    {
        std::ifstream in(bin / "niceness");
        std::vector<int> out;
        for (int n = 0; in >> n;)
            out.push_back(n);
        return out;
    }
    void failures(int n) const { std::ofstream(bin / "failures") << n; }
    void delay(int seconds) const { std::ofstream(bin / "delay") << seconds; }
    void bad(const std::string& name) const { std::ofstream(bin / "bad") << name << '\n'; }

    TempConfig config;
    std::filesystem::path bin = config.folder() / "bin";
    std::filesystem::path temp = config.folder() / "tmp";
    ScopedEnv path;
    MessageBoxRecorder boxes;
};

} // namespace kq::test
