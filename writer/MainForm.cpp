#include "writer/MainForm.h"

#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "platform/qt/DataFolders.h"

namespace kq::writer {

namespace {
constexpr const char* kUntitled = "Senza titolo";
}

TMainForm::TMainForm(std::shared_ptr<const DocumentServices> services, QWidget* parent)
    : QMainWindow(parent)
    , m_document(std::make_unique<TXBKset>(services ? std::move(services) : MakeProgramServices(kProgramName)))
{
    m_document->New();
    UpdateCaption(kUntitled);
    resize(800, 600);
}

TMainForm::~TMainForm() = default;

bool TMainForm::OpenFile(const std::filesystem::path& file)
{
    const bool loaded = m_document->LoadFromFile(file);
    UpdateCaption(loaded ? file : std::filesystem::path(kUntitled));
    return loaded;
}

void TMainForm::UpdateCaption(const std::filesystem::path& name)
{
    m_currentFile = name;
    QString caption = QString::fromStdString(name.filename().string());
    if (name != kUntitled && IsInDataFolder(name, "quorin", "es_xbk"))
        caption += QStringLiteral(" [esempio]");
    setWindowTitle(caption + QStringLiteral(" - ") + QString::fromLatin1(kProgramName));
}

} // namespace kq::writer
