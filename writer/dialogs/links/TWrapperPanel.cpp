/*
 * Edits code text in a document of its own, where references to pictures, pages, files, parameters
 * and sizes are marker objects. Streams, templates and inserted markers enter through pasteCode,
 * and Text() turns the page back into CP1252 text for saving. The host supplies the lists and
 * callbacks behind the markers and picks the visible controls through the setters. The editor's
 * modified flag decides whether SaveToStream and SaveToObject write at all, so loading a stream
 * clears it and loading a template sets it. The document must exist before the editor is linked to
 * it, and be unlinked before it goes.
 */
#include "writer/dialogs/links/TWrapperPanel.h"

#include "components/qt/TOzSpinEdit.h"
#include "convert/ReferencePlaceholders.h"
#include "convert/TXBKtoTxt.h"
#include "convert/WrapperStream.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsText.h"
#include "model/SupportAddress.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"
#include "platform/qt/DataFolders.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/links/TFloatListBox.h"
#include "writer/dialogs/links/TFlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace kq {

namespace {

constexpr const char* kWrapperCaption = "Inserimento testo in wrapper";
constexpr const char* kTWrapperPanelNone = "Nessuno";
constexpr const char* kReplaceQuestion =
    "Caricando il nuovo modello le attuali modifiche andranno perdute. Sei sicuro?";
constexpr int kPictureCache = 60;
constexpr int kSizeEditWidth = 70;

// Builds the text code of a marker, which pasteCode then imports. kRefPicture with 42 gives
// "!RefI:0000002a", and with -1, the generic reference, "!RefI:ffffffff". A parameter carries its
// text in CP1252, closed by "!", in place of the number. A kind that is no placeholder gives an
// empty string, which pasteCode ignores.
std::string markerCode(std::uint8_t kind, std::int32_t value, const QString& text)
{
    static constexpr const char* kCodes[] = {"RefI:", "RefL:", "RefP:", "RefF:", "RefX:", "RefY:", "ReCP:", "ReCF:"};
    if (!IsPlaceholderState(kind))
        return {};
    // The table is indexed by the distance from kRefPicture, so its order must follow the
    // numbering of the kinds, and IsPlaceholderState must accept no kind beyond its eight entries.
    std::string code = std::string("!") + kCodes[kind - kRefPicture];
    if (kind == kRefParameters)
        return code + utf8ToCp1252(text.toStdString()) + "!";
    // Eight hex digits and the closing zero. The cast to unsigned keeps negative values within
    // eight digits too.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", std::uint32_t(value));
    return code + digits;
}

QPushButton* barButton(QWidget* parent, QLayout* layout, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Inside a dialog a push button would otherwise be auto-default and could take the Enter key
    // from the host's own default button.
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

// Returns the bytes unconverted; pasteCode later takes them as CP1252. Throws if the file can't be
// opened, and the template handlers turn that into a message.
std::string readFile(const std::filesystem::path& file)
{
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Impossibile leggere il file " + file.string());
    const QByteArray bytes = f.readAll();
    return bytes.toStdString();
}

} // namespace

TWrapperPanel::TWrapperPanel(DialogServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("WrapperPanel"));
    // The panel's document starts with services of its own, so it works before a host document is
    // known; SetMainXBKset replaces them with the host's shared ones if there are any.
    auto docServices = std::make_shared<DocumentServices>();
    InstallEditorPageViews(*docServices);
    RegisterObjectViewFactories(*docServices);
    m_doc = std::make_unique<TXBKset>(std::move(docServices));
    m_doc->SetMaxCacheImg(kPictureCache);
    m_doc->New();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LabelNota"));
    m_note->setWordWrap(true);
    m_note->setTextFormat(Qt::PlainText); // notes name tags such as "<A>"
    layout->addWidget(m_note);
    // The bars must exist before the setters and refreshEditButtons run further down, because
    // those show, hide and enable the widgets made here.
    buildButtons();
    layout->addWidget(m_refBar);
    layout->addWidget(m_protoBar);
    layout->addWidget(m_templateBar);

