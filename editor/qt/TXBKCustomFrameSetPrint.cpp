// Printing the page shown. The document is never touched: an unchanged page
// prints from the document as stored, an edited one from a private copy
// holding the box's text that no slot, view or undo list ever sees.
#include "editor/qt/TXBKCustomFrameSet.h"

#include "platform/qt/BusyCursor.h"
#include "editor/qt/FrameSetPrinter.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

namespace kq {

namespace {

// The page's text as the box shows it now, never registered.
std::unique_ptr<TXBKtesto> privateCopy(TXBKset& document, const TXBKoggetto* stored, const TXBKbox& box)
{
    auto copy = std::make_unique<TXBKtesto>(&document);
    if (stored)
        copy->Assign(*stored);
    else
        copy->Clear();
    box.SaveTextToPage(*copy);
    return copy;
}

} // namespace

void TXBKCustomFrameSet::PrintPage(bool withDialog)
{
    TXBKbox* active = ActiveBox();
    auto* view = active ? dynamic_cast<TXBKpage*>(active->Page()) : nullptr;
    TXBKbox* box = view ? view->Box() : nullptr;
    if (!box || !m_document || !m_pagePrinter)
        return;
    BusyCursor busy;
    // The edited box keeps its selection whatever the printer does.
    const QPointer<TXBKbox> edited = qobject_cast<TXBKbox*>(m_activeControl.data());
    std::string selection;
    if (edited)
        edited->SaveSelectionState(selection);
    try {
        TXBKoggetto* stored = view->ShownPage();
        if (stored && (stored->IsFree() || stored != m_document->GetObject(testoHtml, view->PageNumber())))
            stored = nullptr;
        if (stored && !view->Modified()) {
            m_pagePrinter->PrintPage(*stored, withDialog);
        } else {
            const std::unique_ptr<TXBKtesto> copy = privateCopy(*m_document, stored, *box);
            m_pagePrinter->PrintPage(*copy, withDialog);
        }
    } catch (const std::exception& error) {
        if (m_document)
            m_document->Messages().ShowError(error.what());
    }
    if (edited && !selection.empty())
        edited->RestoreSelectionState(selection);
    FocusActive();
}

} // namespace kq
