/*
 * Gives the format converters their common ground: default export paths in the temporary folder,
 * the file name prefix, blank pages for imports, and the calls that report progress and warn about
 * files. Prefix and import pages depend on the linked document, so it has to be set before an
 * import asks for a page. Without one the prefix is just the field, and NewImportPage returns
 * null.
 */
#include "convert/TXBKconv.h"

#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "model/uMsgDirBoxes.h"

#include <filesystem>
#include <system_error>

namespace kq {

namespace {

std::string defaultExportPath()
{
    // The error_code form reports a missing temporary folder without throwing, so constructing a
    // converter doesn't fail over it.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error || folder.empty())
        folder = "/tmp";
    std::string text = folder.generic_string();
    // Trailing slashes go because the constructor appends "/temp"; the size test keeps a bare "/"
    // from becoming empty.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

TXBKconv::TXBKconv(MessageBoxes& boxes)
    : m_boxes(boxes), m_exportFileName(defaultExportPath() + "/temp"), m_exportPath(defaultExportPath())
{
}

std::string TXBKconv::GetFilePrefix() const
{
    if (!filePrefix.empty() || !m_linked)
        return filePrefix;
    return XBKheader::read(std::as_const(*m_linked).Header().bytes()).ExpPrefix;
}

TXBKoggetto* TXBKconv::NewImportPage()
{
    if (!m_linked)
        return nullptr;
    // The page is cleared, marked in use and given its background while still held here; Register
    // then takes ownership, and the caller gets a plain pointer it must not delete.
    std::unique_ptr<TXBKoggetto> page = m_linked->MakeObjectOfKind(testoHtml);
    page->Clear();
    page->SetInUse();
    auto fields = page->Record().Page();
    fields.SetBackgroundColour(std::int32_t(importBackgroundColour));
    fields.SetBackgroundPicture(importBackgroundPicture ? importBackgroundPicture->Index() : -1);
    return TXBKoggetto::Register(std::move(page));
}

MarkupObjectResolver TXBKconv::Resolver() const
{
    return MarkupObjectResolver {currentPage, controlRegistry, m_linked};
}

void TXBKconv::Progress(int pag, int tot, int phase) const
{
    if (m_onExpProgress)
        m_onExpProgress(this, pag, tot, phase);
}

void TXBKconv::WarnUnreadableFiles(const std::vector<std::string>& files) const
{
    warnFiles("Problemi con alcuni dei files da importare. Controllare che non siano in utilizzo in "
              "un'altra applicazione.",
              files);
}

void TXBKconv::WarnUnknownFormatFiles(const std::vector<std::string>& files) const
{
    warnFiles("Problemi con alcuni dei files da importare. Formato sconosciuto.", files);
}

void TXBKconv::warnFiles(std::string text, const std::vector<std::string>& files) const
{
    if (files.empty())
        return;
    for (const std::string& file : files)
        text += "\r\n" + file;
    m_boxes.show(MessageRequest {"Attenzione!", text, MessageIcon::Warning, MessageButtons::Ok});
}

} // namespace kq