    m_editor = new TInsiemeCornici(this);
    m_editor->setObjectName(QStringLiteral("Editor"));
    m_editor->Wrapper = true;
    // Code is edited as one page: no frame creation bars beside it.
    m_editor->SetShowNested(false);
    // The text box takes its menu when the page view is made.
    m_editorMenu = editorMenu();
    m_editor->SetPopup(FramePopup::Frame, m_editorMenu);
    m_editor->SetPopup(FramePopup::FrameChild, m_editorMenu);
    m_editor->SetLinkedXBKset(m_doc.get());
    m_editor->SetMainPageNumber(0);
    m_editor->setMinimumHeight(120);
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_editorMenu->popup(m_editor->mapToGlobal(at)); });
    connect(m_editor, &TXBKCustomFrameSet::OnProperties, this, [this](TXBKoggetto* obj) { markerProperties(obj); });
    // A file marker holds an index into Files. An index outside the present list leaves the hint
    // as it was.
    connect(m_editor, &TXBKCustomFrameSet::OnGetHint, this, [this](TXBKoggetto* obj, std::string* hint) {
        if (!obj || obj->State() != kRefFile)
            return;
        const std::int32_t index = obj->Record().ShortObject().Value();
        if (index >= 0 && std::size_t(index) < Files.size())
            *hint = utf8ToCp1252(("File: " + Files[std::size_t(index)]).toStdString());
    });
    layout->addWidget(m_editor, 1);
    m_editor->SetPopup(FramePopup::Comment, markerMenu());
    connect(m_editor, &TXBKCustomFrameSet::OnSelectionChange, this, [this] { refreshEditButtons(); });
    // This callback is held by the document's undo object and is no Qt connection, so Qt doesn't
    // drop it with the panel. The QPointer and the reset in the destructor keep it from reaching a
    // destroyed panel.
    DocumentUndo::Of(*m_doc).SetOnListChanged([panel = QPointer<TWrapperPanel>(this)] {
        if (panel)
            panel->refreshEditButtons();
    });

    // The defaults go through the setters so that the widgets' visibility matches the fields from
    // the start. SetMask may also refill the template combo and call Clear(), so it has to come
    // after the editor is linked.
    SetMask(QStringLiteral("*.*;"));
    SetCanInsObj(false);
    SetCanInsDim(false);
    SetCanInsText(false);
    SetKind(TWrapperKind::wkNormal);
    // Setting up the panel must not count as an edit, or the first save would write an unchanged
    // stream anew.
    m_editor->ClearModified();
    refreshEditButtons();
}

// m_doc goes with the panel's members, while the child widgets live on until the QWidget
// destructor runs. The editor is therefore unlinked here, or it would still point to a deleted
// document. The undo callback is dropped first, so unlinking can't call back into a panel that is
// going away.
TWrapperPanel::~TWrapperPanel()
{
    DocumentUndo::Of(*m_doc).SetOnListChanged(nullptr);
    m_editor->SetLinkedXBKset(nullptr);
}

