#pragma once
// The common base of the format converters: one contract of five operations
// through which the export and import dialogs, the main window and the
// editor's clipboard drive any converter, and the settings they share.
// Plain C++: the core never pumps events; whoever shows progress repaints
// from the progress callback.

#include "convert/MarkupWalker.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class MessageBoxes;
class TXBKoggetto;
class TXBKset;

// Progress of a run: pag counts up, tot is the total when known (else 0),
// phase tells the activity (1 pages or text files, 2 RTF files and
// segments or frame pages, 3 pictures, 4 RTF paste, 10 keep-alive). sender
// is the converter, or the running import for phase 10.
using TMyExpProgressEvent = std::function<void(const void* sender, int pag, int tot, int phase)>;

// What an export did: ok, or the message that says why not.
struct ExportStatus {
    bool ok = true;
    std::string message; // UTF-8, for the message box

    static ExportStatus Failed(std::string text) { return {false, std::move(text)}; }
};

// Objects an export adds to (the HTML export's files and pictures).
using ExportObjectList = std::vector<TXBKoggetto*>;

// A result of ImportFiles: the index of the first page created, or this
// when none was.
inline constexpr int kNoImportedPage = -1;

inline constexpr std::uint32_t kDefaultImportBackground = 0xFFFFFF;

class TXBKconv {
public:
    // Questions and warnings go to boxes, which must outlive the converter.
    explicit TXBKconv(MessageBoxes& boxes);
    virtual ~TXBKconv() = default;
    TXBKconv(const TXBKconv&) = delete;
    TXBKconv& operator=(const TXBKconv&) = delete;

    // --- the five operations
    // source: a copied selection as page markup (up to its 0 byte); the
    // selection in this converter's format is appended to dest.
    virtual void ExportSelection(std::string_view source, std::string& dest) = 0;
    // Page indexes in output order, written as one export.
    virtual ExportStatus ExportPages(const std::vector<std::int32_t>& pages) = 0;
    // One page; the lists collect what the HTML export wrote (may be null).
    virtual ExportStatus ExportPage(ExportObjectList* list1, ExportObjectList* list2, std::int32_t pageIndex) = 0;
    // Every file (UTF-8 paths) into the linked document: the index of the
    // first page created, kNoImportedPage when none was.
    virtual int ImportFiles(const std::vector<std::string>& files, bool splitPages) = 0;
    // Clipboard data of this format to a native selection stream appended
    // to dest; styleIndex is the caret paragraph's style, asCode whether the
    // target is a code editor.
    virtual void ImportClipboard(std::string_view source, std::string& dest, std::int32_t styleIndex,
                                 bool asCode) = 0;

    // --- properties
    TXBKset* LinkedXBKset() const { return m_linked; }
    void SetLinkedXBKset(TXBKset* set) { m_linked = set; }
    // UTF-8 paths with "/"; by default in the system's temporary folder.
    const std::string& ExportFileName() const { return m_exportFileName; }
    void SetExportFileName(std::string name) { m_exportFileName = std::move(name); }
    const std::string& ExportPath() const { return m_exportPath; }
    void SetExportPath(std::string path) { m_exportPath = std::move(path); }
    const TMyExpProgressEvent& OnExpProgress() const { return m_onExpProgress; }
    void SetOnExpProgress(TMyExpProgressEvent handler) { m_onExpProgress = std::move(handler); }
    int Language() const { return m_language; }
    void SetLanguage(int language) { m_language = language; }

    // --- fields set by callers or by the converters themselves
    // The page being written: resolves its page-local references.
    TXBKoggetto* currentPage = nullptr;
    // The page view's control registry: resolves inline object tags of a
    // copied selection. Exports set none.
    ControlLookup controlRegistry;
    // Prefix of exported file names; empty: the document's export prefix.
    std::string filePrefix;
    // On while a clipboard operation runs.
    bool clipboardMode = false;
    // Background given to every page an import creates.
    TXBKoggetto* importBackgroundPicture = nullptr;
    std::uint32_t importBackgroundColour = kDefaultImportBackground;

    // The prefix field, or the linked document's export prefix when the
    // field is empty.
    std::string GetFilePrefix() const;
    // A new in-use text page of the linked document ("<Z S0 >" and a 0 byte)
    // with the import background, registered at the first free slot.
    TXBKoggetto* NewImportPage();

protected:
    MessageBoxes& Boxes() const { return m_boxes; }
    // How "<$" tags of the markup written now resolve.
    MarkupObjectResolver Resolver() const;
    void Progress(int pag, int tot, int phase) const;
    // The warning an import gives once for the files it could not read.
    void WarnUnreadableFiles(const std::vector<std::string>& files) const;
    // The warning an import gives once for the files that are not of the
    // kind it reads.
    void WarnUnknownFormatFiles(const std::vector<std::string>& files) const;

private:
    void warnFiles(std::string text, const std::vector<std::string>& files) const;

    MessageBoxes& m_boxes;
    TXBKset* m_linked = nullptr;
    std::string m_exportFileName;
    std::string m_exportPath;
    TMyExpProgressEvent m_onExpProgress;
    int m_language = 0;
};

} // namespace kq
