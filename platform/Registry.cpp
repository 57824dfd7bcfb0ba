#include "platform/Registry.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kq {

namespace {

// Far beyond any settings file; a bigger one is not ours.
constexpr off_t kMaxHiveBytes = 64 * 1024 * 1024;

// What stat tells of a hive file: a file replaced (a new inode), written to
// (size, modification or change time) or moved away differs in one of them.
struct HiveStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified {};
    timespec changed {};
    bool operator==(const HiveStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
               && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
               && changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<HiveStamp> stampOf(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return HiveStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

std::optional<HiveStamp> stampOf(const fs::path& file)
{
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

struct CachedHive {
    std::string bytes;
    std::shared_ptr<const RegNode> tree;
    // The file as it was when bytes were read; none: compare the bytes.
    std::optional<HiveStamp> stamp;
};

std::mutex g_mutex; // guards the two below
std::map<std::string, CachedHive> g_cache;
RegistryProblemReporter g_reporter;

const char* hiveName(RegRoot root)
{
    switch (root) {
    case RegRoot::CurrentUser: return "HKCU";
    case RegRoot::LocalMachine: return "HKLM";
    case RegRoot::ClassesRoot: return "HKCR";
    }
    return "HKCU";
}

std::string errnoText(int err)
{
    return std::strerror(err);
}

void report(const std::string& message)
{
    RegistryProblemReporter reporter;
    {
        std::lock_guard lock(g_mutex);
        reporter = g_reporter;
    }
    if (reporter)
        reporter(message);
    else
        std::cerr << message << std::endl;
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Unusable: not a regular file (a folder, a FIFO, a device) or larger than
// the limit; it is set aside like a damaged one.
enum class ReadResult { Ok, Missing, Failed, Unusable };

const char* const kNotAHiveFile = "non è un file regolare di dimensioni ammesse";

ReadResult readWhole(const fs::path& file, std::string& bytes, int& err)
{
    bytes.clear();
    // Without blocking: a FIFO put in the hive's place must not stop the start.
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        err = errno;
        if (err == ENXIO)
            return ReadResult::Unusable; // a FIFO or socket nobody writes to
        return err == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0) {
        err = errno;
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode) || st.st_size > kMaxHiveBytes) {
        err = EINVAL;
        return ReadResult::Unusable;
    }
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return ReadResult::Failed;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (static_cast<off_t>(bytes.size()) > kMaxHiveBytes) {
            err = EINVAL;
            return ReadResult::Unusable;
        }
    }
    return ReadResult::Ok;
}

void syncFolder(const fs::path& folder)
{
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

// The new content goes to a side file that replaces the hive only once it is
// complete on disk, so a crash leaves either the old or the new settings.
// A hive that is a symbolic link stays one: the file it names is replaced.
fs::path writeTarget(const fs::path& file)
{
    fs::path target = file;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
        const fs::path next = fs::read_symlink(target, ec);
        if (ec)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

void writeAtomically(const fs::path& hive, const std::string& bytes)
{
    const fs::path file = writeTarget(hive);
    const fs::path temp = file.string() + ".tmp";
    auto failure = [&](const char* step) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw RegistryAccessError("Impossibile salvare le impostazioni in \"" + file.string() + "\" (" + step +
                                  "): " + errnoText(err));
    };
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0)
        failure("creazione");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failure("scrittura");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0)
        failure("scrittura");
    if (::close(fd.release()) != 0)
        failure("scrittura");
    if (::rename(temp.c_str(), file.c_str()) != 0)
        failure("sostituzione");
    syncFolder(file.parent_path());
}

std::string timestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

// Moves a damaged hive out of the way (the caller holds the hive's lock) and
// says where it went; the settings start again from nothing, but nothing is lost.
void setAside(const fs::path& file, const std::string& reason)
{
    const std::string base = file.string() + ".damaged-" + timestamp();
    std::string aside = base;
    struct stat st{};
    for (int n = 2; ::lstat(aside.c_str(), &st) == 0; ++n)
        aside = base + "-" + std::to_string(n);
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        const int err = errno;
        // Left where it is; say so once per process rather than at every read.
        static std::set<std::string> told;
        bool first;
        {
            std::lock_guard lock(g_mutex);
            first = told.insert(file.string()).second;
        }
        if (first)
            report("Il file delle impostazioni \"" + file.string() + "\" è danneggiato (" + reason +
                   ") e non è stato possibile metterlo da parte: " + errnoText(err) + ".");
        return;
    }
    syncFolder(file.parent_path());
    report("Il file delle impostazioni \"" + file.string() + "\" era danneggiato (" + reason +
           ") ed è stato messo da parte come \"" + aside +
           "\": le impostazioni ripartono dai valori predefiniti.");
}

