#pragma once
// How a new hypertext starts: a copy of a template from the templates
// folder, a copy of an existing e-book, or blank. The chosen file is
// previewed read-only; a click in the preview follows its links. Made for
// one use by "N&uovo da..." and by opening an exported page's e-book as a copy.

#include "writer/dialogs/base/DialogBase.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <vector>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kq {

struct DocumentServices;
class FileBrowser;
class TInsiemeCornici;

class TFNewHyp : public DialogBase {
    Q_OBJECT
public:
    // templateFolders: where "HypTemplates" may be; the templates of every
    // existing one are listed, the first one's folder is the list's (none:
    // the list stays empty).
    TFNewHyp(DialogServices& services, std::shared_ptr<const DocumentServices> documentServices,
             std::vector<std::filesystem::path> templateFolders, QWidget* parent = nullptr);
    ~TFNewHyp() override;

    // In: a file to open on "Da esistente" (empty: the templates). Out after
    // OK: the file chosen, empty for a blank hypertext.
    QString FileName;
    // The page the existing-file preview shows for a preset file; -1 its cover.
    int StartPage = -1;

    QTabWidget* PageControl1;
    QWidget* TSmodel;
    QWidget* TSdaEsis;
    QWidget* TSnuovo;
    FileBrowser* Modelli;
    TInsiemeCornici* PreviewMod;
    FileBrowser* FilesAI;
    TInsiemeCornici* PreviewAI;
    QPushButton* BOk;
    QPushButton* BAnnulla;

    // The template tab after a show, click, key or search: OK follows the
    // selected template, whose cover the preview shows.
    void UpdateTemplateTab();
    // The same for the existing-file tab.
    void UpdateExistingTab();
    // The folder the template list shows; empty when there is none.
    QString TemplateFolder() const { return m_templateFolder; }

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void TabChanged();
    void UpdateTab(FileBrowser& browser, TInsiemeCornici& preview, int page);
    // A double click acts as OK on a file, never on the folder it opened.
    void ListDoubleClicked(FileBrowser& browser, const QString& folderAtClick);

    std::vector<std::filesystem::path> m_templateFolders;
    QString m_templateFolder;
    QString m_folderAtClickMod;
    QString m_folderAtClickAI;
};

} // namespace kq
