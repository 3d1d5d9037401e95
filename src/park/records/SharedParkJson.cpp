/*
 * Reads parks into shared records and attaches to each one the report of what was lost while
 * reading it. The public overloads only choose the node kind and pass on to ReadOne or ReadList,
 * and ReadList calls ReadOne for each element. ReadOne installs a RefusalScope, so the lines that
 * the object lists refuse on this thread land in the park being read. Warnings from the read
 * context are collected beside them as the park's defaulted fields.
 */
#include "park/records/SharedParkJson.h"

#include "kernel/services/Logger.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

#include <iterator>
#include <nlohmann/json.hpp>

namespace mirelon::park {
namespace {

// Each park is read as a document of its own (as a reply's result is), so its errors name the
// path inside the park.
// The objects refused while one park is read go with that park.
class RefusalScope {
public:
    // Both sinks point into this object's own vectors, which is why it cannot be copied. Scopes
    // must end in the reverse order of their creation, since each one puts back the pointers it
    // found.
    RefusalScope() : _previous(refusals::Collect(&_lines)), _previousLists(refusals::CollectLists(&_lists)) {}
    // Also runs when the read throws, so the thread is not left with pointers to dead vectors; the
    // members are destroyed only after this body.
    ~RefusalScope() {
        refusals::Collect(_previous);
        refusals::CollectLists(_previousLists);
    }
    RefusalScope(const RefusalScope&) = delete;
    RefusalScope& operator=(const RefusalScope&) = delete;
    std::vector<std::string> Take() { return std::move(_lines); }
    std::vector<std::string> TakeLists() { return std::move(_lists); }

private:
    std::vector<std::string> _lines;
    std::vector<std::string> _lists;
    std::vector<std::string>* _previous;
    std::vector<std::string>* _previousLists;
};

template <class Node> void ReadOne(const Node& j, std::shared_ptr<VOPark>& out) {
    std::unique_ptr<VOPark> record;
    std::vector<std::string> defaulted;
    // The callback holds a reference to the local list above, so the context must not be used
    // after this function returns.
    platform::json::ReadContext context({.warn = [&defaulted](const std::string& text) {
        std::string line = "[Park] park " + text;
        kernel::Logger::Log(line, kernel::LogLevel::Warning);
        defaulted.push_back(std::move(line));
    }});
    // Must be in place before ReadValue, as refusals raised earlier would miss this park, and must
    // live until both lists have been taken.
    RefusalScope refused;
    platform::json::detail::ReadValue(j, record, context);
    // Null gives no record to carry the lines; they have been logged all the same.
    if (record != nullptr) {
        record->RefusedWhenRead = refused.Take();
        record->ListsRefusedWhenRead = refused.TakeLists();
        record->DefaultedWhenRead = std::move(defaulted);
    }
    // Assigned last, so a read that throws leaves the caller's pointer as it was. The shared
    // pointer takes over the record itself without copying it.
    out = std::move(record);
}

// Parks are appended and the target is not cleared first. Null elements are skipped, so [park,
// null, park] adds two records. A park that fails to read ends the list with its exception, and
// the parks before it stay in the target.
template <class Node> void ReadList(const Node& j, std::vector<std::shared_ptr<VOPark>>& out) {
    if (j.Kind() != platform::json::JsonKind::Array) {
        std::vector<std::unique_ptr<VOPark>> records;
        platform::json::ReadContext context;
        platform::json::detail::ReadValue(j, records, context); // null gives none, the rest fails
        return;
    }
    j.ForEachElement([&](const Node& element) {
        std::shared_ptr<VOPark> park;
        ReadOne(element, park);
        if (park != nullptr) {
            out.push_back(std::move(park));
        }
    });
}

} // namespace

void SharedParkJson::ReadNode(const platform::json::DomNode& j, std::shared_ptr<VOPark>& out) const {
    ReadOne(j, out);
}
void SharedParkJson::ReadNode(const platform::json::FastNode& j, std::shared_ptr<VOPark>& out) const {
    ReadOne(j, out);
}
void SharedParkJson::ReadNode(const platform::json::TextNode& j, std::shared_ptr<VOPark>& out) const {
    ReadOne(j, out);
}
void SharedParkJson::ReadNode(const platform::json::DomNode& j,
                              std::vector<std::shared_ptr<VOPark>>& out) const {
    ReadList(j, out);
}
void SharedParkJson::ReadNode(const platform::json::FastNode& j,
                              std::vector<std::shared_ptr<VOPark>>& out) const {
    ReadList(j, out);
}
void SharedParkJson::ReadNode(const platform::json::TextNode& j,
                              std::vector<std::shared_ptr<VOPark>>& out) const {
    ReadList(j, out);
}
void SharedParkJson::Read(const nlohmann::json& j, std::shared_ptr<VOPark>& out) const {
    ReadOne(platform::json::DomNode(j), out);
}
void SharedParkJson::Read(const nlohmann::json& j, std::vector<std::shared_ptr<VOPark>>& out) const {
    ReadList(platform::json::DomNode(j), out);
}

void SharedParkJson::Write(nlohmann::json& j, const std::shared_ptr<VOPark>& in) const {
    j = in != nullptr ? platform::json::ToJson(*in) : nlohmann::json(nullptr);
}
// An empty pointer is written as a null element, which keeps the positions of the others; ReadList
// would skip that element on the way back.
void SharedParkJson::Write(nlohmann::json& j, const std::vector<std::shared_ptr<VOPark>>& in) const {
    j = nlohmann::json::array();
    for (const std::shared_ptr<VOPark>& park : in) {
        Write(j.emplace_back(), park);
    }
}

} // namespace mirelon::park
