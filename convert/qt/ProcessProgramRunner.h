#pragma once
// The program runner of the help compiler on QProcess: the program is looked
// up on the PATH and started with its arguments as a list, no shell.

#include "convert/HtmlHelpCompiler.h"

namespace kq {

class ProcessProgramRunner : public ProgramRunner {
public:
    // timeoutMs: how long a run may take before it is stopped and counts as failed.
    explicit ProcessProgramRunner(int timeoutMs = 120000) : m_timeoutMs(timeoutMs) {}
    std::optional<ProgramOutput> Run(const std::string& program, const std::vector<std::string>& arguments,
                                     const std::string& workingFolder) override;

private:
    int m_timeoutMs;
};

} // namespace kq