void TWrapperPanel::buildButtons()
{
    // Two rows: the references every host offers, then the fundamental
    // object and the sizes, which only some hosts show.
    m_refBar = new QWidget(this);
    m_refBar->setObjectName(QStringLiteral("PanelRif"));
    auto* rows = new QVBoxLayout(m_refBar);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* refs = new QHBoxLayout;
    rows->addLayout(refs);
    m_objRow = new QWidget(m_refBar);
    m_objRow->setObjectName(QStringLiteral("PanelRifOggetto"));
    auto* objs = new QHBoxLayout(m_objRow);
    objs->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(m_objRow);
    auto* img = barButton(m_refBar, refs, "BRifImg", "inserisci rif. ad immagine...");
    auto* imgGen = barButton(m_refBar, refs, "BRifImgGen", "solo rif. generico");
    auto* link = barButton(m_refBar, refs, "BRifLink", "inserisci rif. a pagina o file...");
    auto* linkGen = barButton(m_refBar, refs, "BRifLinkGen", "solo rif. generico");
    auto* text = barButton(m_refBar, refs, "BRifTesto", "inserisci pagina di testo...");
    refs->addStretch();
    auto* obj = barButton(m_objRow, objs, "BRifObj", "oggetto fondamentale...");
    auto* objGen = barButton(m_objRow, objs, "BRifObjGen", "inserisci");
    // SetCanInsText and SetCanInsObj show or hide what is in these lists; a new button that
    // depends on either setting has to be added here.
    m_textButtons = {text};
    m_objButtons = {obj, objGen};
    // The buttons that ask go through the host's OnGetRif, here with -1 as the starting value; the
    // generic ones insert a marker holding -1 without asking.
    connect(img, &QPushButton::clicked, this, [this] { askReference(kRefPicture, -1); });
    connect(imgGen, &QPushButton::clicked, this, [this] { InsertMarker(-1, kRefPicture); });
    connect(link, &QPushButton::clicked, this, [this] { askReference(kRefPageOrLink, -1); });
    connect(linkGen, &QPushButton::clicked, this, [this] { InsertMarker(-1, kRefPageOrLink); });
    connect(text, &QPushButton::clicked, this, [this] { askReference(kRefPageText, -1); });
    // Starts from the reference chosen last instead of -1, because askReference stores the answer
    // for this kind in FundamentalRef.
    connect(obj, &QPushButton::clicked, this, [this] { askReference(kRefMainObject, FundamentalRef); });
    connect(objGen, &QPushButton::clicked, this, [this] { InsertMarker(-1, kRefMainObject); });

    m_dimPanel = new QWidget(m_objRow);
    m_dimPanel->setObjectName(QStringLiteral("PanelDim"));
    auto* dims = new QHBoxLayout(m_dimPanel);
    dims->setContentsMargins(0, 0, 0, 0);
    auto* bx = barButton(m_dimPanel, dims, "BX", "X");
    X = new TOzSpinEdit(m_dimPanel);
    X->setObjectName(QStringLiteral("EX"));
    X->SetValue(70);
    X->setMinimumWidth(kSizeEditWidth);
    dims->addWidget(X);
    auto* by = barButton(m_dimPanel, dims, "BY", "Y");
    Y = new TOzSpinEdit(m_dimPanel);
    Y->setObjectName(QStringLiteral("EY"));
    Y->SetValue(70);
    Y->setMinimumWidth(kSizeEditWidth);
    dims->addWidget(Y);
    m_percent = new QCheckBox(QStringLiteral("%"), m_dimPanel);
    m_percent->setObjectName(QStringLiteral("CBpercent"));
    dims->addWidget(m_percent);
    objs->addWidget(m_dimPanel);
    // Both size markers carry -1: the numbers in the two edits are not written into the code.
    connect(bx, &QPushButton::clicked, this, [this] { InsertMarker(-1, kRefSizeX); });
    connect(by, &QPushButton::clicked, this, [this] { InsertMarker(-1, kRefSizeY); });
    objs->addStretch();

    m_protoBar = new QWidget(this);
    m_protoBar->setObjectName(QStringLiteral("PanelProto"));
    auto* proto = new QHBoxLayout(m_protoBar);
    proto->setContentsMargins(0, 0, 0, 0);
    m_insParam = barButton(m_protoBar, proto, "BInsParam", "Inserisci parametro");
    m_insFile = barButton(m_protoBar, proto, "BInsFile", "Inserisci file");
    proto->addStretch();
    connect(m_insParam, &QPushButton::clicked, this, [this] { pickFromList(m_insParam, kRefParameters); });
    connect(m_insFile, &QPushButton::clicked, this, [this] { pickFromList(m_insFile, kRefFile); });

    m_templateBar = new QWidget(this);
    m_templateBar->setObjectName(QStringLiteral("PanelModelli"));
    auto* bar = new QHBoxLayout(m_templateBar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Scegli un modello:"), m_templateBar);
    bar->addWidget(label);
    CBmodelli = new QComboBox(m_templateBar);
    CBmodelli->setObjectName(QStringLiteral("CBmodelli"));
    CBmodelli->setMinimumWidth(140);
    bar->addWidget(CBmodelli);
    // The signal activated comes from a choice by the user, not from setCurrentIndex, so refilling
    // the combo in RefreshTemplates doesn't load a template.
    connect(CBmodelli, &QComboBox::activated, this, [this](int index) { chooseTemplate(index); });
    auto* load = barButton(m_templateBar, bar, "BCarica", "Carica...");
    auto* save = barButton(m_templateBar, bar, "BSalva", "Salva...");
    connect(load, &QPushButton::clicked, this, [this] { loadTemplateDialog(); });
    connect(save, &QPushButton::clicked, this, [this] { saveTemplateDialog(); });
    bar->addStretch();
    m_cut = barButton(m_templateBar, bar, "BTaglia", "Taglia");
    m_copy = barButton(m_templateBar, bar, "BCopia", "Copia");
    auto* paste = barButton(m_templateBar, bar, "BIncolla", "Incolla");
    m_undo = barButton(m_templateBar, bar, "BUndo", "Undo");
    connect(m_cut, &QPushButton::clicked, this, [this] {
        m_editor->Cut();
        refreshEditButtons();
    });
    connect(m_copy, &QPushButton::clicked, this, [this] { m_editor->Copy(); });
    connect(paste, &QPushButton::clicked, this, [this] {
        m_editor->Paste();
        refreshEditButtons();
    });
    connect(m_undo, &QPushButton::clicked, this, [this] { undo(); });
}

// --- properties

void TWrapperPanel::SetKind(TWrapperKind kind)
{
    m_kind = kind;
    // The cut, copy, paste and undo buttons lie in the template bar together with the combo. For
    // other kinds they are hidden with it, and the editor's menu offers these commands instead.
    const bool normal = kind == TWrapperKind::wkNormal;
    m_refBar->setVisible(normal);
    m_templateBar->setVisible(normal);
    m_protoBar->setVisible(!normal);
}

void TWrapperPanel::SetMask(const QString& mask)
{
    // The mask is kept whole for the file dialogs, while the combo works with the split patterns.
    // "*.htm;*.html;" gives two patterns: the empty piece after the last semicolon is skipped, as
    // an empty pattern would serve no file name.
    m_mask = mask;
    m_patterns.clear();
    for (const QString& piece : mask.split(QLatin1Char(';')))
        if (!piece.isEmpty())
            m_patterns.push_back(piece);
    RefreshTemplates();
}

void TWrapperPanel::SetCanInsObj(bool value)
{
    m_canInsObj = value;
    for (QWidget* w : m_objButtons)
        w->setVisible(value);
    // The row holds both the object buttons and the size panel, so it disappears only when both
    // settings are off.
    m_objRow->setVisible(m_canInsObj || m_canInsDim);
}

void TWrapperPanel::SetCanInsDim(bool value)
{
    m_canInsDim = value;
    m_dimPanel->setVisible(value);
    m_objRow->setVisible(m_canInsObj || m_canInsDim);
}

void TWrapperPanel::SetCanInsText(bool value)
{
    m_canInsText = value;
    for (QWidget* w : m_textButtons)
        w->setVisible(value);
}

void TWrapperPanel::SetIsPercent(bool value) { m_percent->setChecked(value); }
bool TWrapperPanel::IsPercent() const { return m_percent->isChecked(); }
void TWrapperPanel::SetCaption(const QString& caption) { m_note->setText(caption); }

void TWrapperPanel::SetMainXBKset(TXBKset* document)
{
    // The host's document is kept by plain pointer. If it is null or has no shared services, the
    // panel's document keeps the services it has; SetWrapperSet gets the pointer in either case,
    // null included.
    m_main = document;
    if (document && document->SharedServices())
        m_doc->SetServices(document->SharedServices());
    m_doc->SetWrapperSet(document);
}

// --- content

void TWrapperPanel::pasteCode(const std::string& text)
{
    // Streams, templates and marker codes all come through here. The text is CP1252. Without a
    // page view, its box and the box's text attributes there is nowhere to put it, so a message is
    // shown and nothing is inserted.
    TXBKpage* page = m_editor->MainPageView();
    TXBKbox* box = page ? page->Box() : nullptr;
    TXBKTextAttributes* attributes = box ? box->GetTextAttributes() : nullptr;
    if (!attributes) {
        m_services.Messages().ShowInfo(std::string("bug, signal to ") + kSupportAddress);
        return;
    }
    // Empty text leaves the document as it is. The modified flag is not settled here: callers set
    // or clear it afterwards, according to what the insertion means to them.
    if (text.empty())
        return;
    TXBKtoTxt converter(m_services.Messages());
    converter.SetLinkedXBKset(m_doc.get());
    converter.clipboardMode = true;
    std::string stream;
    // Document text goes in as UTF-8, so bytes that look like UTF-8 keep their meaning.
    converter.ImportClipboard(cp1252ToUtf8(text), stream, 0, true);
    if (stream.empty())
        return;
    box->PasteStream(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(stream.data()),
                                                   stream.size()),
                     kWrapperCaption, false);
    // The caret follows what was pasted, so the next marker goes after it.
    const TXBKPos end = box->GetSelEnd();
    box->SetSelection(end, end);
    refreshEditButtons();
}

