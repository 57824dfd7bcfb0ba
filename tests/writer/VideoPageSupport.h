#pragma once

// A page with a video for the writer's tests: a packed file no backend can
// decode, shown in a video widget all the same.
#include "model/ObjectRef.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"
#include "tests/views/ViewsTestSupport.h"

#include <QWidget>

#include <string>
#include <vector>

namespace kq::test {

// A video of a packed file no backend can decode; its tag for a page.
inline std::string addVideo(TXBKset& doc, const std::string& fileName)
{
    TXBKoggetto* file = addObject(doc, genLink, PackedFileStates::InUse);
    file->SetFileName(fileName);
    const std::string bytes = "not a film";
    file->SetMainContent(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    TXBKoggetto* video = addObject(doc, multiMedia, MultimediaStates::Video);
    auto f = video->Record().Multimedia();
    f.SetMedia(file->GetRef());
    f.SetPlayerMode(0);
    f.SetWidth(120);
    f.SetHeight(90);
    return refTag(MakeRef(multiMedia, video->Index()));
}

// A page with a video; `before` and `after` are the words around it.
inline TXBKtesto* addVideoPage(TXBKset& doc, const std::string& before = "Filmato", const std::string& after = "")
{
    TXBKtesto* page = views::addPage(doc, views::pageMarkup(before + " " + addVideo(doc, "filmato.mpg") + after));
    page->SetName("Pagina del filmato");
    return page;
}

inline bool hasVideo(const QWidget& window)
{
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (w->inherits("QVideoWidget"))
            return true;
    return false;
}

} // namespace kq::test
