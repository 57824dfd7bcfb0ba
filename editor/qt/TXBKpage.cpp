// The page view: settings, loading and storing the page text, the views it
// keeps and the spell timer. The search walk is in TXBKpageFind.cpp.
#include "editor/qt/TXBKpage.h"

#include "editor/qt/PagesAlone.h"

#include "editor/qt/PageBackground.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/TXBKsfondo.h"
#include "editor/qt/UndoPath.h"
#include "editor/spell/qt/TOzSpellThread.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace kq {

namespace {

constexpr int kSpellDelayMs = 2000;
constexpr int kScrollStep = 10;

template <class T>
void addOnce(std::vector<QPointer<T>>& list, T* item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.emplace_back(item);
}

template <class T>
void removeItem(std::vector<QPointer<T>>& list, T* item)
{
    list.erase(std::remove_if(list.begin(), list.end(), [&](const QPointer<T>& p) { return !p || p == item; }),
               list.end());
}

} // namespace

TXBKpage::TXBKpage(TXBKCustomFrameSet* set, QWidget* parent)
    : QScrollArea(parent), m_set(set)
{
    m_content = new QWidget;
    m_content->setObjectName("pageContent");
    setWidget(m_content);
    setWidgetResizable(false);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);
    applyScrollMode();
    updateContentSize();
    m_spellTimer.setSingleShot(true);
    m_spellTimer.setInterval(kSpellDelayMs);
    connect(&m_spellTimer, &QTimer::timeout, this, [this] {
        m_spellTimer.stop();
        if (m_spellTag >= 0)
            StartSpellThread(m_spellTag != 0);
    });
}

TXBKpage::~TXBKpage()
{
    FreeText();
    // Boxes ask their page for things while they go: they go first.
    while (auto* box = m_content->findChild<TXBKbox*>(QString(), Qt::FindDirectChildrenOnly))
        delete box;
}

// --- settings

void TXBKpage::SetReadOnly(bool value)
{
    if (value == m_readOnly)
        return;
    m_readOnly = value;
    if (m_box)
        m_box->SetReadOnly(value);
    applyBoxFocus();
    applyScrollMode();
}

void TXBKpage::SetAnimated(bool value)
{
    if (value == m_animated)
        return;
    m_animated = value;
    if (m_box)
        m_box->SetAnimated(value);
}

void TXBKpage::SetShowFramesOnly(bool value)
{
    m_framesOnly = value;
    if (!value)
        return;
    setFrameShape(QFrame::NoFrame);
    SetVertRange(0);
    m_readOnly = true;
    if (m_box)
        m_box->SetReadOnly(true);
    applyBoxFocus();
    update();
}

void TXBKpage::SetScrollMode(std::uint8_t mode)
{
    if (mode == m_scrollMode)
        return;
    m_scrollMode = mode;
    applyScrollMode();
}

