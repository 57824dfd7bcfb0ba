#include "reader/ReaderLinks.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocLinks.h"
#include "model/DocumentServices.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "platform/Cp1252.h"
#include "reader/MainForm.h"
#include "writer/dialogs/LinkAddress.h"
#include "writer/dialogs/TFseparato.h"
#include "writer/dialogs/links/TFFiles.h"

#include <QCoreApplication>
#include <QCursor>

namespace kq::reader {

namespace fs = std::filesystem;

ReaderLinks::ReaderLinks(TMainForm& form) : m_form(form), m_windows(std::make_unique<SecondaryWindows>(*this)) {}

ReaderLinks::~ReaderLinks() = default;

// --- SecondaryWindowHost

TXBKset& ReaderLinks::MainDocument() { return m_form.mainXBKset(); }
QWidget* ReaderLinks::MainWindow() { return &m_form; }
TXBKCustomFrameSet* ReaderLinks::MainEditor() { return &m_form.Editor(); }
Launcher& ReaderLinks::LinkLauncher() { return m_form.launcher(); }

DialogServices& ReaderLinks::HostDialogs() { return m_form.dialogServices(); }

void ReaderLinks::FollowLink(TXBKoggetto* obj, const LinkClick& click)
{
    LinkSource source;
    source.click = click;
    followWith(source, nullptr, obj);
}

// --- following

bool ReaderLinks::ReadOnly() const { return m_form.Editor().ReadOnly(); }
MessageBoxes& ReaderLinks::Messages() { return m_form.Services().Messages(); }

void ReaderLinks::EditorDoLink(QObject* source, TXBKoggetto* obj)
{
    if (!obj)
        return;
    followWith(LinkSourceOf(source), source, obj);
}

void ReaderLinks::followWith(const LinkSource& source, QObject* control, TXBKoggetto* obj)
{
    TInsiemeCornici& editor = m_form.Editor();
    m_source = source;
    m_control = control;
    // Re-enabled whatever the link does.
    struct Enable {
        TInsiemeCornici& editor;
        ~Enable() { editor.setEnabled(true); }
    } enable{editor};
    editor.setEnabled(false);
    m_form.runCommand([&] { Follow(obj, m_source.click); });
    m_control = nullptr;
    m_source = {};
}

// A pop-up hands its links on without its control: its click says whether
// a text box raised them.
bool ReaderLinks::fromTextBox(const LinkClick& click) const { return m_source.box || click.hasBox; }

void ReaderLinks::ShowPage(TXBKoggetto* page, std::int32_t anchor, const LinkClick& click)
{
    // A page of another document loads it; its cover stays shown.
    if (page->Set() != &m_form.mainXBKset() && (!page->Set() || !m_form.OpenIfOtherDocument(page->Set()->XBKFileName())))
        return;
    TMainForm::SuppressHistory suppress(m_form);
    auto* clickedSet = qobject_cast<TXBKCustomFrameSet*>(m_control.data());
    TXBKCustomFrameSet& shownIn = click.kind == ClickedKind::FrameSet && clickedSet ? *clickedSet : m_form.Editor();
    if (shownIn.MainPageNumber() != page->Index())
        shownIn.SetMainPageNumber(page->Index());
    shownIn.GoToAnchor(anchor);
}

void ReaderLinks::OpenQuilLink(const std::string& address) { m_form.OpenQuilLink(address); }

void ReaderLinks::OpenAddress(const std::string& address) { OpenLinkAddress(address, LinkLauncher(), Messages()); }

void ReaderLinks::RunProgramLink(const std::string& address, TXBKoggetto* link)
{
    TXBKset& doc = m_form.mainXBKset();
    RegistryCdPathSetting setting;
    ProgramLinkServices services{
        LinkLauncher(),
        Messages(),
        doc.XBKFileName().parent_path(),
        [&doc](std::string_view name) { return doc.TempFileName(utf8ToCp1252(name)); },
        [&setting](std::string_view part) { return GetCdPath(part, false, setting, {}); },
    };
    // A book never names the program nor its arguments here.
    RunReaderProgramLink(address, link, services);
}

void ReaderLinks::OpenFileLink(TXBKoggetto* link)
{
    if (!link)
        return;
    // Without the writer's extension options: no "A&vanzate...".
    TFFiles dialog(m_form.dialogServices(), m_form.launcher(), &m_form);
    dialog.FileObject = link;
    dialog.FollowLink();
}

void ReaderLinks::ShowInClickedFrame(TXBKoggetto* target, const SpecialLinkFacts& facts, const LinkClick& /*click*/)
{
    if (m_source.box && m_source.pageView && m_form.Editor().isAncestorOf(m_source.pageView))
        m_form.Editor().ShowInPageFrame(m_source.pageView, target, facts.anchor, facts.nested);
}

void ReaderLinks::ShowInNamedWindow(TXBKoggetto* target, const SpecialLinkFacts& facts)
{
    m_windows->ShowInNamedWindow(facts.windowName, target, facts.anchor, facts.nested);
}

void ReaderLinks::ShowInSeparateWindow(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts)
{
    m_windows->ShowInSeparateWindow(target, link, facts.windowName, facts.anchor, facts.nested);
}

void ReaderLinks::ShowInNewWindow(TXBKoggetto* target, const SpecialLinkFacts& facts)
{
    m_windows->ShowInNewWindow(target, facts.anchor, facts.nested);
}

void ReaderLinks::ShowInPopup(TXBKoggetto* target, TXBKoggetto& link, const SpecialLinkFacts& facts,
                              const LinkClick& click)
{
    if (!fromTextBox(click))
        return;
    TFseparato* w = m_windows->FindOrCreateWindow(std::string(kPopupWindowName));
    const auto record = WindowRecordOf(link);
    w->ApplyWindowData(record ? &*record : nullptr, facts.windowName);
    w->PlaceNearObject(QCursor::pos());
    w->ShowLinkTarget(nullptr, target, facts.anchor, SeparateKind::Popup, facts.nested);
}

void ReaderLinks::GoToAnchor(std::int32_t anchor, const LinkClick& /*click*/) { m_form.Editor().GoToAnchor(anchor); }

void ReaderLinks::CloseOwnWindow()
{
    // The reader ends, rather than hiding its only window and running on unseen.
    QMetaObject::invokeMethod(
        &m_form,
        [form = QPointer<TMainForm>(&m_form)] {
            if (form)
                form->close();
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

void ReaderLinks::CloseNamedWindow(const std::string& name) { m_windows->CloseNamedWindow(name); }

void ReaderLinks::ShowGroupPage(std::int32_t index, const LinkClick& click)
{
    if (!fromTextBox(click) || !click.page || !click.page->Set() || index < 0)
        return;
    if (!m_form.OpenIfOtherDocument(click.page->Set()->XBKFileName()))
        return;
    if (m_form.Editor().MainPageNumber() != index)
        m_form.Editor().SetMainPageNumber(index);
}

void ReaderLinks::KeywordSearch()
{
    m_form.runCommand([this] { m_form.CercaKeyButtonClick(false); });
}

void ReaderLinks::ShowAbout(QWidget* /*over*/) { m_form.HelpAbout(nullptr); }

void ReaderLinks::PrinterSetup()
{
    m_form.runCommand([this] { m_form.Impostastampante1Click(); });
}

void ReaderLinks::MarginsSetup()
{
    m_form.runCommand([this] { m_form.Impostamargini1Click(); });
}

} // namespace kq::reader
