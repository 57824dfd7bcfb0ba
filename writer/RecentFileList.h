#pragma once
// The documents opened last, oldest first, as the File menu lists them and
// section "RecentFile" keeps them between runs (values "0" to "4").

#include <string>
#include <vector>

namespace kq::writer {

inline constexpr size_t kMaxRecentFiles = 5;

class RecentFileList {
public:
    // exactNames: entries equal only when the names are (the reader's
    // canonical paths); otherwise also names in another letter case that
    // lead to the same file.
    explicit RecentFileList(bool exactNames = false) : m_exactNames(exactNames) {}

    const std::vector<std::string>& files() const { return m_files; }

    // Adds a document at the end; one already listed moves there; the oldest
    // drops out beyond five.
    void add(const std::string& file);
    // Takes out the first entry equal to file (exact comparison).
    void remove(const std::string& file);

    // Values "0" to "4" in this order; empty ones are skipped.
    void load();
    // Entry i to value "i"; values from the list's count up are deleted, so a
    // dropped entry never comes back on the next start.
    void save() const;

private:
    std::vector<std::string> m_files;
    bool m_exactNames = false;
};

} // namespace kq::writer
