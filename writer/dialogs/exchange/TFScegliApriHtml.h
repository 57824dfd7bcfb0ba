#pragma once
// Asks what to do with an HTML page being opened: three ways to bring it in,
// or, for a page the HTML export wrote from a document, four ways that use
// that document. Choice 0..2 or 3..6.

#include "writer/dialogs/base/DialogBase.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;

namespace kq {

class TFScegliApriHtml : public DialogBase {
    Q_OBJECT
public:
    explicit TFScegliApriHtml(DialogServices& services, QWidget* parent = nullptr);
    ~TFScegliApriHtml() override;

    // The document the page marker names (UTF-8 path), empty for none; "Cerca..." may replace it.
    QString SourceDocument;
    std::uint8_t Choice = 0;
    // The file finder on "Cerca solo il file:" with the name preset; the file found.
    std::function<std::optional<QString>(const QString& name)> findFile;

    void BCercaClick();

    QLabel* Label1;
    QLabel* Label2;
    QGroupBox* RGkind;
    QButtonGroup* RGkindItems;
    QGroupBox* RGxbk;
    QButtonGroup* RGxbkItems;
    QPushButton* BCerca;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void FormShow() override;
    bool OkChecks() override;
};

} // namespace kq
