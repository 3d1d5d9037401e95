#include "platform/storage/AtomicFile.h"

#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"
#include "platform/storage/StorageError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace mirelon::platform {
namespace {

constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempHexDigits = 16;

std::string SystemReason(int error) {
    return std::strerror(error);
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw StorageError(error == ENOENT ? StorageError::Kind::NotFound : StorageError::Kind::Io,
                       what + " '" + path.string() + "': " + SystemReason(error));
}

// Owns a file descriptor; closes it on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (_fd >= 0)
            ::close(_fd);
    }
    int Get() const { return _fd; }
    // Closing can report a deferred write error, so the writer checks it.
    int Close() {
        const int rc = ::close(_fd);
        _fd = -1;
        return rc;
    }

private:
    int _fd;
};

void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& temp) {
    const char* p = bytes.data();
    std::size_t remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = ::write(fd, p, remaining);
        if (written < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            Fail("cannot write", temp, error);
        }
        p += written;
        remaining -= static_cast<std::size_t>(written);
    }
}

void SyncFolder(const std::filesystem::path& folder) {
    const Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) {
        // Best effort: some file systems refuse fsync on folders; the rename itself has happened.
        (void)::fsync(dir.Get());
    }
}

} // namespace

void AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes) {
    Write(target, bytes, &AtomicFile::RenameOver);
}

void AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes,
                       const ReplaceStep& replace) {
    const std::filesystem::path folder = target.parent_path();
    const std::filesystem::path temp = folder / ("." + target.filename().string() + std::string(kTempMarker) +
                                                 codec::HexLower(crypto::RandomBytes(kTempHexDigits / 2)));

    Descriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.Get() < 0) {
        const int error = errno;
        Fail("cannot create temporary file", temp, error);
    }
    try {
        WriteAll(file.Get(), bytes, temp);
        if (::fsync(file.Get()) != 0) {
            const int error = errno;
            Fail("cannot flush", temp, error);
        }
        if (file.Close() != 0) {
            const int error = errno;
            Fail("cannot close", temp, error);
        }
        replace(temp, target);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw;
    }
}

void AtomicFile::RenameOver(const std::filesystem::path& temp, const std::filesystem::path& target) {
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        Fail("cannot replace", target, error);
    }
    SyncFolder(target.parent_path());
}

bool AtomicFile::IsTempName(std::string_view fileName) {
    if (fileName.size() < 1 + kTempMarker.size() + kTempHexDigits || fileName.front() != '.') {
        return false;
    }
    const std::string_view tail = fileName.substr(fileName.size() - kTempHexDigits);
    const std::string_view marker =
        fileName.substr(fileName.size() - kTempHexDigits - kTempMarker.size(), kTempMarker.size());
    if (marker != kTempMarker)
        return false;
    for (const char c : tail) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool AtomicFile::IsTempNameFor(std::string_view fileName, std::string_view targetName) {
    return IsTempName(fileName) &&
           fileName.size() == 1 + targetName.size() + kTempMarker.size() + kTempHexDigits &&
           fileName.substr(1, targetName.size()) == targetName;
}

} // namespace mirelon::platform
