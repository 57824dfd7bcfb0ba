#pragma once
// A book whose cover is one long link, shown as an ordinary web address,
// filling the page wherever it is clicked: what a hostile book looks like.

#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"
#include "tests/views/ViewsTestSupport.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kq::test {

inline constexpr const char* kShownAddress = "http://www.example.org/";

// True when saved; the link's address is document text as it stands.
inline bool SaveOneLinkBook(const std::filesystem::path& file, const std::string& address)
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::make_shared<MessageBoxRecorder>();
    TXBKset doc(services);
    doc.New();
    TXBKoggetto* link = addObject(doc, internetLink, 1);
    link->Record().Link().SetAddress(address);
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += std::string(kShownAddress) + " ";
    TXBKtesto* cover =
        views::addPage(doc, views::pageMarkup(refTag(MakeRef(link->Kind(), link->Index())) + text + "<%>"));
    doc.Header().setI32(XBKheader::CoverPageAt, cover->Index());
    return doc.SaveToFile(file);
}

} // namespace kq::test
