#include "localserver/JsonText.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;
using LibraryWriter = nlohmann::detail::serializer<json>;

// Bytes a text may hold to be written as it stands: printable ASCII other than '"' and '\'.
constexpr std::array<bool, 256> PlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x80; ++byte) {
        plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    }
    return plain;
}();

bool Plain(const std::string& text) {
    for (const char c : text) {
        if (!PlainBytes[static_cast<unsigned char>(c)]) {
            return false;
        }
    }
    return true;
}

// Arrays of at least this many elements are written in runs of this many, on several threads:
// a park answer's object lists are thousands of records, each a walk over scattered map nodes.
constexpr std::size_t RunLength = 256;
constexpr unsigned MaxThreads = 4;

// A run of array elements whose text goes in at `at` of the text around it.
struct Run {
    std::size_t at = 0;
    const json::array_t* array = nullptr;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
};

// The park answers are megabytes of objects of short ASCII texts and integers: writing those
// straight into the text is several times faster than the library's character-by-character writer.
class Writer {
public:
    // With `runs`, long arrays are left as runs to be written later; without, written in place.
    Writer(std::string& out, std::vector<Run>* runs) : _out(out), _runs(runs) {}

    void Value(const json& value) {
        switch (value.type()) {
        case json::value_t::object: {
            const auto& object = value.get_ref<const json::object_t&>();
            if (object.empty()) {
                _out.append("{}", 2);
                return;
            }
            char separator = '{';
            for (const auto& [key, member] : object) {
                _out.push_back(separator);
                separator = ',';
                Key(key);
                _out.push_back(':');
                Value(member);
            }
            _out.push_back('}');
            return;
        }
        case json::value_t::array: {
            const auto& array = value.get_ref<const json::array_t&>();
            if (array.empty()) {
                _out.append("[]", 2);
                return;
            }
            _out.push_back('[');
            if (_runs != nullptr && array.size() >= 2 * RunLength) {
                for (std::size_t begin = 0; begin < array.size(); begin += RunLength) {
                    if (begin != 0) {
                        _out.push_back(',');
                    }
                    _runs->push_back(
                        Run{_out.size(), &array, begin, std::min(begin + RunLength, array.size()), {}});
                }
            } else {
                Elements(array, 0, array.size());
            }
            _out.push_back(']');
            return;
        }
        case json::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            if (Plain(text)) {
                Quoted(text);
            } else {
                Library().dump(value, false, false, 0);
            }
            return;
        }
        case json::value_t::boolean:
            if (value.get<bool>()) {
                _out.append("true", 4);
            } else {
                _out.append("false", 5);
            }
            return;
        case json::value_t::null:
            _out.append("null", 4);
            return;
        case json::value_t::number_integer:
            Integer(value.get<std::int64_t>());
            return;
        case json::value_t::number_unsigned:
            Integer(value.get<std::uint64_t>());
            return;
        default: // floats, binary values
            Library().dump(value, false, false, 0);
            return;
        }
    }

    // Elements [begin, end) separated by commas, without the brackets.
    void Elements(const json::array_t& array, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i != begin) {
                _out.push_back(',');
            }
            Value(array[i]);
        }
    }

private:
    void Quoted(const std::string& text) {
        _out.push_back('"');
        _out.append(text);
        _out.push_back('"');
    }

    void Key(const std::string& key) {
        if (Plain(key)) {
            Quoted(key);
        } else {
            Library().dump(json(key), false, false, 0);
        }
    }

    template <class Number> void Integer(Number number) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        _out.append(digits, static_cast<std::size_t>(end - digits));
    }

    // Writes into the same text, made on first need (it allocates).
    LibraryWriter& Library() {
        if (!_library) {
            _library.emplace(nlohmann::detail::output_adapter<char>(_out), ' ',
                             json::error_handler_t::replace);
        }
        return *_library;
    }

    std::string& _out;
    std::vector<Run>* _runs;
    std::optional<LibraryWriter> _library;
};

// Writes every run, on up to MaxThreads threads (this one among them) taking runs in turn.
void WriteRuns(std::vector<Run>& runs) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < runs.size(); i = next++) {
            Run& run = runs[i];
            Writer(run.text, nullptr).Elements(*run.array, run.begin, run.end);
        }
    };
    const unsigned threads = std::min<unsigned>(
        {MaxThreads, std::max(1u, std::thread::hardware_concurrency()), static_cast<unsigned>(runs.size())});
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads; ++i) {
        helpers.emplace_back(work);
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

} // namespace

void AppendJson(std::string& out, const json& value) {
    std::vector<Run> runs;
    const std::size_t start = out.size();
    Writer(out, &runs).Value(value);
    if (runs.empty()) {
        return;
    }
    WriteRuns(runs);
    std::size_t total = out.size();
    for (const Run& run : runs) {
        total += run.text.size();
    }
    std::string joined;
    joined.reserve(total);
    joined.append(out, 0, start);
    std::size_t from = start;
    for (const Run& run : runs) {
        joined.append(out, from, run.at - from);
        joined.append(run.text);
        from = run.at;
    }
    joined.append(out, from, std::string::npos);
    out.swap(joined);
}

std::string DumpJson(const json& value) {
    std::string text;
    AppendJson(text, value);
    return text;
}

} // namespace mirelon::localserver
