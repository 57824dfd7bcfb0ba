#pragma once
// The model's typed errors, and how errors travel through the system.
//
// The core (model, the editor's markup and styles, the converters) reports
// a failure by throwing one of the typed errors below, whose what() is the
// Italian message the user reads, or by returning a result that says what
// went wrong (false and an error list, an empty optional). Code that talks
// to the user (a command, a program's window, a dialog) catches once per
// user action and shows the box through the message boxes handed to the
// document with its services (TXBKset::Messages(), DocumentServices); the
// boxes a document itself must show while it works go the same way, never
// through a process-wide one. No function throws or collects depending on
// whether an argument is null, nothing is thrown only to be caught a few
// lines further on, and no catch (...) turns a fault into an empty result.

#include <stdexcept>
#include <string>

namespace kq {

// A content that cannot be read: outside the file, negative fields, or a
// failing read. what() is "Errore nell'apertura file: " and the file.
class ContentReadError : public std::runtime_error {
public:
    explicit ContentReadError(const std::string& fileName);
    // The file the content was to be read from.
    const std::string& fileName() const { return m_fileName; }

private:
    std::string m_fileName;
};

// The temporary folder or one of its files cannot be made, or a name is not
// fit to be a file name there. what() is the message for the user.
class TempFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An object stream that ends early or holds an impossible size or kind.
class ObjectStreamError : public std::runtime_error {
public:
    explicit ObjectStreamError(const std::string& detail);
};

// A content too short to hold a window record.
class WindowDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kq
