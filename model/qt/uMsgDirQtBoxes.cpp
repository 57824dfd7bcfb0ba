#include "model/qt/uMsgDirQtBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace kq {

namespace {

QPointer<QWidget> g_askingWindow;

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Texts come with the old platform's CR LF line breaks as often as with LF.
QString plainLines(const std::string& text)
{
    QString result = QString::fromStdString(text);
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

// The window the question comes from: an open modal dialog, else the
// active window; none while the program has no window in front. A window
// without a frame (a splash, a pop-up page) goes away by itself, and would
// take the box with it: the box then has no owner.
QWidget* askingWindow()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window && g_askingWindow && g_askingWindow->isVisible())
        window = g_askingWindow;
    if (!window)
        window = QApplication::activeWindow();
    if (!window || (window->windowFlags() & Qt::FramelessWindowHint))
        return nullptr;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool ? window : nullptr;
}

} // namespace

AskingWindowScope::AskingWindowScope(QWidget* window) : m_previous(g_askingWindow) { g_askingWindow = window; }

AskingWindowScope::~AskingWindowScope() { g_askingWindow = m_previous; }

int QtMessageBoxes::show(const MessageRequest& request)
{
    // Owned by the asking window, so the desktop keeps it above that window,
    // also above one that stays on top (a box shown drops a flag of its own).
    QWidget* owner = askingWindow();
    QPointer<QMessageBox> box = new QMessageBox(owner);
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowTitle(request.icon == MessageIcon::None && request.caption.empty()
                            ? QGuiApplication::applicationDisplayName()
                            : QString::fromStdString(request.caption));
    box->setTextFormat(Qt::PlainText);
    box->setText(plainLines(request.text));
    box->setIcon(qtIcon(request.icon));
    switch (request.buttons) {
    case MessageButtons::Ok:
        box->setStandardButtons(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
        break;
    case MessageButtons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    }
    box->exec();
    // The owner may have gone while the box was open, and the box with it.
    if (!box)
        return NeutralAnswer(request.buttons);
    const QMessageBox::StandardButton clicked = box->standardButton(box->clickedButton());
    delete box.data();
    switch (clicked) {
    case QMessageBox::Ok: return kIdOk;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    default: break;
    }
    // Closed some other way: for a question that is Cancel (or No, when there is no Cancel).
    return NeutralAnswer(request.buttons);
}

} // namespace kq