void TXBKpage::applyScrollMode()
{
    m_barHeld = false;
    // A shown bar appears only while its range exceeds the view: a page whose
    // text fits has no horizontal bar.
    Qt::ScrollBarPolicy policy = Qt::ScrollBarAsNeeded;
    if (m_readOnly) {
        if (m_scrollMode <= 1)
            policy = Qt::ScrollBarAlwaysOff;
        else if (m_scrollMode > 3)
            return;
    }
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

TXBKCustomFrameSet* TXBKpage::OwnerSet() const
{
    if (m_set)
        return m_set;
    if (TXBKFrame* frame = OwnerFrame())
        return frame->FrameSet();
    return nullptr;
}

void TXBKpage::SetOwnerSet(TXBKCustomFrameSet* set)
{
    m_set = set;
}

TXBKFrame* TXBKpage::OwnerFrame() const
{
    QWidget* panel = parentWidget();
    return panel ? qobject_cast<TXBKFrame*>(panel->parentWidget()) : nullptr;
}

FrameSetEvents* TXBKpage::FrameSet() const
{
    return OwnerSet();
}

TXBKset* TXBKpage::document() const
{
    TXBKCustomFrameSet* set = OwnerSet();
    return set ? set->LinkedXBKset() : nullptr;
}

void TXBKpage::mousePressEvent(QMouseEvent* e)
{
    QScrollArea::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    emit clicked();
    if (m_framesOnly)
        if (TXBKCustomFrameSet* set = OwnerSet()) {
            set->ClickFrame(OwnerFrame());
            e->accept();
        }
}

// --- scroll ranges

QSize TXBKpage::ClientSize() const
{
    return viewport()->size();
}

int TXBKpage::PageWidth() const
{
    return viewport()->width() + (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
}

void TXBKpage::updateContentSize()
{
    const QSize client = viewport()->size();
    m_content->resize(std::max(m_horzRange, client.width()), std::max(m_vertRange, client.height()));
}

void TXBKpage::SetHorzRange(int range)
{
    m_horzRange = std::max(range, 0);
    updateContentSize();
}

int TXBKpage::HorzPos() const
{
    return horizontalScrollBar()->value();
}

void TXBKpage::SetHorzPos(int pos)
{
    horizontalScrollBar()->setValue(pos);
}

void TXBKpage::SetVertRange(int range)
{
    m_vertRange = std::max(range, 0);
    updateContentSize();
}

int TXBKpage::VertPos() const
{
    return verticalScrollBar()->value();
}

void TXBKpage::SetVertPos(int pos)
{
    verticalScrollBar()->setValue(pos);
}

void TXBKpage::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    const bool bar = verticalScrollBar()->isVisible();
    const bool horzBar = horizontalScrollBar()->isVisible();
    const bool barGone = std::exchange(m_barShown, bar) && !bar;
    const bool horzBarGone = std::exchange(m_horzBarShown, horzBar) && !horzBar;
    // Only a bar came or went: the page itself kept its size. The
    // horizontal one changes the viewport's height, so the page's own size
    // tells, not the viewport's.
    const bool pageKept = size() == std::exchange(m_pageSize, size());
    const bool barToggled = pageKept && e->size() != e->oldSize();
    if (m_barHeld && !barToggled)
        applyScrollMode();
    updateContentSize();
    // The text breaks its lines to the page's width: a wider or narrower
    // page lays it out again. A taller or shorter one keeps its lines, and
    // the box still reaches the page's foot, or it leaves a band unpainted.
    if (m_box && e->size().width() != e->oldSize().width()) {
        const QSize client = ClientSize();
        m_box->SetBounds(m_box->x(), m_box->y(), client.width(), std::max(client.height(), 1));
    } else if (m_box && e->size().height() != e->oldSize().height()) {
        m_box->SetBounds(m_box->x(), m_box->y(), m_box->width(), std::max({ClientSize().height(), m_vertRange, 1}));
    }
    if (m_background)
        m_background->resize(m_content->size());
    // A text that fits beside the bar but not in the whole width without it
    // would show and hide the bar for ever, laid out at each turn: the bar
    // stays until the page's own size changes. The same for the horizontal
    // bar and views sized by the page's height (a frame in percent).
    if (!barToggled || !m_box)
        return;
    if (barGone && m_vertRange > viewport()->height() && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_barHeld = true;
    }
    if (horzBarGone && m_horzRange > viewport()->width() && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_barHeld = true;
    }
}

void TXBKpage::scrollContentsBy(int dx, int dy)
{
    // A fixed background stays put while the text moves over it.
    if (m_box && m_box->FixedBackground)
        m_box->update();
    QScrollArea::scrollContentsBy(dx, dy);
}

void TXBKpage::applyBoxFocus()
{
    // An editable box takes the focus, so the caret's blink can give it back.
    if (m_box)
        m_box->setFocusPolicy(m_readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

std::int32_t TXBKpage::RegisterControl(QWidget* control)
{
    if (m_restoreIndex >= 0) {
        const std::int32_t index = std::exchange(m_restoreIndex, -1);
        m_controls.Put(control, index);
        return index;
    }
    return m_controls.Add(control);
}

// --- undo

std::int32_t TXBKpage::UndoIndex()
{
    if (m_indexInSet < 0)
        if (TXBKCustomFrameSet* set = OwnerSet())
            m_indexInSet = set->PageRegistry().Add(this);
    return m_indexInSet;
}

PageViewRole TXBKpage::Role() const
{
    if (m_role)
        return *m_role;
    // A floating frame's set sits inside a page of the main editor: its
    // pages are the editor's too.
    for (QWidget* w = OwnerSet(); w; w = w->parentWidget())
        if (auto* set = qobject_cast<TXBKCustomFrameSet*>(w); set && set->MainEditor)
            return PageViewRole::MainEditor;
    return PageViewRole::Preview;
}

void TXBKpage::FreeObjectWithView(std::int32_t index)
{
    QWidget* view = m_controls.Get(index);
    m_controls.Clear(index);
    auto* embedded = dynamic_cast<EmbeddedObject*>(view);
    TXBKoggetto* object = embedded ? embedded->Object() : nullptr;
    // The object forgets its view before the view goes.
    if (object && object->View() == view)
        object->SetView({});
    delete view;
}

EmbeddedObject* TXBKpage::RestoreObjectView(TXBKbox& /*box*/, std::unique_ptr<TXBKoggetto> object, std::int32_t index)
{
    if (!object || !m_workingPage)
        return nullptr;
    TXBKoggetto* adopted = m_workingPage->AdoptObject(std::move(object));
    // The view's factory registers it: under its old index.
    m_restoreIndex = index;
    QObject* view = adopted ? adopted->CreateControl(this) : nullptr;
    m_restoreIndex = -1;
    return dynamic_cast<EmbeddedObject*>(view);
}

EmbeddedObject* TXBKpage::ObjectOfControl(std::int32_t index)
{
    if (const auto unmade = m_unmadeTables.find(index); unmade != m_unmadeTables.end()) {
        TXBKoggetto* table = unmade->second;
        m_unmadeTables.erase(unmade);
        m_restoreIndex = index;
        QObject* view = table->CreateControl(this);
        m_restoreIndex = -1;
        // As the box told the views made with it.
        if (auto* box = qobject_cast<TXBKbox*>(view))
            box->SetAnimated(m_animated);
    }
    return dynamic_cast<EmbeddedObject*>(m_controls.Get(index));
}

std::optional<std::size_t> TXBKpage::UnmadeTableCells(std::int32_t index) const
{
    const auto unmade = m_unmadeTables.find(index);
    if (unmade == m_unmadeTables.end())
        return std::nullopt;
    // Every stored column of every row, as the view would read them.
    const auto fields = std::as_const(*unmade->second).Record().Table();
    return std::size_t(fields.Rows()) * std::size_t(fields.Columns());
}

std::int32_t TXBKpage::ReserveTableView(TXBKoggetto& table)
{
    const std::int32_t index = m_controls.Add(nullptr);
    m_unmadeTables[index] = &table;
    return index;
}

void TXBKpage::SetModified()
{
    m_modified = true;
}

// --- page text

TXBKoggetto* TXBKpage::LoadPage(TXBKtesto* page)
{
    FreeText();
    m_savedOnce = false;
    TXBKCustomFrameSet* set = OwnerSet();
    m_indexInSet = -1;
    UndoIndex();
    m_ownedWorking.reset();
    if (page && page->Registered() && set) {
        // Past what the shown page may open in all, the frame stays empty.
        m_viewGrant = set->ViewBudget().Take(page->ContentSize());
        if (!m_viewGrant) {
            m_shownPage = nullptr;
            m_pageNumber = -1;
            m_temporary = false;
            return nullptr;
        }
    }
    if (page && page->Registered()) {
        m_ownedWorking = page->CreatePageInstance(false, 0, nullptr, set);
        if (set && PagesAlone(*set))
            m_ownedWorking->FreeHeaderFooter();
        m_shownPage = page;
        m_pageNumber = page->Index();
        m_temporary = false;
    } else {
        TXBKset* doc = document();
        if (page) {
            // Not ours: the caller keeps it.
            m_workingPage = page;
        } else {
            m_ownedWorking = std::make_unique<TXBKtesto>(doc);
            m_ownedWorking->Clear();
            m_ownedWorking->SetInUse();
        }
        m_shownPage = nullptr;
        m_pageNumber = -1;
        m_temporary = true;
    }
    if (m_ownedWorking)
        m_workingPage = m_ownedWorking.get();
    loadWorkingPage();
    return m_shownPage ? static_cast<TXBKoggetto*>(m_shownPage) : m_workingPage;
}

TXBKoggetto* TXBKpage::LoadPage(std::unique_ptr<TXBKtesto> temporary)
{
    FreeText();
    m_savedOnce = false;
    m_indexInSet = -1;
    UndoIndex();
    m_ownedWorking = std::move(temporary);
    m_workingPage = m_ownedWorking.get();
    m_shownPage = nullptr;
    m_pageNumber = -1;
    m_temporary = true;
    loadWorkingPage();
    return m_workingPage;
}

void TXBKpage::SetPopupMenus(QMenu* text, QMenu* table)
{
    m_textPopup = text;
    m_tablePopup = table;
    if (m_box)
        m_box->SetPopupMenu(text);
}

void TXBKpage::loadWorkingPage()
{
    if (m_workingPage)
        m_box = qobject_cast<TXBKbox*>(m_workingPage->CreateControl(this));
    if (m_box) {
        m_box->setContextMenuPolicy(Qt::PreventContextMenu);
        m_box->SetPopupMenu(m_textPopup);
        m_box->SetReadOnly(m_readOnly);
        m_box->SetAnimated(m_animated);
        applyBoxFocus();
        m_box->show();
        m_box->CaretHome();
    }
    m_modified = false;
    RunAutoObjects();
    RestartSpellTimer(false);
    delete m_background;
    m_background = nullptr;
}

void TXBKpage::LoadPageStep(int step, TXBKtesto* page)
{
    if (step == 1)
        ShowBackground(page);
    else if (step == 2)
        LoadPage(page);
}

void TXBKpage::ShowBackground(TXBKtesto* page)
{
    delete m_background;
    m_background = nullptr;
    if (!page)
        return;
    m_background = new TXBKsfondo(m_content);
    const auto fields = std::as_const(*page).Record().Page();
    m_background->BackgroundColour = fields.BackgroundColour();
    TXBKset* doc = page->Set();
    m_background->SetPicture(doc && fields.BackgroundPicture() >= 0
                                 ? doc->GetObject(immagine, fields.BackgroundPicture())
                                 : nullptr);
    m_background->setGeometry(QRect(QPoint(0, 0), m_content->size()));
    m_background->lower();
    m_background->show();
    m_background->update();
    // The text box paints the page's background over the whole view: changed
    // page properties show at once.
    if (m_box && m_shownPage == page)
        ShowPageBackground(*m_box, *page);
}

void TXBKpage::SaveText()
{
    StopSpellThread();
    if (m_savedOnce)
        return;
    m_savedOnce = true;
    TXBKset* doc = document();
    TXBKCustomFrameSet* set = OwnerSet();
    if (!m_ownedWorking || !doc) {
        m_shownPage = nullptr;
        return;
    }
    // Two frames may show one page: a copy not edited in its own view
    // leaves the page to the one that was, and never comes back as a copy.
    const bool modified = m_modified || (set && set->Modified() && !editedInAnotherView(*set));
    std::int32_t target = -1;
    bool replaced = false;
    if (m_shownPage) {
        // Compared, never followed: the stored page may be gone.
        const TXBKoggetto* current = doc->GetObject(testoHtml, m_pageNumber);
        if (current != m_shownPage) {
            replaced = true;
            if (!m_modified) {
                m_shownPage = nullptr;
                return;
            }
        } else if (!modified) {
            // Only shown: committing the copy would rewrite the stored
            // page and its objects, and mark the document changed.
            m_shownPage = nullptr;
            return;
        } else {
            // The keywords window edits the stored page while it is shown:
            // what it set there goes into the copy that replaces it.
            auto keywords = m_ownedWorking->Record().Page();
            for (std::size_t slot = 0; slot < PageLayout::KeywordCount; ++slot)
                keywords.SetKeyword(int(slot), m_shownPage->Record().Page().Keyword(int(slot)));
            m_shownPage->Clear();
            target = m_pageNumber;
        }
    }
    // An unchanged page stored back into its own slot leaves the document
    // as clean as it was.
    const bool documentWasModified = doc->Modified();
    TXBKtesto* stored = TXBKtesto::CommitPage(m_ownedWorking, target, modified);
    if (!modified && target >= 0)
        doc->SetModified(documentWasModified);
    if (stored) {
        m_workingPage = stored;
        if (replaced)
            doc->Messages().ShowWarning("La pagina è stata sostituita: il testo modificato è salvato come nuova pagina n° " +
                                        std::to_string(stored->Index()));
    }
    if (m_modified && set)
        set->SetModified();
    m_shownPage = nullptr;
}

bool TXBKpage::editedInAnotherView(const TXBKCustomFrameSet& set) const
{
    if (!m_shownPage)
        return false;
    // Collected apart: the set's own list may be in use by its caller.
    std::vector<TXBKpage*> views;
    if (TXBKFrame* root = set.RootFrame())
        root->CollectFramePages(views);
    return std::any_of(views.begin(), views.end(), [this](const TXBKpage* other) {
        return other != this && other->m_shownPage == m_shownPage && other->m_modified;
    });
}

void TXBKpage::ForgetText()
{
    StopSpellTimer();
    m_shownPage = nullptr;
}

void TXBKpage::FreeText()
{
    StopSpellThread();
    m_walk.reset();
    // No longer ours before it goes: a layout its going causes (the pointer
    // leaving it changes the status bar) must not lay out the half-gone box.
    delete std::exchange(m_box, nullptr).data();
    // A stored working page stays in the document without its header and
    // footer copies; one of ours goes.
    const bool hadText = m_workingPage != nullptr;
    if (m_ownedWorking)
        m_ownedWorking.reset();
    else if (m_workingPage && m_workingPage->Registered())
        m_workingPage->FreeHeaderFooter();
    m_workingPage = nullptr;
    m_unmadeTables.clear();
    m_shownPage = nullptr;
    m_viewGrant.reset();
    // Steps naming this text cannot be undone any more; previews and print
    // boxes leave the editor's list alone.
    if (hadText)
        PageTextFreed(this);
}

// --- views of this page

void TXBKpage::AddAutoStartView(QWidget* view) { addOnce(m_autoStart, view); }
void TXBKpage::RemoveAutoStartView(QWidget* view) { removeItem(m_autoStart, view); }
void TXBKpage::AddAnchorView(QWidget* view) { addOnce(m_anchors, view); }
void TXBKpage::RemoveAnchorView(QWidget* view) { removeItem(m_anchors, view); }
void TXBKpage::AddNestedSet(TXBKCustomFrameSet* set) { addOnce(m_nestedSets, set); }
void TXBKpage::RemoveNestedSet(TXBKCustomFrameSet* set) { removeItem(m_nestedSets, set); }

std::vector<TXBKCustomFrameSet*> TXBKpage::NestedSets() const
{
    std::vector<TXBKCustomFrameSet*> out;
    for (const auto& set : m_nestedSets)
        if (set)
            out.push_back(set);
    return out;
}

void TXBKpage::RefreshNestedSets()
{
    for (TXBKCustomFrameSet* set : NestedSets())
        set->update();
}

TXBKFrame* TXBKpage::FindNestedFrame(const std::string& name) const
{
    for (TXBKCustomFrameSet* set : NestedSets())
        if (TXBKFrame* frame = TXBKCustomFrameSet::FindFrameByName(set, name))
            return frame;
    return nullptr;
}

void TXBKpage::RunAutoObjects()
{
    TXBKCustomFrameSet* set = OwnerSet();
    if (!set || !set->ActivePreview)
        return;
    for (const auto& view : m_autoStart)
        if (auto* object = dynamic_cast<EmbeddedObject*>(view.data()))
            set->PostLink(this, object->Object());
}

// --- anchors

namespace {

std::int32_t anchorNumber(QWidget* view)
{
    auto* embedded = dynamic_cast<EmbeddedObject*>(view);
    TXBKoggetto* object = embedded ? embedded->Object() : nullptr;
    return object ? std::as_const(*object).Record().ShortObject().Value() : -1;
}

} // namespace

std::int32_t TXBKpage::NextAnchorNumber() const
{
    if (m_anchors.empty())
        return 0;
    std::int32_t highest = -1;
    for (const auto& view : m_anchors)
        highest = std::max(highest, anchorNumber(view));
    return highest + 1;
}

bool TXBKpage::HasAnchors() const
{
    return !m_anchors.empty();
}

bool TXBKpage::GoToAnchor(std::int32_t n)
{
    if (n < 0)
        return false;
    for (const auto& view : m_anchors) {
        if (!view || anchorNumber(view) != n)
            continue;
        auto* embedded = dynamic_cast<EmbeddedObject*>(view.data());
        // The anchor's place: its character in the box that holds it.
        auto* box = qobject_cast<TXBKbox*>(view->parentWidget());
        if (!box)
            box = m_box;
        if (!box)
            return true;
        const Paragraphs& ps = box->ParagraphList();
        for (size_t p = 0; p < ps.size(); ++p) {
            for (size_t c = 0; c < ps[p]->text.size(); ++c) {
                if (ps[p]->ObjectAt(c) != embedded)
                    continue;
                TXBKPos pos;
                pos.paragraph = std::int32_t(p);
                pos.character = std::int32_t(c);
                box->SetSelection(pos, pos);
                box->Cursor().SetPosition(box->ResolvePosition(pos), false);
                box->Cursor().ScrollToTop();
                return true;
            }
        }
        return true;
    }
    if (!m_readOnly)
        if (TXBKset* doc = document())
            doc->Messages().ShowWarning("Ancora non trovata: a" + std::to_string(n));
    return false;
}

} // namespace kq

namespace kq {

// Links typed into the text are named through the page being edited.
TXBKoggetto* TXBKpage::PageObject() const
{
    return m_workingPage;
}

TXBKtesto* TXBKpage::ShownPage() const
{
    // Compared, never followed, as SaveText does: the stored page may be gone.
    const TXBKset* doc = document();
    if (!m_shownPage || !doc || doc->GetObject(testoHtml, m_pageNumber) != m_shownPage)
        return nullptr;
    return m_shownPage;
}

const TXBKoggetto* TXBKpage::StoredPage() const
{
    return m_shownPage;
}

} // namespace kq
