#pragma once
// Screen and print views of objects are made by the editor and the printer,
// which register one factory per kind at start-up. The model only keeps the
// pointers it is handed; it never includes a widget header.

#include <cstdint>
#include <functional>
#include <string>

class QObject;

namespace kq {

class TXBKoggetto;

// Makes the view of an object (or nullptr when its state gets none). The
// factory does everything the view needs: registering it, binding it to the
// object, copying the owner's settings.
using ViewFactory = std::function<QObject*(TXBKoggetto& object, QObject* owner)>;

void RegisterControlFactory(std::uint8_t kind, ViewFactory factory);
void RegisterPrintControlFactory(std::uint8_t kind, ViewFactory factory);
// Frees a view the object made earlier, before a new one is made.
void RegisterViewDisposer(std::function<void(QObject*)> disposer);
// Forgets every registration (tests, shutdown).
void ResetViewFactories();

const ViewFactory* ControlFactoryFor(std::uint8_t kind);
const ViewFactory* PrintControlFactoryFor(std::uint8_t kind);
void DisposeView(QObject* view);

// Programming errors the model reports to the user ("Non si deve usare
// questo!", ...). The message boxes install the handler; without one the
// text is dropped.
void SetProgramErrorHandler(std::function<void(const std::string&)> handler);
void ReportProgramError(const std::string& text);

} // namespace kq
