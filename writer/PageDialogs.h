#pragma once
// The dialogs the page, view and object commands open that other parts of
// the writer build. Each is plugged in once; while one is unset, the
// commands that need it are disabled.

#include "model/TXBKoggetto.h"
#include "writer/dialogs/images/ChosenImage.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kq {
class TableHtmlPanel;
using PageScriptPanel = TableHtmlPanel;
class TMyyImage;
class TMyyTable;
class TXBKbox;
class TXBKoggetto;
} // namespace kq

namespace kq::writer {

struct PageDialogs {
    // The album, opened on a tab (-1: the one it opens on by itself; 3: the pages).
    std::function<void(int tab)> album;
    // External editing of a placed picture and the image it shows.
    std::function<void(TXBKoggetto* placed, TXBKoggetto* image)> editImage;
    // The image properties of a picture view.
    std::function<void(TMyyImage& image)> imageProperties;
    // The slide-show editor, from the page shown before it.
    std::function<void(TXBKoggetto* page)> slides;
    // The frame-set properties.
    std::function<void()> frameSetProperties;
    // The image chooser in its mode 0 (a background picture), the current
    // one preselected; nothing after Cancel.
    std::function<std::optional<ChosenImage>(TXBKoggetto* preselected)> backgroundPicture;
    // The Script/Meta panel of the page properties (the raw-HTML wrapper
    // panel); unset, the page shows a placeholder and keeps its stream.
    std::function<std::unique_ptr<PageScriptPanel>(QWidget* parent)> scriptPanel;
};

} // namespace kq::writer
