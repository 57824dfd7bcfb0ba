#pragma once
// The file finder: searches a folder tree for files by mask, lists them and
// previews the selected one (documents in a read-only frame set, pictures
// in an image). Made for one use; the chosen file is read after OK.

#include "writer/dialogs/base/DialogBase.h"

#include <QString>

#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kq {

struct DocumentServices;
class FileFinder;
class TInsiemeCornici;
class TXBKset;

class TFTrovaFile : public DialogBase {
    Q_OBJECT
public:
    // services: what the preview document is given (nullptr: the program's).
    TFTrovaFile(DialogServices& services, std::shared_ptr<const DocumentServices> documentServices,
                QWidget* parent = nullptr);
    ~TFTrovaFile() override;

    // 0 documents, 1 images, 2 prototype libraries, 3 HTML pages.
    std::uint8_t Mode = 0;
    // The full path chosen with OK.
    QString ChosenFile;

    // With RBuno checked, Edit1 is the mask.
    void SetSingleFile(const QString& name);
    void BCercaClick();
    void ListBox1Click();
    void BanteClick();
    // Searches from this folder instead of the chosen drive (tests, callers that know).
    void SetFolder(const QString& folder);

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;

private:
    void FilterChange();
    void SearchEnded();
    std::vector<std::string> Masks() const;

    std::unique_ptr<TXBKset> m_xbkSet1;
    TInsiemeCornici* m_insiemeCornici1 = nullptr;
    FileFinder* m_finder = nullptr;
    QRadioButton* m_tutti = nullptr;
    QRadioButton* m_uno = nullptr;
    QComboBox* m_filter = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QComboBox* m_drive = nullptr;
    QCheckBox* m_recurse = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_cerca = nullptr;
    QPushButton* m_apri = nullptr;
    QPushButton* m_chiudi = nullptr;
    QPushButton* m_ante = nullptr;
    QLabel* m_image1 = nullptr;
    QString m_folder;
    std::string m_mask = "*.*";
};

} // namespace kq
