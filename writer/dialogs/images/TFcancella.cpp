/*
 * Lists the chosen objects, searches in the background for where they are used, and on OK removes
 * them from the document. SetObjects must come before the dialog is shown, because FormShow hands
 * the collected reference numbers to the search thread. OK stops that thread before DeleteChosen
 * changes the document in two passes: first all references to the objects are dropped, then the
 * objects themselves are freed.
 */
#include "writer/dialogs/images/TFcancella.h"

#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/base/HiddenPageScope.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/images/TOzSearchThread.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include <filesystem>

namespace kq {

namespace {

constexpr const char* kTFcancellaTable = "*_*fcancella_caption\r\n Cancella oggetti dagli album interni\r\n";

// The number of steps is not known beforehand, so the bar goes round instead of filling once. With
// a maximum of 100 it runs 0, 10, up to 100, then 110 % 101 gives 9 and it starts again from
// there.
void step(QProgressBar* bar) { bar->setValue((bar->value() + 10) % (bar->maximum() + 1)); }

} // namespace

TFcancella::TFcancella(TXBKset& document, DeletionEditor editor, DialogServices& services, QWidget* parent)
    : DialogBase("TFcancella", services, parent), m_document(document), m_editor(std::move(editor))
{
    PageControl1 = named(new QTabWidget, "PageControl1");
    auto* references = new QWidget;
    Label1 = named(new QLabel(QStringLiteral("Il/i componente/i selezionati sono presenti in:")), "Label1");
    ProgressBar1 = named(new QProgressBar, "ProgressBar1");
    MemoList = named(new QPlainTextEdit, "MemoList");
    Label2 = named(new QLabel(QStringLiteral("Se vuoi cancellare i componenti selezionati e tutti i riferimenti ad "
                                             "essi scegli Ok, altrimenti scegli Annulla.")),
                   "Label2");
    Label2->setWordWrap(true);
    auto* refLayout = new QVBoxLayout(references);
    refLayout->addWidget(Label1);
    refLayout->addWidget(ProgressBar1);
    refLayout->addWidget(MemoList, 1);
    refLayout->addWidget(Label2);
    MemoSel = named(new QPlainTextEdit, "MemoSel");
    PageControl1->addTab(references, QStringLiteral("Riferimenti"));
    PageControl1->addTab(MemoSel, QStringLiteral("Selezionati"));
    for (QPlainTextEdit* memo : {MemoList, MemoSel}) {
        memo->setReadOnly(true);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    // ProgressBar2 is created inside this loop's list, so the loop has to stay ahead of the button
    // row that takes the bar.
    for (QProgressBar* bar : {ProgressBar1, ProgressBar2 = named(new QProgressBar, "ProgressBar2")}) {
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        bar->hide();
    }
    BOk = named(new QPushButton(QStringLiteral("&Ok")), "BOk");
    BAnnulla = named(new QPushButton(QStringLiteral("A&nnulla")), "BAnnulla");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar2, 1);
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    resize(460, 340);
    FormCreate(kTFcancellaTable);
}

TFcancella::~TFcancella() { StopSearch(); }

// Keeps reference numbers, not pointers, so each object is looked up again when it is needed. A
// null entry is skipped in both the numbers and the text, since DeleteChosen takes line i of
// MemoSel for m_refs[i].
void TFcancella::SetObjects(const std::vector<TXBKoggetto*>& objects)
{
    m_refs.clear();
    MemoSel->clear();
    for (TXBKoggetto* object : objects) {
        if (!object)
            continue;
        m_refs.push_back(object->GetRef());
        MemoSel->appendPlainText(QString::fromStdU16String(cp1252ToUtf16(object->GetName())));
    }
}

// Starts a new search at each showing. A search left from before is stopped first, so two threads
// never report into the same list.
void TFcancella::FormShow()
{
    PageControl1->setCurrentIndex(0);
    StopSearch();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    m_thread = new TOzSearchThread(
        m_document, [this] { ProgressBar1->hide(); },
        [this](const QStringList& lines) {
            for (const QString& line : lines)
                MemoList->appendPlainText(line);
            step(ProgressBar1);
        },
        m_refs, this);
}

void TFcancella::FormClose() { StopSearch(); }

// Can be called with no search running, and repeatedly: the pointer is cleared after the first
// call. The thread object is released with deleteLater, not deleted on the spot.
void TFcancella::StopSearch()
{
    if (m_thread) {
        m_thread->Terminate();
        m_thread->deleteLater();
    }
    m_thread = nullptr;
}

// The search reads the same document that DeleteChosen changes, so it has to end first.
bool TFcancella::OkChecks()
{
    StopSearch();
    DeleteChosen();
    return true;
}

void TFcancella::DeleteChosen()
{
    // The shown page is read before the scope hides it, as its number is needed again below to
    // tell whether that page is being deleted.
    const int shown = m_editor.shownPage ? m_editor.shownPage() : -1;
    // The editor comes back whatever happens below.
    HiddenPageScope hidden(shown, m_editor.showPage);

    ProgressBar2->setValue(0);
    ProgressBar2->show();
    PageControl1->setCurrentIndex(1);
    // First pass: references are dropped while all the chosen objects still exist. Number 0 and
    // numbers that lead to no object are skipped, and their lines stay unmarked.
    for (std::size_t i = 0; i < m_refs.size(); ++i) {
        const std::int32_t ref = m_refs[i];
        if (ref == 0 || !m_document.ObjectByRef(ref))
            continue;
        // Every live object, not only pages and prototypes: a video or a
        // button whose character left the text still names what it named.
        for (int kind = 0; kind < kKindCount; ++kind) {
            m_document.ForEachLive(kind, [&](TXBKoggetto& user) {
                user.DropReferencesTo(ref);
                step(ProgressBar2);
            });
        }
        QTextBlock line = MemoSel->document()->findBlockByNumber(int(i));
        if (line.isValid()) {
            QTextCursor cursor(line);
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.insertText(QStringLiteral(" [X] Cancellato"));
        }
        // This loop does not return to the event loop, so the mark is painted at once.
        MemoSel->repaint();
    }
    ProgressBar2->hide();

    // Second pass: each number is looked up again, and objects already free are passed over.
    // Number 0 is not freed here either.
    for (const std::int32_t ref : m_refs) {
        try {
            TXBKoggetto* object = m_document.ObjectByRef(ref);
            if (!object || object->IsFree())
                continue;
            // The page to return to is itself being deleted, so the scope is told to end on page
            // 0. With page 4 shown, deleting page 4 leads to page 0, while deleting page 2 brings
            // page 4 back.
            if (object->Kind() == testoHtml && object->Index() == shown)
                hidden.ShowAtEnd(0);
            if (ref == 0)
                continue;
            if (object->Kind() == genLink) {
                // Only our own copy goes: a file stored with a path elsewhere is the author's.
                const std::string file = object->ExternalFile();
                if (!file.empty() && m_document.IsInTempDir(file)) {
                    std::error_code ec;
                    std::filesystem::remove(std::filesystem::path(file), ec);
                }
            }
            // Clearing comes last because the kind, the index and the file name are read from the
            // object before it. A file that could not be removed does not prevent it.
            object->Clear();
        } catch (...) {
            // One object that cannot be freed does not keep the others.
        }
    }
}

} // namespace kq