class HiveLock {
public:
    explicit HiveLock(const fs::path& file)
        : m_fd(::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (m_fd.get() < 0)
            return;
        while (::flock(m_fd.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd.release());
                return;
            }
        }
    }
    bool held() const { return m_fd.get() >= 0; }

private:
    Fd m_fd; // closing it drops the lock
};

void remember(const fs::path& file, std::string bytes, std::shared_ptr<const RegNode> tree,
              std::optional<HiveStamp> stamp)
{
    std::lock_guard lock(g_mutex);
    g_cache[file.string()] = CachedHive{std::move(bytes), std::move(tree), stamp};
}

// The cached tree while the file is the one it was read from: a start reads
// settings thousands of times, and reading the whole file each time made it
// quadratic in the settings.
std::shared_ptr<const RegNode> cachedWhileUnchanged(const fs::path& file, const std::optional<HiveStamp>& now)
{
    if (!now)
        return nullptr;
    // On a file system that keeps whole seconds, a second write within the
    // same second could keep every field: such a recent stamp is not trusted.
    if (now->modified.tv_nsec == 0 && now->changed.tv_nsec == 0) {
        timespec clock{};
        ::clock_gettime(CLOCK_REALTIME, &clock);
        if (clock.tv_sec - now->changed.tv_sec < 2)
            return nullptr;
    }
    std::lock_guard lock(g_mutex);
    auto it = g_cache.find(file.string());
    if (it != g_cache.end() && it->second.stamp && *it->second.stamp == *now)
        return it->second.tree;
    return nullptr;
}

std::shared_ptr<const RegNode> emptyTree()
{
    static const auto empty = std::make_shared<const RegNode>();
    return empty;
}

// The hive as it is now on disk, for reading.
std::shared_ptr<const RegNode> loadHive(RegRoot root)
{
    const fs::path file = hiveFilePath(root);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<HiveStamp> before = stampOf(file);
        if (auto tree = cachedWhileUnchanged(file, before))
            return tree;
        std::string bytes;
        int err = 0;
        const ReadResult read = readWhole(file, bytes, err);
        if (read == ReadResult::Unusable) {
            HiveLock lock(file);
            if (readWhole(file, bytes, err) == ReadResult::Unusable)
                setAside(file, kNotAHiveFile);
            return emptyTree();
        }
        if (read != ReadResult::Ok)
            return emptyTree();
        {
            std::lock_guard lock(g_mutex);
            auto it = g_cache.find(file.string());
            if (it != g_cache.end() && it->second.bytes == bytes) {
                // Unchanged while it was read: the stamp names these bytes.
                if (before && stampOf(file) == before)
                    it->second.stamp = before;
                return it->second.tree;
            }
        }
        try {
            auto tree = std::make_shared<const RegNode>(parseHive(bytes));
            remember(file, std::move(bytes), tree, before && stampOf(file) == before ? before : std::nullopt);
            return tree;
        } catch (const HiveFormatError& e) {
            HiveLock lock(file);
            std::string now;
            // Another process may have set it aside, or replaced it, meanwhile.
            if (lock.held() && readWhole(file, now, err) == ReadResult::Ok && now == bytes)
                setAside(file, e.what());
            else if (!lock.held())
                setAside(file, e.what());
        }
    }
    return emptyTree();
}

