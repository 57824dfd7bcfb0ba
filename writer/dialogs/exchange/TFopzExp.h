#pragma once
// The HTML export options: edits the HTML converter's settings and keeps
// them in section "htmlexp". After OK both hold the new values; Cancel
// changes neither.

#include "writer/dialogs/base/DialogBase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kq {

class TXBKtoHtml;

inline constexpr const char* kHtmlExportSection = "htmlexp";

class TFopzExp : public DialogBase {
    Q_OBJECT
public:
    // exportPrefix: the document's export prefix (document text).
    TFopzExp(DialogServices& services, TXBKtoHtml& converter, std::string exportPrefix, QWidget* parent = nullptr);
    ~TFopzExp() override;

    QCheckBox* CBdir;
    QCheckBox* CBnomi;
    QRadioButton* RGext0; // ".htm"
    QRadioButton* RGext1; // ".html"
    QCheckBox* CBaltExp;
    QCheckBox* CBmeta;
    QCheckBox* CBkey;
    QCheckBox* CBExpCompatibleOB;
    QLineEdit* Eimages;
    QPushButton* BOk;
    QPushButton* BAnnulla;

protected:
    void FormShow() override;
    bool OkChecks() override;

private:
    TXBKtoHtml& m_converter;
    std::string m_prefix;
};

} // namespace kq
