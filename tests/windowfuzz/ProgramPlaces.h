#pragma once
// Where on the example e-book a command finds what it works on: a page of
// text, the picture with zones, a zone, a table cell, a form field or
// button, a frame, a special link, the header. A place shows its page in
// the frame set and answers the control and the point a right click goes
// to (the program's pop-up then remembers the control, as after a user's
// click); nullptr when the book no longer has it.

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyButton.h"
#include "editor/qt/TMyyEdit.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <string>
#include <utility>

namespace kq::test {

enum class Place { Text, Picture, Zone, Table, Field, Button, Header, ChildFrame, SpecialLink };

inline void pumpOnce()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

inline int pageNamed(TXBKset& doc, const std::string& name)
{
    for (int i = 0; i < doc.ObjectCount(testoHtml); ++i)
        if (TXBKoggetto* p = doc.GetObject(testoHtml, i); p && !p->IsFree() && p->GetName() == name)
            return i;
    return -1;
}

inline TXBKbox* mainBox(TInsiemeCornici& editor)
{
    return editor.MainPageView() ? editor.MainPageView()->Box() : nullptr;
}

// Shows the page and puts the caret at the start of its text.
inline TXBKbox* showPage(TInsiemeCornici& editor, int page)
{
    if (page < 0)
        return nullptr;
    editor.SetMainPageNumber(page);
    pumpOnce();
    TXBKbox* b = mainBox(editor);
    if (b) {
        b->SetSelection(b->TextStartPos(), b->TextStartPos());
        editor.SelectionChanged(b);
    }
    return b;
}

inline QPoint pointOf(TXBKbox* b, TXBKPos pos)
{
    const TXBKPos at = b->ResolvePosition(pos);
    return QPoint(at.x + 2, at.y + std::max(at.lineHeight, 2) / 2);
}

template <class View>
View* firstOnPage(TInsiemeCornici& editor, TXBKset& doc, const std::string& page)
{
    showPage(editor, pageNamed(doc, page));
    if (!editor.MainPageView())
        return nullptr;
    const auto views = editor.MainPageView()->findChildren<View*>();
    return views.isEmpty() ? nullptr : views.front();
}

// The control and point of a place, its page shown.
inline std::pair<QWidget*, QPoint> placeOf(Place place, TInsiemeCornici& editor, TXBKset& doc, int textPage)
{
    switch (place) {
    case Place::Text:
    case Place::Header: {
        TXBKbox* b = showPage(editor, textPage);
        return {b, b ? (place == Place::Header ? pointOf(b, TXBKPos{}) : pointOf(b, b->TextStartPos())) : QPoint()};
    }
    case Place::Picture:
    case Place::Zone: {
        showPage(editor, pageNamed(doc, "Le immagini cliccabili"));
        if (!editor.MainPageView())
            return {};
        for (TMyyImage* image : editor.MainPageView()->findChildren<TMyyImage*>())
            if (!image->Zones().isEmpty())
                return place == Place::Picture ? std::pair<QWidget*, QPoint>{image, QPoint(2, 2)}
                                               : std::pair<QWidget*, QPoint>{image->Zones().front(), QPoint(3, 3)};
        return {};
    }
    case Place::Table:
        for (int i = 0; i < doc.ObjectCount(testoHtml); ++i) {
            const TXBKoggetto* p = doc.GetObject(testoHtml, i);
            if (!p || p->IsFree() || i == pageNamed(doc, "Due cornici"))
                continue;
            showPage(editor, i);
            if (!editor.MainPageView())
                continue;
            const auto tables = editor.MainPageView()->findChildren<TMyyTable*>();
            if (!tables.isEmpty())
                return {tables.front()->GetCell(0, 0), QPoint(3, 3)};
        }
        return {};
    case Place::Field:
        return {firstOnPage<TMyyEdit>(editor, doc, "Modulo"), QPoint(3, 3)};
    case Place::Button:
        return {firstOnPage<TMyyButton>(editor, doc, "Modulo"), QPoint(3, 3)};
    case Place::ChildFrame: {
        showPage(editor, pageNamed(doc, "Due cornici"));
        for (TXBKFrame* frame : editor.findChildren<TXBKFrame*>())
            if (frame->Record().Name() == "Sopra" && frame->PageView() && frame->PageView()->Box())
                return {frame->PageView()->Box(), pointOf(frame->PageView()->Box(),
                                                          frame->PageView()->Box()->TextStartPos())};
        return {};
    }
    case Place::SpecialLink: {
        TXBKbox* b = showPage(editor, pageNamed(doc, "I collegamenti"));
        if (!b)
            return {};
        const auto& paragraphs = b->ParagraphList();
        for (std::size_t i = paragraphs.size(); i-- > 0;)
            if (const std::size_t found = paragraphs[i]->text.rfind("Pagina successiva"); found != std::string::npos) {
                TXBKPos at;
                at.paragraph = std::int32_t(i);
                at.character = std::int32_t(found) + 3;
                const TXBKPos shown = b->ResolvePosition(at);
                b->ScrollToRect(b, shown.x, shown.y, std::max(shown.lineHeight, 2), 4);
                pumpOnce();
                return {b, pointOf(b, at)};
            }
        return {};
    }
    }
    return {};
}

// A right click on the place: the program prepares and shows its pop-up,
// which is closed again; the command then runs on the control.
inline void rightClickPlace(Place place, TInsiemeCornici& editor, TXBKset& doc, int textPage)
{
    auto [control, at] = placeOf(place, editor, doc, textPage);
    if (!control || !control->isVisible())
        return;
    QTest::mouseClick(control, Qt::RightButton, {}, at);
    pumpOnce();
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        menu->close();
    pumpOnce();
}

} // namespace kq::test