void TWrapperPanel::Clear()
{
    // The editor leaves page 0 while New() replaces the document's content and goes back to it
    // afterwards, so it takes up the new page afresh instead of going on with a view of the old
    // one.
    m_editor->SetMainPageNumber(-1);
    m_doc->New();
    m_editor->SetMainPageNumber(0);
    if (TXBKpage* page = m_editor->MainPageView())
        if (TXBKbox* box = page->Box())
            box->Deselect();
    // An emptied panel counts as unmodified. A caller whose content has to be saved must set the
    // flag after Clear(), as LoadTemplate does.
    m_editor->ClearModified();
    refreshEditButtons();
}

void TWrapperPanel::LoadFromStream(const std::vector<std::uint8_t>* stream)
{
    // Clearing comes first in both cases, so a null stream simply leaves an empty panel.
    Clear();
    if (stream) {
        pasteCode(WrapperStreamText(*stream));
        if (TXBKpage* page = m_editor->MainPageView())
            if (TXBKbox* box = page->Box())
                box->Deselect();
    }
    // Pasting loaded code is no edit by the user. With the flag cleared, SaveToStream keeps the
    // original bytes until something is really changed.
    m_editor->ClearModified();
}

bool TWrapperPanel::Modified() const { return m_editor->Modified(); }

std::string TWrapperPanel::Text() const
{
    // SelectionToText works on the selection, so the whole page is selected for a moment and the
    // user's own selection is put back afterwards. Without a page view, box or attributes the
    // result is an empty string.
    TXBKpage* page = m_editor->MainPageView();
    TXBKbox* box = page ? page->Box() : nullptr;
    TXBKTextAttributes* attributes = box ? box->GetTextAttributes() : nullptr;
    if (!attributes)
        return {};
    const TXBKPos start = box->GetSelStart();
    const TXBKPos end = box->GetSelEnd();
    box->SelectAll();
    std::string utf8;
    attributes->SelectionToText(utf8);
    box->SetSelection(start, end);
    // A closing zero byte is not part of the text and must not reach a template or a stream.
    if (!utf8.empty() && utf8.back() == '\0')
        utf8.pop_back();
    return utf8ToCp1252(utf8);
}

