// The frame-set properties dialog: layouts loaded from files and pages,
// saved as files, and made the page's frame map on OK.
#include "writer/dialogs/pages/TFpropCorn.h"

#include "components/qt/TOzFileListView.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKpage.h"
#include "model/FrameLayoutFile.h"
#include "model/FrameLayoutStream.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/base/PageBrowser.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabWidget>

namespace kq {

namespace {

constexpr std::int32_t kFrameEditorPage = 1;

// The same folder, whatever the spelling (a missing one compares as written).
bool sameFolder(const QString& a, const QString& b)
{
    const auto canonical = [](const QString& folder) {
        const QString c = QFileInfo(folder).canonicalFilePath();
        return c.isEmpty() ? QDir::cleanPath(folder) : c;
    };
    return canonical(a) == canonical(b);
}

} // namespace

void TFpropCorn::EmptyPreview(TInsiemeCornici& set)
{
    if (set.MainPageNumber() != -1)
        set.SetMainPageNumber(-1);
}

void TFpropCorn::ResetFrameEditor()
{
    // An unsplit layout: the private page in one frame, every edge a creation bar.
    InsiemeCorniciFrame->SetMainPageNumber(-1);
    InsiemeCorniciFrame->SetMainPageNumber(kFrameEditorPage);
    if (TXBKFrame* root = InsiemeCorniciFrame->RootFrame()) {
        // The one frame stands for the page being edited, which the frame
        // that keeps the rest goes on showing after a split.
        root->Record().SetPageNumber(m_editor.MainPageNumber());
        root->SetBarMode(TXBKFramePanel::kBarBoth);
        root->SetShowFramesOnly(true);
        root->SetFrameMargins(true);
        root->ApplySettings();
    }
}

void TFpropCorn::LoadLayout(TInsiemeCornici& set, std::span<const std::uint8_t> stream, int clearMode, bool margins)
{
    if (TXBKFrame* root = set.RootFrame())
        root->SetFrameMargins(false);
    set.LoadFramesFromStream(stream, clearMode);
    if (TXBKFrame* root = set.RootFrame()) {
        root->SetReadOnly(set.ReadOnly());
        root->SetShowFramesOnly(true);
        root->SetFrameMargins(margins);
        root->ApplySettings();
    }
}

void TFpropCorn::AfterLoad()
{
    InsiemeCorniciFrame->ClickFrame(nullptr);
    Refresh();
}

void TFpropCorn::Save()
{
    const auto file = Services().ChooseSaveFile(this, QStringLiteral("Salva disposizione cornici"),
                                                QStringLiteral("File cornici (*.frm)|*.frm"), m_templates / "");
    if (!file)
        return;
    std::filesystem::path target = *file;
    if (!target.has_extension())
        target += ".frm";
    WriteFrameLayoutFile(target, InsiemeCorniciFrame->SaveFramesToStream(0));
}

void TFpropCorn::Undo()
{
    const std::vector<std::uint8_t> stream = m_editor.SaveFramesToStream(0);
    // An unsplit page has nothing to load: the edits go with a fresh frame.
    if (stream.empty())
        ResetFrameEditor();
    LoadLayout(*InsiemeCorniciFrame, stream, 0, true);
    AfterLoad();
}

void TFpropCorn::TabChanged()
{
    QWidget* tab = PageControl1->currentWidget();
    if (tab == TSmodello) {
        const QString folder = QString::fromStdString(m_templates.string());
        TOzFileListView& files = *Templates->OzFileListView1;
        if (!sameFolder(files.Directory(), folder))
            files.SetDirectory(folder);
        if (Templates->SelectedFile().isEmpty())
            EmptyPreview(*InsiemeCorniciMod);
    } else if (tab == TScopia) {
        if (!m_copyListLoaded) {
            CopyPanel->Refill();
            LabelNum->setText(QStringLiteral("(%1)").arg(CopyPanel->XBKListViewPag->Model().rowCount()));
            m_copyListLoaded = true;
        }
        CopyPanel->XBKListViewPag->CurrentView().clearSelection();
        EmptyPreview(*Preview);
    }
}

void TFpropCorn::TemplateClicked()
{
    const QString file = Templates->SelectedFile();
    if (file.isEmpty())
        return;
    std::vector<std::uint8_t> stream;
    try {
        stream = ReadFrameLayoutFile(file.toStdString());
    } catch (const FrameLayoutError& error) {
        m_mod->Messages().ShowError(error.what());
        return;
    }
    LoadLayout(*InsiemeCorniciMod, stream, 1, false);
}

void TFpropCorn::CopyTemplate()
{
    const QString file = Templates->SelectedFile();
    if (file.isEmpty())
        return;
    std::vector<std::uint8_t> stream;
    try {
        stream = ReadFrameLayoutFile(file.toStdString());
    } catch (const FrameLayoutError& error) {
        m_mod->Messages().ShowError(error.what());
        return;
    }
    LoadLayout(*InsiemeCorniciFrame, stream, 1, true);
    AfterLoad();
    PageControl1->setCurrentWidget(TScornici);
}

void TFpropCorn::SetFilter(int index)
{
    Templates->OzFileListView1->SetMask(FilterComboBoxMod->itemData(index).toString());
    Templates->OzFileListView1->Reload();
}

void TFpropCorn::CopyLayout()
{
    if (Preview->MainPageNumber() < 0)
        return;
    const std::vector<std::uint8_t> stream = Preview->SaveFramesToStream(0);
    if (stream.empty())
        ResetFrameEditor();
    LoadLayout(*InsiemeCorniciFrame, stream, 1, true);
    AfterLoad();
    PageControl1->setCurrentWidget(TScornici);
}

void TFpropCorn::CopyWithOtherFrames()
{
    const std::int32_t shown = Preview->MainPageNumber();
    if (shown < 0)
        return;
    const std::vector<std::uint8_t> stream = Preview->SaveFramesToStream(0);
    if (stream.empty())
        ResetFrameEditor();
    Templates->OzFileListView1->CurrentView().clearSelection();
    const std::int32_t master = m_editor.MainPageNumber();
    LoadLayout(*InsiemeCorniciMod, stream, 0, false);
    InsiemeCorniciMod->ReplaceFramePage(shown, master);
    LoadLayout(*InsiemeCorniciFrame, stream, 0, true);
    InsiemeCorniciFrame->ReplaceFramePage(shown, master);
    EmptyPreview(*InsiemeCorniciMod);
    AfterLoad();
    PageControl1->setCurrentWidget(TScornici);
}

bool TFpropCorn::OkChecks()
{
    ApplyOk();
    return true;
}

void TFpropCorn::ApplyOk()
{
    EmptyPreview(*InsiemeCorniciMod);
    EmptyPreview(*Preview);
    TXBKset& document = *m_editor.LinkedXBKset();
    const std::int32_t n = m_editor.MainPageNumber();
    TXBKoggetto* page = m_editor.CurrentPageObject();
    std::unique_ptr<TXBKoggetto> made = InsiemeCorniciFrame->NewFrameMapObject();
    if (!page || (!made && !m_editor.PageFrameMap(page)))
        return;
    // Leaving the page stores what the editor shows into the page's map, so
    // the map is looked up after that, and replaced in its own slot. A page
    // with changes not stored yet is stored as a new object in its slot:
    // the map goes to that one.
    m_editor.SetMainPageNumber(-1);
    page = document.GetObject(testoHtml, n);
    if (!page || page->IsFree()) {
        m_editor.SetMainPageNumber(n);
        return;
    }
    TXBKoggetto* old = m_editor.PageFrameMap(page);
    auto fields = page->Record().Page();
    if (made)
        made->SetSet(&document);
    if (old) {
        const std::int32_t slot = old->Index();
        old->Clear();
        if (made)
            TXBKoggetto::Register(std::move(made), slot);
        else
            fields.SetFrameLayout(-1);
    } else if (made) {
        fields.SetFrameLayout(TXBKoggetto::Register(std::move(made))->Index());
    }
    // The private document is renewed without views on its pages.
    EmptyPreview(*InsiemeCorniciFrame);
    m_mod->New();
    fields.SetChangeStamp(document.SaveCounter());
    m_editor.SetMainPageNumber(n);
    m_editor.SetModified();
}

} // namespace kq
