// The writer's editor prints through the main window's page setup and
// printer dialog, and opens its links through the program's launcher.
#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/qt/ProgramServices.h"
#include "platform/Registry.h"
#include "platform/qt/RecordingLauncher.h"
#include "printing/FrameSetPagePrinter.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/StartWriter.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using kq::writer::StartWriter;
using kq::writer::TMainForm;

// Answers the printer dialog as told and records that it was asked.
class PrinterDialogDouble : public kq::PrinterDialog {
public:
    explicit PrinterDialogDouble(std::vector<std::string>& log) : m_log(log) {}
    bool Execute(QPrinter&) override
    {
        m_log.push_back("dialog");
        return true;
    }

private:
    std::vector<std::string>& m_log;
};

// Pages of a PDF Qt wrote; -1 when there is none.
int pdfPages(const fs::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("%PDF"))
        return -1;
    return int(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
}

class WriterPrintLinks : public testing::Test {
protected:
    WriterPrintLinks()
    {
        auto services = kq::MakeProgramServices(kq::writer::kProgramName);
        services->messages = boxes;
        env.services = services;
        env.launcher = launcher;
    }
    ~WriterPrintLinks() override
    {
        if (run && run->mainForm())
            run->mainForm()->close();
        if (run)
            run->Finish();
    }

    TMainForm* start()
    {
        run = StartWriter({}, env);
        TMainForm* form = run ? run->mainForm() : nullptr;
        if (!form || !QTest::qWaitForWindowExposed(form))
            return nullptr;
        return form;
    }

    kq::TXBKbox* shownBox(TMainForm& form)
    {
        kq::TXBKpage* view = form.Editor().MainPageView();
        return view ? view->Box() : nullptr;
    }

    kq::test::TempConfig config;
    kq::test::StoredUserName userName;
    kq::test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    std::shared_ptr<kq::MessageBoxRecorder> boxes = std::make_shared<kq::MessageBoxRecorder>();
    std::shared_ptr<kq::RecordingLauncher> launcher = std::make_shared<kq::RecordingLauncher>();
    kq::writer::WriterEnvironment env;
    std::unique_ptr<kq::writer::WriterRun> run;
};

TEST_F(WriterPrintLinks, AnOnclickPrintPrintsTheShownPageBeforeTheLinkIsFollowed)
{
    TMainForm* form = start();
    ASSERT_NE(form, nullptr);
    std::vector<std::string> log;
    form->SetPrinterDialog(std::make_unique<PrinterDialogDouble>(log));
    const fs::path pdf = config.folder() / "pagina.pdf";
    QPrinter& printer = form->PageSetupDialog1().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));

    kq::TXBKset& doc = form->mainXBKset();
    kq::TXBKtesto* shown = kq::views::addPage(doc, kq::views::pageMarkup("alfa beta gamma"));
    kq::TXBKtesto* target = kq::views::addPage(doc, kq::views::pageMarkup("seconda pagina"));
    ASSERT_TRUE(target->SetHtmlAttr("onclick", "PRINT(1)"));
    form->Editor().SetMainPageNumber(shown->Index());
    kq::TXBKbox* box = shownBox(*form);
    ASSERT_NE(box, nullptr);
    QObject::connect(&form->Editor(), &kq::TXBKCustomFrameSet::OnDoLink, form,
                     [&](QObject*, kq::TXBKoggetto*) { log.push_back("link"); });

    form->Editor().PostLink(box, target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() >= 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"dialog", "link"}));
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_TRUE(boxes->calls().empty());
    // The printer profile is kept where the window's page setup keeps it.
    EXPECT_TRUE(
        kq::RegKey::open(kq::RegRoot::CurrentUser, "Software\\KQ\\printerProfiles\\PrnSettings_PrinterSettings1"));
}

TEST_F(WriterPrintLinks, AWebLinkOpensThroughTheProgramsLauncher)
{
    TMainForm* form = start();
    ASSERT_NE(form, nullptr);
    kq::TXBKset& doc = form->mainXBKset();
    const kq::TXBKoggetto* link = kq::TXBKoggetto::Register(doc.NewInternetLink("http://esempio.it/"), -1);
    const std::string tag = kq::test::refTag(kq::MakeRef(link->Kind(), link->Index()));
    kq::TXBKtesto* page = kq::views::addPage(doc, "<Z S0 >ab" + tag + "cd<%>ef");
    form->SetEditButtonDown(true);
    form->EditButtonClick();
    ASSERT_TRUE(form->editModeOn());
    form->Editor().SetMainPageNumber(page->Index());
    kq::TXBKbox* box = shownBox(*form);
    ASSERT_NE(box, nullptr);
    kq::TXBKPos caret;
    caret.character = 3;
    box->SetSelection(caret, caret);
    QTest::keyClick(box, Qt::Key_F2);
    EXPECT_EQ(launcher->opened, std::vector<QString>{QStringLiteral("http://esempio.it/")});
    EXPECT_TRUE(boxes->calls().empty());
}

} // namespace