std::int64_t TWrapperPanel::SaveToStream(SharedBytes& stream)
{
    // Returns the size of the stream as it is after the call. Without changes the caller's stream
    // is kept and its size returned, or 0 if there is none.
    if (!Modified())
        return stream ? std::int64_t(stream->size()) : 0;
    // A new buffer replaces the old one instead of being written into it, so others sharing the
    // old bytes still see them unchanged. The modified flag stays set.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(MakeWrapperStream(Text()));
    stream = bytes;
    return std::int64_t(bytes->size());
}

void TWrapperPanel::LoadFromObject(const TXBKoggetto& object) { LoadFromStream(object.AuxContent()); }

void TWrapperPanel::SaveToObject(TXBKoggetto& object)
{
    // Without changes the object isn't touched at all; its content keeps even the same buffer.
    if (!Modified())
        return;
    SharedBytes stream = object.AuxShared();
    SaveToStream(stream);
    object.SetAuxContent(stream);
}

void TWrapperPanel::LoadTemplate(const std::filesystem::path& file)
{
    // The file is read before Clear(), so one that can't be opened throws while the current
    // content is still in place.
    const std::string text = readFile(file);
    Clear();
    pasteCode(text);
    if (TXBKpage* page = m_editor->MainPageView())
        if (TXBKbox* box = page->Box())
            box->Deselect();
    // Set last, because Clear() resets the flag: a loaded template is new content for the host and
    // has to be written by the next save.
    m_editor->SetModified();
}

void TWrapperPanel::SaveTemplate(const std::filesystem::path& file)
{
    const std::string text = Text();
    // QSaveFile writes to a temporary file, and commit() puts it in place, so a failed save throws
    // and leaves an existing template as it was.
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !out.commit())
        throw std::runtime_error("Salvataggio non riuscito!\r\n" + file.string());
    // Refilled after the save so that a new name shows up in the combo.
    RefreshTemplates();
}

void TWrapperPanel::InsertMarker(std::int32_t value, std::uint8_t kind)
{
    // The marker goes in as its text code, the same way as pasted code, with value -1 standing for
    // a generic reference.
    pasteCode(markerCode(kind, value, {}));
    m_editor->SetModified();
}

void TWrapperPanel::InsertListMarker(const QString& text, std::int32_t index, std::uint8_t kind)
{
    // Both text and index are passed because markerCode uses one or the other: the text for a
    // parameter, the index for a file.
    pasteCode(markerCode(kind, index, text));
    m_editor->SetModified();
}

// --- templates

std::filesystem::path TWrapperPanel::TemplateFolder() const
{
    // With DirApp, Directory is the whole path and is used as it stands. Otherwise it names a
    // subfolder of the first data folder, or that folder itself if it is empty.
    if (DirApp)
        return Directory.toStdString();
    const std::vector<std::filesystem::path> folders = DataFolderCandidates("quorin", "ModelliHtml");
    std::filesystem::path folder = folders.empty() ? std::filesystem::path() : folders.front();
    if (!Directory.isEmpty())
        folder /= Directory.toStdString();
    // The folder is created so that the file dialogs have a place to open in. A failure is ignored
    // here; it shows up when a template is saved.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

void TWrapperPanel::RefreshTemplates()
{
    // The combo belongs to wkNormal; for other kinds the call changes nothing, not even the
    // content.
    if (m_kind != TWrapperKind::wkNormal || !CBmodelli)
        return;
    // While this is set, chooseTemplate ignores the combo, whose entries are being replaced.
    m_filling = true;
    CBmodelli->clear();
    CBmodelli->addItem(QString::fromLatin1(kTWrapperPanelNone));
    std::vector<std::filesystem::path> folders;
    if (DirApp)
        folders.push_back(TemplateFolder());
    else
        for (std::filesystem::path folder : DataFolderCandidates("quorin", "ModelliHtml"))
            folders.push_back(Directory.isEmpty() ? folder : folder / Directory.toStdString());
    // A name found in several folders is listed once. chooseTemplate goes through the folders in
    // the same order, so the file it loads is the one in the first folder that has it.
    std::set<QString> listed;
    for (const QString& pattern : m_patterns) {
        // The expression covers the whole name and ignores case: "*.htm" matches "A.HTM" but not
        // "a.html". Entries follow the order of the patterns, then of the folders, and are sorted
        // by name within a folder.
        const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                       QRegularExpression::CaseInsensitiveOption);
        for (const std::filesystem::path& folder : folders) {
            const QDir dir(QString::fromStdString(folder.string()));
            for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
                if (match.match(name).hasMatch() && listed.insert(name).second)
                    CBmodelli->addItem(name);
        }
    }
    CBmodelli->setCurrentIndex(0);
    // The combo is back at "Nessuno", so an editor without changes is emptied to match it; changed
    // code stays.
    m_currentTemplate = QString::fromLatin1(kTWrapperPanelNone);
    if (!Modified())
        Clear();
    m_filling = false;
}

