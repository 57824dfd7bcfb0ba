#pragma once
// The file browser that many dialogs share: a file list with its folder
// combo, an edit with "Cerca" for a path or name, the parent-folder and view
// buttons, an optional "Trova file..." button, and a private preview
// document: an e-book chosen in the list is loaded into the browser's own
// document, whose pages the list beside it shows.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kq {

struct DocumentServices;
class TOzFileComboBox;
class TOzFileListView;
class TXBKListView;
class TXBKset;

class FileBrowser : public QWidget {
    Q_OBJECT

public:
    // The file finder: given the parent and its mode (0 documents, 3 HTML
    // files), the file found, nothing on cancel.
    using FinderHook = std::function<std::optional<QString>(QWidget* parent, int mode)>;

    explicit FileBrowser(std::shared_ptr<const DocumentServices> services, QWidget* parent = nullptr);
    ~FileBrowser() override;

    // "Trova file..." shows once a finder is set.
    void SetFinder(FinderHook finder, int mode);
    // A document the preview refuses (the one open in the editor); empty allows all.
    void SetRefusedDocument(const QString& path) { m_refused = path; }
    // Moves the list to the edit's folder part, then finds the name and
    // handles it as a click.
    void Search();
    // What clicking the list's selected entry does: the preview follows.
    void ShowSelected();
    // The selected file's full path, empty for a folder or nothing.
    QString SelectedFile() const;
    // The private document, and the file it holds (empty when none).
    TXBKset& PreviewDocument() const { return *m_preview; }
    QString PreviewFile() const { return m_held; }
    // Empties the private document and its page list.
    void ClearPreview();
    // The caption before the search edit; none until a form gives one.
    void SetSearchCaption(const QString& caption);

    TOzFileListView* OzFileListView1;
    TOzFileComboBox* OzFileComboBox1;
    QLabel* LabelFile;
    QLineEdit* EditFile;
    QPushButton* BCercaFile;
    QToolButton* SBdirPrec;
    QToolButton* SBtrovaFile;
    QToolButton* SBgrandi;
    QToolButton* SBpiccole;
    QToolButton* SBlista;
    TXBKListView* XBKListViewFile;

signals:
    // The preview changed: another document, or none.
    void PreviewChanged();
    // A file is about to be loaded into the private document: views of it
    // let go of its pages (and may repaint empty) first.
    void PreviewLoading();

private:
    void Preview(const QString& file);
    void RunFinder();

    std::unique_ptr<TXBKset> m_preview;
    // The page list, which a form may move out of the browser: it may go first.
    QPointer<TXBKListView> m_pageList;
    QString m_held;
    QString m_refused;
    FinderHook m_finder;
    int m_finderMode = 0;
};

// Whether the preview may load a file: it exists, its extension is ".XBK"
// in any case, and it is not the refused document (compared canonically).
bool PreviewUsable(const QString& file, const QString& refused);

} // namespace kq
