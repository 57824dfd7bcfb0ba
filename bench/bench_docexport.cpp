// "Esporta pagine..." to one DOC per page: the example's pages, written as
// RTF by the export dialog, converted by the program's DOC step beside one
// plain office call converting the same files. Both profiles are warmed by an
// untimed run first. Skipped when no office is installed.
#include "bench/ExportConverters.h"
#include "bench/BenchApplication.h"
#include "bench/BesidePeer.h"
#include "convert/TXBKtoHtml.h"
#include "convert/TXBKtoTxt.h"
#include "convert/TXBKtortf.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/exchange/TFexp.h"
#include "writer/dialogs/exchange/WordConversion.h"

#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

// The data folder lies beside the binary folder: /x/build gives /x/data/es_xbk/esempio.xbk.
// KQ_BIN_DIR must not end in a slash, since parent_path() would then take off only the slash.
fs::path exampleBook() { return fs::path(KQ_BIN_DIR).parent_path() / "data" / "es_xbk" / "esempio.xbk"; }

// Converts all the sources in one office process and waits for it. True only if it ends within
// 600,000 ms, ten minutes, with exit code 0; an office that cannot start also gives false.
bool officeAlone(const QString& office, const fs::path& profile, const fs::path& out,
                 const std::vector<fs::path>& sources)
{
    // The profile is given as a file URL, as the office expects. A profile of its own keeps the
    // run apart from the user's settings and from an office already open.
    QStringList arguments {"-env:UserInstallation=" + QUrl::fromLocalFile(qpath(profile)).toString(), "--headless",
                           "--convert-to", "doc:MS Word 97", "--outdir", qpath(out)};
    for (const fs::path& source : sources)
        arguments << qpath(source);
    QProcess process;
    process.start(office, arguments);
    return process.waitForFinished(600000) && process.exitCode() == 0;
}

// The dialog first writes the RTF files, untimed; both sides then convert that same list, so the
// ratio compares only the conversions.
void DocExportPerPage(benchmark::State& state)
{
    kq::bench::ensureApplication();
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) {
        state.SkipWithError("soffice non trovato");
        return;
    }
    kq::test::TempConfig config;
    auto services = std::make_shared<kq::DocumentServices>();
    auto boxes = std::make_shared<kq::MessageBoxRecorder>();
    services->messages = boxes;
    kq::TXBKset set(services);
    set.SetXBKFileName(exampleBook());
    kq::test::ScriptedDialogServices dialogs;
    // Joining an empty name gives the folder path a closing separator.
    kq::bench::ExportConverters exchange(dialogs, set, exampleBook(), config.folder() / "temp" / "");
    kq::TFexp form(dialogs, exchange.context);
    // The row is found by the format's stored value, so the order of the list does not matter. The
    // click handler is called after the index is set, so that it works on the new format.
    form.CBformato->setCurrentIndex(form.CBformato->findData(int(kq::kExpRtfPerPage)));
    form.CBformatoClick();
    form.BscegliTutteClick();
    const fs::path pages = config.folder() / "rtf";
    fs::create_directories(pages);
    exchange.rtf.SetExportPath(pages.string());
    // The result holds bare file names: the sources below join them to the pages folder, while
    // ConvertRtfToDoc takes folder and names apart.
    const std::vector<std::string> names = form.ExportRtfPerPage(form.RowsTaken());
    // Without pages soffice would wait for input without end.
    if (names.empty()) {
        state.SkipWithError("nessuna pagina esportata");
        return;
    }
    std::vector<fs::path> sources;
    for (const std::string& name : names)
        sources.push_back(pages / name);

    const fs::path temp = config.folder() / "tmp";
    const fs::path ours = config.folder() / "ours";
    const fs::path peer = config.folder() / "peer";
    // The peer has its own output folder and profile, so neither side finds the other's files in
    // its way.
    const fs::path peerProfile = config.folder() / "peerprofile";
    fs::create_directories(temp);
    // Success is judged by count: one result is expected for each name. A shortfall marks the
    // whole benchmark as failed rather than timing partial work.
    auto convertOurs = [&] {
        if (kq::ConvertRtfToDoc(pages, ours, names, dialogs.boxes, temp, {}).size() != names.size())
            state.SkipWithError("DOC non scritti");
    };
    auto convertPeer = [&] {
        if (!officeAlone(office, peerProfile, peer, sources))
            state.SkipWithError("soffice non riuscito");
    };
    // These first calls let each side create its profile, a cost that would otherwise fall into
    // the first of only three iterations.
    convertOurs();
    convertPeer();
    kq::bench::RunBesidePeer(state, convertOurs, convertPeer);
    // Dividing ours_ms or peer_ms by this gives the cost of a page.
    state.counters["pages"] = double(names.size());
}
// Manual time is required here, because RunBesidePeer reports our part alone through
// SetIterationTime; the wall time would include the peer's conversion.
BENCHMARK(DocExportPerPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
