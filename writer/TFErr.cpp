/*
 * A dialog around one memo of text. It starts as a read-only report that OK simply closes, and
 * SetPackageJob turns it into the editor of a package's setup text. In that role OK saves the text
 * and then runs ZipFiles inside the click handler. The dialog stays alive during the run because
 * PackageZipProgress, called back per record, pumps events and returns -1 once the job's abort
 * flag is set. That flag and m_zipping are the state shared by the buttons, the callback and
 * closing.
 */
#include "writer/TFErr.h"

#include "model/uMsgDirBoxes.h"
#include "platform/FileBytes.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq::writer {

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file)
{
    const std::vector<std::uint8_t> bytes = readFileBytes(file, 16u << 20);
    return std::string(bytes.begin(), bytes.end());
}

void writeAll(const fs::path& file, const std::string& bytes)
{
    writeFileAtomically(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace

// Line ends are brought to a bare LF before they are widened to CR LF, since widening "\r\n"
// directly would give "\r\r\n". For example "a\r\nb\rc" becomes "a\nb\nc\n" and is stored as
// "a\r\nb\r\nc\r\n". An empty text stays empty and gets no line end.
std::string SetupTextBytes(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!lines.isEmpty() && !lines.endsWith(QLatin1Char('\n')))
        lines += QLatin1Char('\n');
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return lines.toStdString();
}

// The stored bytes "x\r\na\r\nb\r\n" give "a\nb": the first line goes, and one final line end with
// it. Bytes without any line end hold nothing but the first line, so the result is empty.
QString SetupTextWithoutStartLine(const std::string& bytes)
{
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    text = end < 0 ? QString() : text.mid(end + 1);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

TFErr::TFErr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FErr"));
    setWindowTitle(QStringLiteral("Report importazione Win Help:"));
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_memo1 = new QLabel(this);
    m_memo1->setObjectName(QStringLiteral("Memo1"));
    m_memo1->hide();
    m_memo2 = new QPlainTextEdit(this);
    m_memo2->setObjectName(QStringLiteral("Memo2"));
    m_memo2->setReadOnly(true);
    m_button1 = new QPushButton(QStringLiteral("&Ok"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setDefault(true);
    m_interrompi = new QPushButton(QStringLiteral("&Interrompi"), this);
    m_interrompi->setObjectName(QStringLiteral("BInterrompi"));
    m_interrompi->hide();
    m_load = new QPushButton(QStringLiteral("&Apri"), this);
    m_load->setObjectName(QStringLiteral("Bload"));
    m_load->hide();
    m_save = new QPushButton(QStringLiteral("&Salva"), this);
    m_save->setObjectName(QStringLiteral("BSave"));
    m_save->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_load);
    buttons->addWidget(m_save);
    buttons->addStretch();
    buttons->addWidget(m_memo1);
    buttons->addWidget(m_interrompi);
    buttons->addWidget(m_button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label1);
    layout->addWidget(m_memo2, 1);
    layout->addLayout(buttons);
    resize(520, 380);

    connect(m_button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(m_interrompi, &QPushButton::clicked, this, [this] { BInterrompiClick(); });
    connect(m_load, &QPushButton::clicked, this, [this] { BloadClick(); });
    connect(m_save, &QPushButton::clicked, this, [this] { BSaveClick(); });

    const auto parentWidget = [this] { return static_cast<QWidget*>(this); };
    // These defaults can be replaced from outside, as both choosers are public members. Qt returns
    // an empty name on cancel, which becomes nullopt.
    chooseOpenText = [parentWidget]() -> std::optional<fs::path> {
        const QString file = QFileDialog::getOpenFileName(parentWidget());
        return file.isEmpty() ? std::nullopt : std::optional<fs::path>(file.toStdString());
    };
    chooseSaveText = [parentWidget]() -> std::optional<fs::path> {
        const QString file = QFileDialog::getSaveFileName(parentWidget());
        return file.isEmpty() ? std::nullopt : std::optional<fs::path>(file.toStdString());
    };
}

void TFErr::SetPackageJob(PackageTextJob job)
{
    setWindowTitle(QStringLiteral("Licenza Ebook"));
    m_label1->setText(QStringLiteral("Modifica il tuo messaggio di licenza qui:"));
    m_memo1->clear();
    m_memo1->show();
    m_load->show();
    m_save->show();
    m_memo2->setReadOnly(false);
    m_memo2->setBackgroundRole(QPalette::Base);
    m_job = std::move(job);
    // This replaces a callback the caller may have put in params, and it captures this dialog, so
    // the params must not be used after the dialog is gone. The abort pointer is dereferenced
    // later without a test, so the job has to bring one.
    m_job->params.callback = [this](const ZipCallbackRecord& record) { return PackageZipProgress(record); };
}

void TFErr::Button1Click()
{
    if (!m_job) {
        accept();
        return;
    }
    // PackageZipProgress processes events during the run, so a second call could arrive before the
    // first has returned.
    if (m_zipping)
        return;
    m_button1->setEnabled(false);
    m_interrompi->show();
    // The destructor runs on each way out, the failed save included, so the dialog is never left
    // marked as zipping with OK disabled.
    struct Restore {
        TFErr& form;
        ~Restore()
        {
            form.m_zipping = false;
            form.m_button1->setEnabled(true);
        }
    } restore{*this};
    m_zipping = true;
    m_total = 0;
    m_done = 0;
    const QString text = QString::fromStdString(m_job->startLine) + QLatin1Char('\n') + m_memo2->toPlainText();
    try {
        fs::create_directories(m_job->utilitiesFolder);
        writeAll(m_job->utilitiesFolder / kSetupTextFile, SetupTextBytes(text));
    } catch (const std::exception& e) {
        m_job->messages->ShowError(e.what());
        // The base method is called by name because m_zipping is still true here: our own reject()
        // would take this for a close during the run and leave the dialog open.
        QDialog::reject();
        return;
    }
    const ZipOutcome outcome = ZipFiles(m_job->zipFile, m_job->params, m_job->files, *m_job->messages);
    m_built = outcome == ZipOutcome::Built;
    if (m_built)
        accept();
    else
        QDialog::reject();
}

// During a run this only raises the flag. The next progress callback returns -1, and Button1Click
// closes the dialog after ZipFiles has returned. Without a run there is nothing to wait for, so it
// closes at once.
void TFErr::BInterrompiClick()
{
    if (m_job)
        *m_job->params.abort = true;
    if (!m_zipping)
        QDialog::reject();
}

void TFErr::reject()
{
    // Closing while the archive is built stops it; the run then closes us.
    if (m_zipping) {
        // Escape and the window's close button also arrive here through QDialog. Returning with
        // the dialog still visible makes Qt ignore the close.
        BInterrompiClick();
        return;
    }
    QDialog::reject();
}

void TFErr::BloadClick()
{
    const auto file = chooseOpenText();
    if (!file)
        return;
    try {
        const std::string bytes = readAll(*file);
        m_memo2->setPlainText(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    } catch (const std::exception& e) {
        if (m_job)
            m_job->messages->ShowError(e.what());
    }
}

// The memo is written without the job's start line, which Button1Click adds itself. A text saved
// here and loaded again with BloadClick therefore does not get that line twice.
void TFErr::BSaveClick()
{
    const auto file = chooseSaveText();
    if (!file)
        return;
    try {
        writeAll(*file, SetupTextBytes(m_memo2->toPlainText()));
    } catch (const std::exception& e) {
        if (m_job)
            m_job->messages->ShowError(e.what());
    }
}

int TFErr::PackageZipProgress(const ZipCallbackRecord& record)
{
    QCoreApplication::processEvents();
    if (record.action == ZipAction::Total)
        m_total = record.size;
    else if (record.action == ZipAction::Step) {
        // Steps have a fixed size, so the sum can pass the total on the last one; the test below
        // then keeps the previous text instead of showing more than 100%. It also keeps a zero
        // total out of the division. With a total of 1000 and 250 done the label shows "25% ".
        m_done += kZipStepBytes;
        if (m_total >= m_done) {
            m_memo1->setText(QString::number(m_done * 100 / m_total) + QStringLiteral("% "));
            m_memo1->repaint();
        }
    }
    return m_job && *m_job->params.abort ? -1 : 0;
}

} // namespace kq::writer
