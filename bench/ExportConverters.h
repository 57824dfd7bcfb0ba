// The three converters the export dialog works with, linked to one document,
// and the context that hands them to the dialog.
#pragma once

#include "convert/TXBKtoHtml.h"
#include "convert/TXBKtoTxt.h"
#include "convert/TXBKtortf.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "writer/dialogs/exchange/ExchangeContext.h"

#include <filesystem>

namespace kq::bench {

struct ExportConverters {
    ExportConverters(test::ScriptedDialogServices& dialogs, TXBKset& set, const std::filesystem::path& documentFile,
                     const std::filesystem::path& defaultFolder)
        : html(dialogs.boxes), rtf(dialogs.boxes), txt(dialogs.boxes)
    {
        for (TXBKconv* c : {static_cast<TXBKconv*>(&html), static_cast<TXBKconv*>(&rtf), static_cast<TXBKconv*>(&txt)})
            c->SetLinkedXBKset(&set);
        context.document = &set;
        context.html = &html;
        context.rtf = &rtf;
        context.txt = &txt;
        context.documentFile = documentFile;
        context.defaultFolder = defaultFolder;
    }
    // The context points into this object.
    ExportConverters(const ExportConverters&) = delete;
    ExportConverters& operator=(const ExportConverters&) = delete;

    TXBKtoHtml html;
    TXBKtortf rtf;
    TXBKtoTxt txt;
    ExchangeContext context;
};

} // namespace kq::bench