bool TWrapperPanel::ConfirmChange(const QString& source, bool fromCombo)
{
    // A handler in OnChangeFile decides instead of the question. allow starts as true, so a
    // handler that leaves it alone lets the change go ahead.
    if (OnChangeFile) {
        bool allow = true;
        OnChangeFile(this, source, allow);
        return allow;
    }
    // The question is asked for a choice in the combo while Confirm is set; a file picked in the
    // dialog goes ahead without it.
    if (Confirm && fromCombo)
        return m_services.Messages().AskYesNo(kReplaceQuestion) == kIdYes;
    return true;
}

void TWrapperPanel::chooseTemplate(int index)
{
    if (m_filling || index < 0)
        return;
    const QString name = CBmodelli->itemText(index);
    // Picking the current entry again must not reload the template over the user's edits.
    if (name == m_currentTemplate)
        return;
    m_currentTemplate = name;
    if (index == 0) {
        Clear();
        return;
    }
    std::filesystem::path file;
    for (std::filesystem::path folder : DirApp ? std::vector<std::filesystem::path> {TemplateFolder()}
                                               : DataFolderCandidates("quorin", "ModelliHtml")) {
        if (!DirApp && !Directory.isEmpty())
            folder /= Directory.toStdString();
        if (std::filesystem::is_regular_file(folder / name.toStdString())) {
            file = folder / name.toStdString();
            break;
        }
    }
    // The file may have gone since the combo was filled; file is then empty, and neither the
    // question nor the load takes place.
    if (!file.empty() && ConfirmChange(name, true)) {
        // LoadTemplate throws when the file can't be read. The error ends here as a message,
        // because an exception must not leave a slot called by Qt.
        try {
            LoadTemplate(file);
        } catch (const std::exception& error) {
            m_services.Messages().ShowError(error.what());
        }
    }
}

void TWrapperPanel::loadTemplateDialog()
{
    const std::optional<std::filesystem::path> file = m_services.ChooseOpenFile(
        this, QStringLiteral("Carica modello"), QStringLiteral("File modelli|") + m_mask, TemplateFolder());
    // The OnChangeFile handler gets the full path here, but just the file name when the choice
    // comes from the combo.
    if (!file || !ConfirmChange(QString::fromStdString(file->string()), false))
        return;
    try {
        LoadTemplate(*file);
    } catch (const std::exception& error) {
        m_services.Messages().ShowError(error.what());
    }
}

void TWrapperPanel::saveTemplateDialog()
{
    const int semicolon = m_mask.indexOf(QLatin1Char(';'));
    // Takes the extension from the first pattern without its leading star: "*.htm;*.html" has its
    // semicolon at 5, so mid(1, 4) gives ".htm". "*.*;" gives ".*", which the test below rejects,
    // and the name then stays as the user typed it.
    const QString extension = m_mask.mid(1, semicolon < 0 ? -1 : semicolon - 1);
    std::optional<std::filesystem::path> file = m_services.ChooseSaveFile(
        this, QStringLiteral("Salva modello"), QStringLiteral("File modelli|") + m_mask, TemplateFolder());
    if (!file)
        return;
    // An extension already typed is replaced: with ".htm", "a.txt" is saved as "a.htm".
    if (!extension.isEmpty() && extension.startsWith(QLatin1Char('.')) && !extension.contains(QLatin1Char('*')))
        file->replace_extension(extension.toStdString());
    try {
        SaveTemplate(*file);
    } catch (const std::exception& error) {
        m_services.Messages().ShowError(error.what());
    }
}

// --- markers

void TWrapperPanel::askReference(std::uint8_t kind, std::int32_t start)
{
    // Without a handler the host can't offer references, so no marker is inserted either.
    if (!OnGetRif)
        return;
    std::int32_t reference = start;
    // The handler changes reference in place. If it leaves the value alone, the marker is still
    // inserted with the starting one, so -1 ends up as a generic reference.
    OnGetRif(this, kind, reference);
    if (kind == kRefMainObject)
        FundamentalRef = reference;
    InsertMarker(reference, kind);
}

