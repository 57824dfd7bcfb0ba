#pragma once
// What the export and import dialogs work on: the main window's document,
// its converters, and the helpers they open through the main window.

#include "writer/dialogs/images/ChosenImage.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kq {

class Launcher;
class ProgramRunner;
class TXBKoggetto;
class TXBKset;
class TXBKtoHtml;
class TXBKtortf;
class TXBKtoTxt;

struct ExchangeContext {
    TXBKset* document = nullptr;
    TXBKtoHtml* html = nullptr;
    TXBKtortf* rtf = nullptr;
    TXBKtoTxt* txt = nullptr;
    // The main window's document file (names the main export file).
    std::filesystem::path documentFile;
    // Whether DOC files can be converted (the Word detection's answer).
    bool wordAvailable = false;
    // Where "c:\temp\" stands here.
    std::filesystem::path defaultFolder;
    // Starts the WinHelp compiler; runs the HTML Help compiler.
    std::shared_ptr<Launcher> launcher;
    std::shared_ptr<ProgramRunner> runner;
    // The page chooser: the references picked, nothing after Cancel.
    std::function<std::optional<std::vector<std::int32_t>>()> choosePages;
    // The editor shows a page (an index of the document's pages).
    std::function<void(int page)> showPage;
    // The editor's main page, and leaving it (-1) before an HTML import.
    std::function<int()> mainPage;
    // The file finder on "Cerca solo il file:" with the name preset; the file found.
    std::function<std::optional<QString>(const QString& name)> findFile;
    // The image chooser for the import's background picture (unset: the
    // button does nothing until it is plugged); nothing after Annulla.
    std::function<ChosenImage(TXBKoggetto* preselected)> chooseBackground;
    // Shows the WinHelp import report modally (the main window's report form).
    std::function<void(const QString& text)> showReport;
};

// "~/temp/": the export and import folder until one is chosen.
std::filesystem::path DefaultExchangeFolder();

} // namespace kq
