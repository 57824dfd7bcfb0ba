#pragma once
// A dialog made for one use: shown modally, then freed on every path, an
// exception included. The dialog is made by the caller as a child of the
// main window (or of the dialog that opens it) and handed over here.
//
//     auto dialog = std::make_unique<TFancora>(services, this);
//     dialog->Anchor = anchor;                       // fields in
//     if (RunPerUseDialog(std::move(dialog), [&](TFancora& d) { anchor = d.Anchor; }) == DialogBase::kResultOk) ...

#include "writer/dialogs/base/DialogBase.h"

#include <functional>
#include <memory>

namespace kq {

// The dialog's result; onOk reads its fields after it closed with 1.
template <class T>
int RunPerUseDialog(std::unique_ptr<T> dialog, const std::function<void(T&)>& onOk = {})
{
    const int result = dialog->exec();
    if (result == DialogBase::kResultOk && onOk)
        onOk(*dialog);
    return result;
}

} // namespace kq