void TWrapperPanel::markerProperties(TXBKoggetto* marker)
{
    // The editor reports other objects here too; those that are no placeholder markers have
    // nothing to edit.
    if (!marker || marker->Kind() != shortObj || !IsPlaceholderState(marker->State()))
        return;
    m_editor->TakeFocus();
    const std::uint8_t kind = marker->State();
    // The range test relies on the reference kinds being numbered without gaps from kRefPicture to
    // kRefMainObject. The host edits the stored number in place.
    if (kind >= kRefPicture && kind <= kRefMainObject) {
        if (!OnGetRif)
            return;
        std::int32_t reference = marker->Record().ShortObject().Value();
        OnGetRif(this, kind, reference);
        marker->Record().ShortObject().SetValue(reference);
    } else if (kind == kRefParameters || kind == kRefFile) {
        const std::vector<QString>& list = kind == kRefParameters ? Parameters : Files;
        TFlist chooser(m_services, this);
        for (const QString& item : list)
            chooser.ListBox1->addItem(item);
        // The current choice is found as the marker stores it: a parameter by its text, converted
        // from CP1252 to match the list, and a file by its index. If nothing matches, no row is
        // preselected.
        if (kind == kRefParameters) {
            std::string text;
            try {
                const std::vector<std::uint8_t> bytes = marker->ReadMainContent();
                // Content that can't be read leaves the text empty, and the chooser opens all the
                // same.
                text.assign(bytes.begin(), bytes.end());
            } catch (const std::exception&) {
            }
            const auto found = std::find(list.begin(), list.end(), QString::fromStdString(cp1252ToUtf8(text)));
            if (found != list.end())
                chooser.ListBox1->setCurrentRow(int(found - list.begin()));
        } else {
            const std::int32_t index = marker->Record().ShortObject().Value();
            if (index >= 0 && std::size_t(index) < list.size())
                chooser.ListBox1->setCurrentRow(index);
        }
        if (chooser.exec() != DialogBase::kResultOk)
            return;
        const int row = chooser.ListBox1->currentRow();
        // OK without a current row stores -1 and the text "Undef". Otherwise the marker gets the
        // row as its number and the item's text as its content, so the two always change together.
        const std::string text =
            row >= 0 ? utf8ToCp1252(chooser.ListBox1->item(row)->text().toStdString()) : std::string("Undef");
        marker->Record().ShortObject().SetValue(row);
        marker->SetMainContent(std::vector<std::uint8_t>(text.begin(), text.end()));
    } else {
        // The remaining kinds, such as the sizes, have no value to choose; returning here keeps
        // the modified flag as it was.
        return;
    }
    m_editor->SetModified();
    // The record was changed directly, without going through the editor, so the editor and the
    // views inside it are told to repaint.
    m_editor->update();
    for (QWidget* child : m_editor->findChildren<QWidget*>())
        child->update();
}

void TWrapperPanel::pickFromList(QPushButton* button, std::uint8_t kind)
{
    const std::vector<QString>& list = kind == kRefParameters ? Parameters : Files;
    QStringList items;
    for (const QString& item : list)
        items << item;
    auto* popup = new TFloatListBox(this);
    // Disabled while the list is open, so that a second list can't be opened from the same button;
    // Closed enables it again, whether or not an item was chosen.
    button->setEnabled(false);
    // The popup doesn't block: this method returns at once and the marker is inserted when Chosen
    // arrives.
    connect(popup, &TFloatListBox::Chosen, this,
            [this, kind](int index, const QString& text) { InsertListMarker(text, index, kind); });
    connect(popup, &TFloatListBox::Closed, this, [popup, button = QPointer<QPushButton>(button)] {
        if (button)
            button->setEnabled(true);
        // Closed comes before Chosen when an item is accepted, so the list must survive this
        // handler. deleteLater() waits for the event loop, by which time Chosen has been sent.
        popup->deleteLater();
    });
    popup->Popup(button, items);
}

// --- editing aids

void TWrapperPanel::undo()
{
    TXBKundoList& list = DocumentUndo::Of(*m_doc).List();
    // The button and menu item are disabled in this state, but their enabling may be older than
    // the list itself.
    if (!list.CanUndo())
        return;
    list.Undo();
    m_editor->FocusActive();
    refreshEditButtons();
}

bool TWrapperPanel::canCutOrCopy() const
{
    QWidget* active = m_editor->ActiveControl();
    // In a text box the selection must not be empty; a marker's view counts as selected by being
    // the active control, provided it has an object.
    if (auto* box = qobject_cast<TXBKbox*>(active))
        return box->SelStartIndex() != box->SelEndIndex();
    auto* marker = qobject_cast<TMyyVisual*>(active);
    return marker && marker->Object();
}

void TWrapperPanel::refreshEditButtons()
{
    // Called after edits, on selection changes and whenever the undo list changes, because the
    // buttons stay visible, unlike the menu, which is brought up to date as it opens.
    const bool selected = canCutOrCopy();
    m_cut->setEnabled(selected);
    m_copy->setEnabled(selected);
    m_undo->setEnabled(DocumentUndo::Of(*m_doc).List().CanUndo());
}

