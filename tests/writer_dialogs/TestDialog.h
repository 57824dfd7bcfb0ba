/*
 * Supplies a small concrete dialog through which tests can drive DialogBase. The constructor
 * creates and names the widgets, hands the buttons and the search edit to the base, and calls
 * FormCreate last with the caption table. Tests then steer the virtual hooks through public
 * fields: onShow runs from FormShow, throwOnOk makes OkChecks throw, and searches counts calls of
 * the search callback.
 */
#pragma once
// A dialog on the base with the usual component names, for the base's tests.

#include "writer/dialogs/base/DialogBase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

namespace kq::test {

// Entries alternate a key line and a caption line. A key is the object name in lower case plus
// "_caption", so BOk is found under bok_caption; no widget here matches the bcerca entry.
inline constexpr const char* kTestDialogTable = "*_*bok_caption\r\n &Ok\r\n"
                                                "*_*bannulla_caption\r\n A&nnulla\r\n"
                                                "*_*bcerca_caption\r\n Cerca\r\n";

class TestDialog : public DialogBase {
public:
    TestDialog(std::string_view formClass, DialogServices& services, QWidget* parent = nullptr)
        : DialogBase(formClass, services, parent)
    {
        auto* layout = new QVBoxLayout(this);
        Edit1 = new QLineEdit(this);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Other = new QLineEdit(this);
        Other->setObjectName(QStringLiteral("Other"));
        BOk = new QPushButton(this);
        BOk->setObjectName(QStringLiteral("BOk"));
        BAnnulla = new QPushButton(this);
        BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
        for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Other), static_cast<QWidget*>(BOk),
                           static_cast<QWidget*>(BAnnulla)})
            layout->addWidget(w);
        SetOkButton(BOk);
        SetCancelButton(BAnnulla);
        RegisterSearchEdit(Edit1, [this] { ++searches; });
        FormCreate(kTestDialogTable);
    }

    using DialogBase::RegisterCaptionEdit;
    using DialogBase::RegisterPreview;

    // The widgets are children of the dialog, which deletes them, so tests must not.
    QLineEdit* Edit1;
    QLineEdit* Other;
    QPushButton* BOk;
    QPushButton* BAnnulla;
    int searches = 0;
    bool throwOnOk = false;
    std::function<void()> onShow;

protected:
    void FormShow() override
    {
        if (onShow)
            onShow();
    }
    bool OkChecks() override
    {
        // Fails the check by exception instead of by returning false, giving the base a message to
        // deal with.
        if (throwOnOk)
            throw std::runtime_error("Nome non valido.");
        return true;
    }
};

} // namespace kq::test
