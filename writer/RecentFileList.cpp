#include "writer/RecentFileList.h"

#include "model/u3UtilsOptions.h"
#include "platform/ReadOnlyFile.h"
#include "platform/Registry.h"

#include <QString>

#include <algorithm>
#include <optional>

namespace kq::writer {

namespace {

constexpr const char* kSection = "RecentFile";

// Names are UTF-8 paths; letter case is folded as the desktop shows them.
QString folded(const std::string& file) { return QString::fromStdString(file).toCaseFolded(); }

// The entry a value name stands for; nothing for names that are not a count.
std::optional<size_t> entryIndex(const std::string& name)
{
    const bool digits = std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (name.empty() || name.size() > 9 || !digits)
        return std::nullopt;
    return std::stoul(name);
}

} // namespace

void RecentFileList::add(const std::string& file)
{
    const QString name = folded(file);
    // Names in another letter case are one book only where the folder ignores case.
    std::erase_if(m_files, [&](const std::string& f) {
        return f == file || (!m_exactNames && folded(f) == name && sameFile(f, file));
    });
    m_files.push_back(file);
    if (m_files.size() > kMaxRecentFiles)
        m_files.erase(m_files.begin(), m_files.end() - kMaxRecentFiles);
}

void RecentFileList::remove(const std::string& file)
{
    if (const auto it = std::find(m_files.begin(), m_files.end(), file); it != m_files.end())
        m_files.erase(it);
}

void RecentFileList::load()
{
    m_files.clear();
    for (size_t i = 0; i < kMaxRecentFiles; ++i)
        if (std::string file = ReadSubOption(kSection, std::to_string(i)); !file.empty())
            m_files.push_back(std::move(file));
}

void RecentFileList::save() const
{
    for (size_t i = 0; i < m_files.size(); ++i)
        WriteSubOption(kSection, std::to_string(i), m_files[i]);
    if (auto key = RegKey::open(RegRoot::CurrentUser, OptionsProgramKey() + kSection)) {
        for (const std::string& name : key->valueNames())
            if (const std::optional<size_t> index = entryIndex(name); index && *index >= m_files.size())
                key->deleteValue(name);
    }
}

} // namespace kq::writer