QMenu* TWrapperPanel::insertMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("&Inserisci"), parent);
    menu->addAction(QStringLiteral("&Riferimento ad immagine..."), this, [this] { askReference(kRefPicture, -1); });
    menu->addAction(QStringLiteral("R&iferimento generico ad immagine"), this,
                    [this] { InsertMarker(-1, kRefPicture); });
    menu->addAction(QStringLiteral("&Riferimento a &pagina o file..."), this,
                    [this] { askReference(kRefPageOrLink, -1); });
    menu->addAction(QStringLiteral("Riferimento &generico a pagina o file"), this,
                    [this] { InsertMarker(-1, kRefPageOrLink); });
    // The three lists filled here let editorMenu show or hide the items by the same settings as
    // the buttons. Each call replaces their content, so they serve one insert menu at a time.
    m_textItems = {menu->addAction(QStringLiteral("Pagina di &testo..."), this,
                                   [this] { askReference(kRefPageText, -1); })};
    m_dimItems = {menu->addAction(QStringLiteral("Dimensione &X"), this, [this] { InsertMarker(-1, kRefSizeX); }),
                  menu->addAction(QStringLiteral("Dimensione &Y"), this, [this] { InsertMarker(-1, kRefSizeY); })};
    m_objItems = {menu->addAction(QStringLiteral("&Oggetto fondamentale..."), this,
                                  [this] { askReference(kRefMainObject, FundamentalRef); }),
                  menu->addAction(QStringLiteral("Riferimento generico ad oggetto &fondamentale"), this,
                                  [this] { InsertMarker(-1, kRefMainObject); })};
    return menu;
}

// A marker's own menu: the view that opens it becomes the active control.
QMenu* TWrapperPanel::markerMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MarkerMenu"));
    // One menu serves all the markers, so the marker is looked up when the item is chosen, through
    // the view that is then active.
    menu->addAction(QStringLiteral("&Proprietà..."), this, [this] {
        if (auto* view = qobject_cast<TMyyVisual*>(m_editor->ActiveControl()))
            markerProperties(view->Object());
    });
    menu->addAction(QStringLiteral("&Taglia"), this, [this] {
        m_editor->Cut();
        refreshEditButtons();
    });
    menu->addAction(QStringLiteral("&Copia"), this, [this] { m_editor->Copy(); });
    // The active box's cursor is switched off as the menu opens, because the commands are about
    // the marker and not about the text position.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (TXBKbox* box = m_editor->ActiveBox())
            box->Cursor().SetActive(false);
    });
    return menu;
}

// The text's own menu: the editor's boxes open it, and so does a click beside them.
QMenu* TWrapperPanel::editorMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("EditorMenu"));
    // Built first, because the aboutToShow handler below works on the item lists that insertMenu
    // fills.
    m_insertItem = menu->addMenu(insertMenu(menu));
    m_cutItem = menu->addAction(QStringLiteral("&Taglia"), QKeySequence(QStringLiteral("Shift+Del")), this, [this] {
        m_editor->Cut();
        refreshEditButtons();
    });
    m_copyItem = menu->addAction(QStringLiteral("&Copia"), QKeySequence(QStringLiteral("Ctrl+Ins")), this,
                                 [this] { m_editor->Copy(); });
    menu->addAction(QStringLiteral("&Incolla"), QKeySequence(QStringLiteral("Shift+Ins")), this, [this] {
        m_editor->Paste();
        refreshEditButtons();
    });
    menu->addAction(QStringLiteral("C&arica..."), this, [this] { loadTemplateDialog(); });
    menu->addAction(QStringLiteral("&Salva..."), this, [this] { saveTemplateDialog(); });
    menu->addAction(QStringLiteral("S&eleziona tutto"), this, [this] {
        m_editor->SelectAll();
        refreshEditButtons();
    });
    m_undoItem = menu->addAction(QStringLiteral("&Undo"), QKeySequence(QStringLiteral("Alt+Backspace")), this,
                                 [this] { undo(); });
    // Visibility and enabling are worked out at each opening, so SetKind and the SetCanIns setters
    // need not touch the menu.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        m_insertItem->setVisible(m_kind == TWrapperKind::wkNormal);
        for (QAction* a : m_textItems)
            a->setVisible(m_canInsText);
        for (QAction* a : m_dimItems)
            a->setVisible(m_canInsDim);
        for (QAction* a : m_objItems)
            a->setVisible(m_canInsObj);
        const bool selected = canCutOrCopy();
        m_cutItem->setEnabled(selected);
        m_copyItem->setEnabled(selected);
        m_undoItem->setEnabled(DocumentUndo::Of(*m_doc).List().CanUndo());
    });
    return menu;
}

} // namespace kq
