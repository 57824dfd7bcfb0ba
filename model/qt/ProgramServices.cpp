#include "model/qt/ProgramServices.h"

#include "model/qt/uMsgDirQtBoxes.h"
#include "model/uMsgDirBoxes.h"
#include "model/uMsgDirFiles.h"
#include "platform/Edition.h"
#include "platform/Registry.h"

namespace kq {

void InitProgramServices(const char* programName, bool readerEdition)
{
    setReaderEdition(readerEdition);
    QuestionCaption = programName;
    InstallQtMessageBoxes();
    setRegistryProblemReporter([](const std::string& text) { ShowWarning(text); });
    RemoveStaleTempFolders();
}

} // namespace kq
