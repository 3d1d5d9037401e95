#pragma once

#include <stdexcept>
#include <string>

namespace mirelon::platform {

// Every failed data-folder or file operation throws this; the message names the operation, the
// path and the system's reason.
class StorageError : public std::runtime_error {
public:
    enum class Kind {
        InvalidPath, // the path is absolute, escapes the root or holds a forbidden character
        NotFound,    // the file or folder is missing
        Io,          // the system refused the operation
    };

    StorageError(Kind kind, const std::string& message) : std::runtime_error(message), _kind(kind) {}

    Kind GetKind() const { return _kind; }

private:
    Kind _kind;
};

} // namespace mirelon::platform
