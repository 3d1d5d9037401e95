#include "platform/storage/DataFolder.h"

#include "platform/storage/AtomicFile.h"
#include "platform/storage/StorageError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace mirelon::platform {
namespace {

namespace fs = std::filesystem;

std::string Quoted(std::string_view relative) {
    return "'" + std::string(relative) + "'";
}

[[noreturn]] void Fail(const std::string& what, std::string_view relative, const std::error_code& error) {
    const bool missing = error == std::errc::no_such_file_or_directory;
    throw StorageError(missing ? StorageError::Kind::NotFound : StorageError::Kind::Io,
                       "data folder: " + what + " " + Quoted(relative) + ": " + error.message());
}

std::error_code LastError() {
    return {errno, std::generic_category()};
}

} // namespace

DataFolder::DataFolder(fs::path root) : _root(std::move(root)) {
    if (_root.empty()) {
        throw StorageError(StorageError::Kind::InvalidPath, "data folder: empty root path");
    }
    std::error_code error;
    _root = fs::absolute(_root, error).lexically_normal();
    if (!error)
        fs::create_directories(_root, error);
    if (error) {
        throw StorageError(StorageError::Kind::Io,
                           "data folder: cannot create root '" + _root.string() + "': " + error.message());
    }
}

fs::path DataFolder::Resolve(std::string_view relative) const {
    auto refuse = [&](const char* reason) {
        throw StorageError(StorageError::Kind::InvalidPath,
                           "data folder: refused path " + Quoted(relative) + ": " + reason);
    };
    if (relative.find('\0') != std::string_view::npos)
        refuse("NUL byte");
    if (relative.find('\\') != std::string_view::npos)
        refuse("backslash");
    if (!relative.empty() && relative.front() == '/')
        refuse("absolute path");
    fs::path result = _root;
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        const std::string_view segment = relative.substr(start, end - start);
        if (segment == "..")
            refuse("'..' leaves the data folder");
        if (!segment.empty() && segment != ".")
            result /= fs::path(std::string(segment));
        start = end + 1;
    }
    return result;
}

bool DataFolder::FileExists(std::string_view relative) const {
    std::error_code error;
    return fs::is_regular_file(Resolve(relative), error);
}

bool DataFolder::DirectoryExists(std::string_view relative) const {
    std::error_code error;
    return fs::is_directory(Resolve(relative), error);
}

void DataFolder::CreateDirectory(std::string_view relative) const {
    const fs::path path = Resolve(relative);
    std::error_code error;
    fs::create_directories(path, error);
    if (error)
        Fail("cannot create folder", relative, error);
    if (!fs::is_directory(path, error)) {
        Fail("cannot create folder", relative, std::make_error_code(std::errc::not_a_directory));
    }
}

std::vector<std::string> DataFolder::ListFiles(std::string_view folder) const {
    std::error_code error;
    fs::directory_iterator it(Resolve(folder), error);
    if (error)
        Fail("cannot list", folder, error);
    std::vector<std::string> names;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(typeError) && !AtomicFile::IsTempName(name)) {
            names.push_back(name);
        }
    }
    if (error)
        Fail("cannot list", folder, error);
    std::sort(names.begin(), names.end());
    return names;
}

std::string DataFolder::ReadFile(std::string_view relative) const {
    const fs::path path = Resolve(relative);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        Fail("cannot read", relative, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    if (error)
        Fail("cannot read", relative, error);
    if (status.type() == fs::file_type::directory) {
        Fail("cannot read", relative, std::make_error_code(std::errc::is_a_directory));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail("cannot read", relative, LastError());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        Fail("cannot read", relative, std::make_error_code(std::errc::io_error));
    return bytes;
}

void DataFolder::WriteFile(std::string_view relative, std::string_view bytes) const {
    const fs::path path = Resolve(relative);
    if (path == _root) {
        Fail("cannot write", relative, std::make_error_code(std::errc::is_a_directory));
    }
    AtomicFile::Write(path, bytes);
}

void DataFolder::CopyFile(std::string_view from, std::string_view to) const {
    (void)Resolve(to); // refuse a bad destination before reading the source
    WriteFile(to, ReadFile(from));
}

void DataFolder::MoveFile(std::string_view from, std::string_view to) const {
    const fs::path source = Resolve(from);
    const fs::path target = Resolve(to);
    std::error_code error;
    if (!fs::is_regular_file(source, error)) {
        Fail("cannot move", from, error ? error : std::make_error_code(std::errc::no_such_file_or_directory));
    }
    if (std::rename(source.c_str(), target.c_str()) != 0) {
        Fail("cannot move " + Quoted(from) + " to", to, LastError());
    }
}

bool DataFolder::DeleteFile(std::string_view relative) const {
    const fs::path path = Resolve(relative);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
        return false;
    if (error)
        Fail("cannot delete", relative, error);
    if (status.type() == fs::file_type::directory) {
        Fail("cannot delete", relative, std::make_error_code(std::errc::is_a_directory));
    }
    if (!fs::remove(path, error)) {
        if (error)
            Fail("cannot delete", relative, error);
        return false;
    }
    return true;
}

} // namespace mirelon::platform
