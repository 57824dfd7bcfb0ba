// Saving a native document file. The new file is written beside its target
// and renamed over it only when complete and flushed, so a failed save
// leaves the target and the open document as they were. Contents still in
// the open file are streamed from it before it is replaced.

#include "model/TXBKset.h"

#include "model/EditLock.h"
#include "model/ProgramState.h"
#include "model/XBKdocumentFile.h"
#include "model/XBKfileRecords.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Edition.h"
#include "platform/SafeFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <utility>

namespace kq {

namespace {

const char* const kInvalidName = "Nome file non valido!";
const char* const kWriteError = "Errore nella scrittura file ";
const char* const kFolderNotWritable = "La cartella ";
const char* const kFolderNotWritableEnd = " non \xC3\xA8 scrivibile: impossibile salvare ";
const char* const kRetryQuestion =
    "Probabile errore di condivisione, o disco pieno.\r"
    "Chiudi l'altra applicazione che sta accedendo al file, e scegli \"Si\" per riprovare a scrivere.\r(";

void appendSaveI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// Everything that goes before the content area.
struct SavePlan {
    std::vector<std::uint8_t> head; // header, kind table, R
    std::vector<std::uint8_t> records;
    XBKcontentStream contents;
};

// Whether the save goes over the open file: its name, or another name of it.
bool isOpenFileName(const std::filesystem::path& target, const std::filesystem::path& open)
{
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::weakly_canonical(target, ec);
    const std::filesystem::path b = ec ? std::filesystem::path() : std::filesystem::weakly_canonical(open, ec);
    return target.lexically_normal() == open.lexically_normal() || (!ec && a == b) || sameFile(target, open);
}

// Whether the loader takes the written file's header and kind table.
bool loaderAccepts(SafeFileWriter& out)
{
    out.flush();
    ReadOnlyFile written;
    if (!written.open(out.tempPath()) || written.size() != out.size())
        return false;
    return ReadXBKfile(written).ok();
}

} // namespace

bool TXBKset::SaveToFile(const std::filesystem::path& fileName, std::int16_t version)
{
    m_errorList.clear();
    // The reader shows documents; it never writes one.
    if (isReaderEdition()) {
        Messages().ShowError(kReaderCannotSave);
        return false;
    }
    if (fileName.empty() || fileName.filename().empty()) {
        Messages().ShowError(kInvalidName);
        return false;
    }
    const std::filesystem::path target = fileName;
    RaiseBeforeNew();

    // Frame sets let go of their pages while the document is reloaded. A
    // page that goes takes the frame sets nested in it along (floating
    // frames): the list is walked on a copy, and a set no longer registered
    // is never touched again.
    const auto holds = [this](const FrameSetPages* frameSet) {
        return std::find(m_frameSets.begin(), m_frameSets.end(), frameSet) != m_frameSets.end();
    };
    std::vector<std::pair<FrameSetPages*, int>> shown;
    const std::vector<FrameSetPages*> frameSets = m_frameSets;
    for (FrameSetPages* frameSet : frameSets) {
        if (!holds(frameSet))
            continue;
        shown.emplace_back(frameSet, frameSet->MainPageNumber());
        frameSet->SetMainPageNumber(-1);
    }

    // The header as it is to be written; the document keeps its own until
    // the new file is complete.
    XBKheader header = XBKheader::read(m_header);
    UpdateHeaderForSave(header, target.string(), version);
    if (!header.editLock.empty() && !IsEditLockVerifier(header.editLock))
        header.editLock = MakeEditLockVerifier(header.editLock);

    {
        const RegistrationBatch batch(*this);
        for (const auto& page : m_lists[testoHtml])
            if (page)
                UpgradePageMarkup(*page);
    }

    // Another program changed the open file since it was read: the book may
    // still go to another file, with what the open file still holds as it
    // was; over the changed file itself it may not.
    const auto* open = dynamic_cast<const XBKdocumentFile*>(m_file.get());
    const bool changedUnder = open && !open->Unchanged();
    const bool overOpenFile = open && isOpenFileName(target, open->File().path());
    std::vector<std::string> lostContents;

    SavePlan plan;
    XBKsaveContext context{m_file.get(), &m_errorList, changedUnder && !overOpenFile ? &lostContents : nullptr};

    plan.head.resize(XBKheader::Size);
    header.write(plan.head);
    // The record table takes its size once: grown by doubling, a table of
    // a million records would briefly be held twice over.
    std::size_t recordBytes = 0;
    for (int kind = 0; kind < kStoredKindCount; ++kind)
        recordBytes += m_lists[std::size_t(kind)].size() * std::size_t(std::max(RecordSizeOfKind(std::uint8_t(kind)), 0));
    plan.records.reserve(recordBytes);
    for (int kind = 0; kind < kStoredKindCount; ++kind) {
        const auto& list = m_lists[std::size_t(kind)];
        const std::int32_t recordSize = RecordSizeOfKind(std::uint8_t(kind));
        appendSaveI32(plan.head, std::int32_t(plan.records.size()));
        appendSaveI32(plan.head, recordSize);
        // A kind whose records hold no bytes is written as empty: a count
        // with a record size of 0 is a damaged table to the loader.
        if (recordSize == 0) {
            appendSaveI32(plan.head, 0);
            continue;
        }
        appendSaveI32(plan.head, std::int32_t(list.size() & 0xFFFFFF));
        for (const auto& object : list) {
            if (object && !IsTemporary(object.get()))
                WriteObjectRecord(*object, plan.records, plan.contents, context);
            else
                WriteFreeRecord(std::uint8_t(kind), plan.records);
        }
    }
    appendSaveI32(plan.head, std::int32_t(std::min<std::uint64_t>(plan.records.size(), INT32_MAX)));
    // Offsets are 32-bit: a larger document is refused, never wrapped.
    if (plan.records.size() > std::uint64_t(INT32_MAX)
        || plan.contents.Position() > std::uint64_t(INT32_MAX))
        m_errorList.push_back(kWriteError + target.string());

    // Contents still in the open file are only the document's while nobody
    // has truncated or overwritten it.
    if (m_errorList.empty() && plan.contents.UsesOpenFile() && changedUnder && overOpenFile)
        m_errorList.push_back(FileChangedError(open->FileName()).what());
    const std::string changedFileName = open ? open->FileName() : std::string();

    std::optional<std::pair<FileFingerprint, FileIdentity>> written;
    if (m_errorList.empty()) {
        SafeFileWriter::Options options;
        options.keepBackup = m_keepBackup;
        options.createFolder = true;
        enum class Outcome { Written, Retry, Failed };
        Outcome outcome = Outcome::Retry;
        while (outcome == Outcome::Retry) {
            bool ask = true; // creating or replacing failed: the user may retry
            std::string failure;
            try {
                SafeFileWriter out(target, options);
                ask = false;
                // The new file's fingerprint comes from the bytes as they
                // go out: the document reads it again without hashing it.
                FingerprintBuilder fingerprint;
                for (const auto* part : {&plan.head, &plan.records}) {
                    out.write(std::span<const std::uint8_t>(*part));
                    fingerprint.add(std::span<const std::uint8_t>(*part));
                }
                plan.contents.WriteTo(out, fingerprint);
                // The loader's own checks on what was written: a file it
                // would refuse never replaces the target.
                FileIdentity identity;
                if (loaderAccepts(out) && fileIdentity(out.tempPath(), identity)) {
                    ask = true;
                    out.commit();
                    written.emplace(fingerprint.finish(), identity);
                    outcome = Outcome::Written;
                } else {
                    out.discard();
                    failure = kWriteError + target.string();
                }
            } catch (const FileChangedError& error) {
                failure = error.what();
                ask = false;
            } catch (const ContentReadError& error) {
                failure = error.what();
                ask = false;
            } catch (const FileError& error) {
                failure = kWriteError + target.string();
                // Retrying cannot help a folder that does not let us write.
                if (error.error() == EACCES || error.error() == EPERM || error.error() == EROFS) {
                    failure = kFolderNotWritable + target.parent_path().string() + kFolderNotWritableEnd
                              + target.string();
                    ask = false;
                }
            } catch (const std::exception&) {
                failure = kWriteError + target.string();
            }
            if (outcome == Outcome::Written)
                break;
            // Asked outside the handler: the box may take its time.
            if (ask && Messages().AskYesNo(kRetryQuestion + target.string() + ")") == kIdYes)
                continue;
            m_errorList.push_back(failure);
            outcome = Outcome::Failed;
        }
    }

    // What was written is on disk: the reload below need not hold it too.
    plan = SavePlan {};

    if (m_errorList.empty()) {
        // The document is read again from what was written; its old file is
        // closed by the clear.
        Clear();
        // The file as written, with its fingerprint, for the load to take.
        try {
            if (written)
                SetDocumentFile(std::make_shared<XBKdocumentFile>(target, written->first, written->second), 0);
        } catch (const FileError&) {
            // The load says what is wrong with the file.
        }
        if (!LoadFromFile(target))
            m_errorList.push_back(std::string("Errore nella lettura file: ") + target.string());
    }

    if (m_errorList.empty() && !lostContents.empty())
        Messages().ShowWarning(LostContentsText(changedFileName, target.string(), lostContents));

    // Only the sets still here before any page comes back: a page shown
    // again makes new nested sets, perhaps where a gone one lived.
    const std::vector<FrameSetPages*> remaining = m_frameSets;
    const auto stillHere = [&remaining](FrameSetPages* frameSet) {
        return std::find(remaining.begin(), remaining.end(), frameSet) != remaining.end();
    };
    // A window that closes needs its pages no more; one whose save failed
    // stays open, and the author goes on where he was.
    if (!ClosingRequested || !m_errorList.empty())
        for (const auto& [frameSet, page] : shown)
            if (stillHere(frameSet) && holds(frameSet))
                frameSet->SetMainPageNumber(page);
    return m_errorList.empty();
}

} // namespace kq
