#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::platform {

// A file handed to the share sheet.
struct SharedFile {
    std::string name;     // "Image.png"
    std::string mimeType; // "image/png"
    std::string bytes;
};

// The phone's share sheet: the player picks where the files go. Failures (a missing permission,
// no app to share with) throw ShareError.
class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    virtual void Share(std::vector<SharedFile> files, std::string text) = 0;
};

class ShareError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A share sheet without a phone: it keeps every request, so tests and tools see what was shared.
class SandboxShareSheet final : public IShareSheet {
public:
    struct Request {
        std::vector<SharedFile> files;
        std::string text;
    };

    void Share(std::vector<SharedFile> files, std::string text) override;
    const std::vector<Request>& Requests() const { return _requests; }
    // The next request fails with this reason and is not kept.
    void FailNext(std::string reason) { _failure = std::move(reason); }

private:
    std::vector<Request> _requests;
    std::string _failure;
};

} // namespace mirelon::platform
