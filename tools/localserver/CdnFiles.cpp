/*
 * Reads asset files from the cdn folder under the fixtures directory and picks a content type by
 * file ending. A requested path is checked as text before it is joined to the directory, and each
 * failure gives an empty result.
 */
#include "localserver/CdnFiles.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace mirelon::localserver {
namespace {

bool PlainPath(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    std::size_t start = 0;
    // Includes the end position, so "a/" yields a final empty segment and is refused.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        for (const char c : segment) {
            // The cast matters because isalnum is undefined for negative char values.
            if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '_' && c != '.') {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

} // namespace

std::optional<std::string> ReadCdnFile(const std::string& fixturesDir, std::string_view path) {
    if (fixturesDir.empty() || !PlainPath(path)) {
        return std::nullopt;
    }
    const std::filesystem::path file = std::filesystem::path(fixturesDir) / "cdn" / std::string(path);
    std::error_code error;
    // With an error code, a failing lookup returns false instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string CdnContentType(std::string_view path) {
    if (path.ends_with(".png")) {
        return "image/png";
    }
    if (path.ends_with(".jpg") || path.ends_with(".jpeg")) {
        return "image/jpeg";
    }
    return "application/octet-stream";
}

} // namespace mirelon::localserver