// Applies a change to the latest hive under its lock and saves it when the
// change says it changed something.
bool changeHive(RegRoot root, const std::function<bool(RegNode&)>& change)
{
    const fs::path file = hiveFilePath(root);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec)
        throw RegistryAccessError("Impossibile creare la cartella delle impostazioni \"" +
                                  file.parent_path().string() + "\": " + ec.message());
    HiveLock lock(file);
    if (!lock.held())
        throw RegistryAccessError("Impossibile bloccare il file delle impostazioni \"" + file.string() +
                                  "\": " + errnoText(errno));
    std::string bytes;
    int err = 0;
    RegNode tree;
    switch (readWhole(file, bytes, err)) {
    case ReadResult::Missing:
        break;
    case ReadResult::Unusable:
        setAside(file, kNotAHiveFile);
        break;
    case ReadResult::Failed:
        // Never overwrite what could not be read.
        throw RegistryAccessError("Impossibile leggere il file delle impostazioni \"" + file.string() +
                                  "\": " + errnoText(err));
    case ReadResult::Ok:
        try {
            tree = parseHive(bytes);
        } catch (const HiveFormatError& e) {
            setAside(file, e.what());
        }
        break;
    }
    if (!change(tree))
        return false;
    std::string updated = serializeHive(tree);
    writeAtomically(file, updated);
    // Under the lock nobody else writes: the stamp is that of these bytes.
    remember(file, std::move(updated), std::make_shared<const RegNode>(std::move(tree)), stampOf(file));
    return true;
}

std::vector<std::string> splitPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t sep = path.find('\\', start);
        if (sep == std::string_view::npos)
            sep = path.size();
        if (sep > start)
            parts.emplace_back(path.substr(start, sep - start));
        start = sep + 1;
    }
    return parts;
}

const RegNode* findKey(const RegNode& root, const std::vector<std::string>& parts)
{
    const RegNode* node = &root;
    for (const std::string& part : parts) {
        node = node->findChild(part);
        if (!node)
            return nullptr;
    }
    return node;
}

RegNode* findKey(RegNode& root, const std::vector<std::string>& parts)
{
    return const_cast<RegNode*>(findKey(static_cast<const RegNode&>(root), parts));
}

RegNode& makeKey(RegNode& root, const std::vector<std::string>& parts, bool& created)
{
    RegNode* node = &root;
    for (const std::string& part : parts) {
        if (!node->findChild(part))
            created = true;
        node = &node->childOrCreate(part);
    }
    return *node;
}

std::string quoted(std::string_view name)
{
    return "'" + std::string(name) + "'";
}

} // namespace

fs::path registryFolder()
{
    if (const char* root = std::getenv("KQ_CONFIG_ROOT"); root && *root)
        return fs::path(root);
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return fs::path(config) / "KQ";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw && pw->pw_dir ? pw->pw_dir : "/";
    }
    return fs::path(home) / ".config" / "KQ";
}

fs::path hiveFilePath(RegRoot root)
{
    return registryFolder() / (std::string(hiveName(root)) + ".hive");
}

RegistryProblemReporter setRegistryProblemReporter(RegistryProblemReporter reporter)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_reporter, reporter);
    return reporter;
}

RegKey::RegKey(RegRoot root, std::vector<std::string> parts)
    : m_root(root), m_parts(std::move(parts))
{
    for (const std::string& part : m_parts) {
        if (!m_path.empty())
            m_path += '\\';
        m_path += part;
    }
}

std::optional<RegKey> RegKey::open(RegRoot root, std::string_view path)
{
    std::vector<std::string> parts = splitPath(path);
    if (parts.size() > kRegMaxKeyDepth)
        return std::nullopt;
    const auto tree = loadHive(root);
    if (!findKey(*tree, parts))
        return std::nullopt;
    return RegKey(root, std::move(parts));
}

RegKey RegKey::create(RegRoot root, std::string_view path)
{
    std::vector<std::string> parts = splitPath(path);
    if (parts.size() > kRegMaxKeyDepth)
        throw RegistryAccessError("Percorso di chiave troppo profondo: " + std::string(path));
    // Most creates find the key already there: no need to lock or write then.
    if (!findKey(*loadHive(root), parts)) {
        changeHive(root, [&](RegNode& tree) {
            bool created = false;
            makeKey(tree, parts, created);
            return created;
        });
    }
    return RegKey(root, std::move(parts));
}

bool RegKey::exists(RegRoot root, std::string_view path)
{
    const std::vector<std::string> parts = splitPath(path);
    return parts.size() <= kRegMaxKeyDepth && findKey(*loadHive(root), parts) != nullptr;
}

