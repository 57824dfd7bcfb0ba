#pragma once
// The dialogs the page, view and object commands open that other parts of
// the writer build. Each is plugged in once; while one is unset, the
// commands that need it are disabled.

#include "model/TXBKoggetto.h"
#include "writer/dialogs/pages/ChosenPicture.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kq {
class PageScriptPanel;
class TMyyImage;
class TMyyTable;
class TXBKbox;
class TXBKoggetto;
} // namespace kq

namespace kq::writer {

// What the add-rows-and-columns dialog answered.
struct TableAddition {
    bool columns = false; // "Colonne"; otherwise "Righe"
    int count = 1;        // 1 to 20
    int position = 0;     // 0 before the selected cell, 1 after it
};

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
    // The table properties of a table and its selected cell (nullptr: none).
    std::function<void(TMyyTable& table, TXBKbox* cell)> tableProperties;
    // The image chooser in its mode 0 (a background picture), the current
    // one preselected; nothing after Cancel.
    std::function<std::optional<ChosenPicture>(TXBKoggetto* preselected)> backgroundPicture;
    // The Script/Meta panel of the page properties (the raw-HTML wrapper
    // panel); unset, the page shows a placeholder and keeps its stream.
    std::function<std::unique_ptr<PageScriptPanel>(QWidget* parent)> scriptPanel;
    // What to add to a table; nothing after Cancel.
    std::function<std::optional<TableAddition>(TMyyTable& table, TXBKbox* cell)> addToTable;
};

} // namespace kq::writer
