/*
 * Builds a zip archive in two passes. The first checks each input and adds up the sizes for the
 * callback; the second registers one source per input with libzip. File content is read only
 * inside zip_close(), which calls back into FileSource, and that counts the bytes in the Progress
 * shared by all sources. A stop from the callback travels back as a read error, which makes
 * zip_close() fail.
 */
#include "platform/ZipWriter.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <memory>

namespace kq {

namespace fs = std::filesystem;

namespace {

// Shared by the sources of one archive: bytes read so far and the steps told.
struct Progress {
    const ZipProgressCallback* callback = nullptr;
    std::uint64_t done = 0;
    std::uint64_t told = 0;
    bool stopped = false;

    bool advance(std::uint64_t bytes)
    {
        done += bytes;
        // One read can cross several steps: 70000 bytes at the start report two, at 32768 and
        // 65536, and the rest counts towards the third.
        while (!stopped && done >= (told + 1) * kZipStepBytes) {
            ++told;
            // The callback may be empty; then nothing is reported and nothing can stop the run.
            if (*callback && (*callback)(ZipAction::Step, kZipStepBytes) == -1)
                stopped = true;
        }
        return !stopped;
    }
};

// A file read in pieces as libzip asks, counting what it reads.
struct FileSource {
    fs::path file;
    std::uint64_t size = 0;
    std::int64_t mtime = 0;
    Progress* progress = nullptr;
    std::FILE* in = nullptr;
    zip_error_t error;

    // libzip drives the source through this one function; state is the FileSource given at
    // registration, and failures are kept in its error until ZIP_SOURCE_ERROR asks for them.
    static zip_int64_t call(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto* self = static_cast<FileSource*>(state);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            self->in = std::fopen(self->file.c_str(), "rb");
            if (!self->in) {
                zip_error_set(&self->error, ZIP_ER_OPEN, errno);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ: {
            const std::size_t n = std::fread(data, 1, len, self->in);
            // A short read alone is the end of the file, not a failure; a later read returning 0
            // tells libzip so.
            if (n < len && std::ferror(self->in)) {
                zip_error_set(&self->error, ZIP_ER_READ, errno);
                return -1;
            }
            if (!self->progress->advance(n)) {
                zip_error_set(&self->error, ZIP_ER_CANCELLED, 0);
                return -1;
            }
            return zip_int64_t(n);
        }
        case ZIP_SOURCE_CLOSE:
            if (self->in)
                std::fclose(self->in);
            self->in = nullptr;
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = self->size;
            st->mtime = time_t(self->mtime);
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, len);
        case ZIP_SOURCE_FREE:
            // libzip owns the object once registered, so this command is where it is deleted.
            if (self->in)
                std::fclose(self->in);
            zip_error_fini(&self->error);
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// Drops the archive without writing it, for every way out before a successful close.
struct ArchiveCloser {
    void operator()(zip_t* z) const
    {
        if (z)
            zip_discard(z);
    }
};

std::string zipMessage(zip_error_t* error) { return zip_error_strerror(error); }

} // namespace

bool WriteZipArchive(const fs::path& archive, const std::vector<ZipInput>& inputs, int level,
                     const ZipProgressCallback& callback)
{
    struct Entry {
        std::uint64_t size;
        std::int64_t mtime;
        mode_t mode;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    for (const ZipInput& input : inputs) {
        struct stat st {};
        // Every input is checked before the archive is opened, so a missing file or a folder in
        // the list fails early.
        if (::stat(input.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            throw ZipError("File non leggibile: " + input.file.string());
        entries.push_back({std::uint64_t(st.st_size), std::int64_t(st.st_mtime), st.st_mode & 0777});
        total += std::uint64_t(st.st_size);
    }
    // Must be declared before the zip handle: the sources point to it, and the handle, destroyed
    // first, frees them.
    Progress progress;
    progress.callback = &callback;
    if (callback && callback(ZipAction::Total, total) == -1)
        return false;

    int err = 0;
    std::unique_ptr<zip_t, ArchiveCloser> zip(zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err));
    if (!zip) {
        // There is no handle to ask after a failed open, so the message is built from the error
        // code and copied before the error is released.
        zip_error_t error;
        zip_error_init_with_code(&error, err);
        const std::string message = zipMessage(&error);
        zip_error_fini(&error);
        throw ZipError(archive.string() + ": " + message);
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        auto* state = new FileSource{inputs[i].file, entries[i].size, entries[i].mtime, &progress, nullptr, {}};
        zip_error_init(&state->error);
        zip_source_t* source = zip_source_function(zip.get(), &FileSource::call, state);
        if (!source) {
            // Without a source libzip has not taken the state, so it is freed here.
            zip_error_fini(&state->error);
            delete state;
            throw ZipError(zip_strerror(zip.get()));
        }
        const zip_int64_t index = zip_file_add(zip.get(), inputs[i].name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add() takes the source over only when it succeeds.
            zip_source_free(source);
            throw ZipError(zip_strerror(zip.get()));
        }
        // Only the owner's execute bit counts: 0700 is stored as 0755 and 0600 as 0644, both
        // marked as regular files. Unix modes sit in the upper 16 bits of the attributes, hence
        // the shift.
        const zip_uint32_t mode = (entries[i].mode & 0100) ? 0100755 : 0100644;
        if (zip_set_file_compression(zip.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)) != 0
            || zip_file_set_external_attributes(zip.get(), zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16) != 0)
            throw ZipError(zip_strerror(zip.get()));
    }
    // libzip writes beside the archive and renames only when complete.
    if (zip_close(zip.get()) != 0) {
        // Tells a requested stop from a real failure; either way the handle is still open and its
        // deleter discards it.
        if (progress.stopped)
            return false;
        throw ZipError(zip_strerror(zip.get()));
    }
    // A successful zip_close() has already freed the handle, so the deleter must not see it.
    zip.release();
    return true;
}

} // namespace kq
