#pragma once
// What the programs ask of the operating system about itself. The defaults
// describe a modern machine, so the low-resource paths never trigger unless a
// test sets them.

#include <string>

namespace kq {

struct SystemInfo {
    std::string userName;          // the login name
    int pixelsPerInch = 96;        // documents are laid out in 96-dpi logical pixels
    int majorVersion = 10;         // platform version as the old checks read it
    int minorVersion = 0;
    int freeResourcesPercent = 100;
};

// The current figures: the real login name, the defaults above otherwise.
const SystemInfo& systemInfo();

// Replaces the figures until the returned guard goes out of scope (tests).
class SystemInfoOverride {
public:
    explicit SystemInfoOverride(SystemInfo info);
    ~SystemInfoOverride();
    SystemInfoOverride(const SystemInfoOverride&) = delete;
    SystemInfoOverride& operator=(const SystemInfoOverride&) = delete;

private:
    SystemInfo m_previous;
};

} // namespace kq