bool RegKey::deleteTree(RegRoot root, std::string_view path)
{
    const std::vector<std::string> parts = splitPath(path);
    if (parts.empty() || parts.size() > kRegMaxKeyDepth || !exists(root, path))
        return false;
    return changeHive(root, [&](RegNode& tree) {
        const std::vector<std::string> parent(parts.begin(), parts.end() - 1);
        RegNode* node = findKey(tree, parent);
        return node && node->removeChild(parts.back());
    });
}

bool RegKey::valueExists(std::string_view name) const
{
    return valueType(name).has_value();
}

std::optional<RegValueType> RegKey::valueType(std::string_view name) const
{
    const auto tree = loadHive(m_root);
    const RegNode* node = findKey(*tree, m_parts);
    const RegValue* value = node ? node->findValue(name) : nullptr;
    if (!value)
        return std::nullopt;
    return value->type;
}

std::string RegKey::readString(std::string_view name) const
{
    const auto tree = loadHive(m_root);
    const RegNode* node = findKey(*tree, m_parts);
    const RegValue* value = node ? node->findValue(name) : nullptr;
    if (!value)
        return {};
    // A number where a text is read (a hand edit, an older version) means
    // its digits; it must not stop the program.
    if (value->type == RegValueType::Integer)
        return std::to_string(value->number);
    return value->text;
}

std::int32_t RegKey::readInteger(std::string_view name) const
{
    const auto tree = loadHive(m_root);
    const RegNode* node = findKey(*tree, m_parts);
    const RegValue* value = node ? node->findValue(name) : nullptr;
    if (!value)
        throw RegistryError("Failed to get data for " + quoted(name));
    if (value->type == RegValueType::Integer)
        return value->number;
    // A text of decimal digits is that number; any other text is no number.
    std::int32_t number = 0;
    const char* end = value->text.data() + value->text.size();
    const auto [stop, ec] = std::from_chars(value->text.data(), end, number);
    if (value->text.empty() || ec != std::errc() || stop != end)
        throw RegistryError("Invalid data type for " + quoted(name));
    return number;
}

namespace {

bool holds(const RegValue* value, RegValueType type, std::string_view text, std::int32_t number)
{
    return value && value->type == type && value->text == text && value->number == number;
}

// Writes a value unless it already holds it: a start stores back most of
// what it read, and each store locks, reads and replaces the whole file.
void storeValue(RegRoot root, const std::vector<std::string>& parts, std::string_view name, RegValueType type,
                std::string_view text, std::int32_t number)
{
    {
        const auto tree = loadHive(root);
        const RegNode* node = findKey(*tree, parts);
        if (node && holds(node->findValue(name), type, text, number))
            return;
    }
    changeHive(root, [&](RegNode& tree) {
        bool created = false;
        RegNode& key = makeKey(tree, parts, created);
        if (!created && holds(key.findValue(name), type, text, number))
            return false;
        RegValue& value = key.valueOrCreate(name);
        value.type = type;
        value.text = std::string(text);
        value.number = number;
        return true;
    });
}

} // namespace

void RegKey::writeString(std::string_view name, std::string_view text)
{
    storeValue(m_root, m_parts, name, RegValueType::String, text, 0);
}

void RegKey::writeInteger(std::string_view name, std::int32_t number)
{
    storeValue(m_root, m_parts, name, RegValueType::Integer, {}, number);
}

bool RegKey::deleteValue(std::string_view name)
{
    if (!valueExists(name))
        return false;
    bool removed = false;
    changeHive(m_root, [&](RegNode& tree) {
        RegNode* node = findKey(tree, m_parts);
        removed = node && node->removeValue(name);
        return removed;
    });
    return removed;
}

std::vector<std::string> RegKey::subkeyNames() const
{
    std::vector<std::string> names;
    const auto tree = loadHive(m_root);
    if (const RegNode* node = findKey(*tree, m_parts))
        for (const RegNode& child : node->children)
            names.push_back(child.name);
    return names;
}

std::vector<std::string> RegKey::valueNames() const
{
    std::vector<std::string> names;
    const auto tree = loadHive(m_root);
    if (const RegNode* node = findKey(*tree, m_parts))
        for (const RegValue& value : node->values)
            names.push_back(value.name);
    return names;
}

} // namespace kq
