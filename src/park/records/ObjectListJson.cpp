/*
 * Reads a park's object lists and its terrain map from JSON so that a bad entry is dropped while
 * its siblings stay, and writes them back. ReadNode does the reading for each kind of node, and
 * Read wraps a parsed document in a DomNode to take the same path. What the object lists drop goes
 * through Refuse or RefuseList, which log it and append it to the vectors that the current thread
 * has installed with Collect and CollectLists. The terrain map only logs what it drops, so that
 * loss reaches no sink.
 */
#include "park/records/ObjectListJson.h"

#include "kernel/services/Logger.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/records/BreedingRecords.h"
#include "park/records/Bytes.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkObject.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

#include <nlohmann/json.hpp>

namespace mirelon::park {
namespace refusals {
namespace {
// Borrowed pointers, one pair per thread, so parks read on different threads do not mix their
// lines. Whoever installs a vector owns it and must put the previous pointer back before the
// vector dies.
thread_local std::vector<std::string>* CurrentSink = nullptr;
thread_local std::vector<std::string>* CurrentLists = nullptr;
} // namespace

// Handing the returned pointer back in a later call is what lets a nested collector restore the
// outer one.
std::vector<std::string>* Collect(std::vector<std::string>* sink) {
    return std::exchange(CurrentSink, sink);
}

void Refuse(const std::string& line) {
    kernel::Logger::Log(line, kernel::LogLevel::Warning);
    if (CurrentSink != nullptr) {
        CurrentSink->push_back(line);
    }
}

std::vector<std::string>* CollectLists(std::vector<std::string>* sink) {
    return std::exchange(CurrentLists, sink);
}

void RefuseList(std::string_view list) {
    Refuse("[Park] " + std::string(list) + " is no list: all of it refused");
    if (CurrentLists != nullptr) {
        CurrentLists->emplace_back(list);
    }
}

} // namespace refusals

namespace {

// The object's "_id" in any of an id's wire forms, for the warning; "?" when it is none.
template <class Node> std::string IdText(const Node& element) {
    std::string id = "?";
    element.ForEachMember([&](std::string_view key, const Node& value) {
        if (key != "_id") {
            return;
        }
        kernel::MongoId read;
        platform::json::ReadContext context;
        // The id may be the very field that broke the object, and this runs while that error is
        // being reported, so a second JsonError is swallowed and the text stays "?".
        try {
            platform::json::detail::ReadValue(value, read, context);
        } catch (const platform::json::JsonError&) {
            return;
        }
        if (!read.IsNull()) {
            id = read.ToString();
        }
    });
    return id;
}

} // namespace

template <class Node, class T> void ObjectListJson::ReadNode(const Node& j, std::vector<T>& out) const {
    // Cleared before the kind is checked, so null and a non-array both end as an empty list
    // instead of keeping earlier content.
    out.clear();
    if (j.Kind() == platform::json::JsonKind::Null) {
        return;
    }
    if (j.Kind() != platform::json::JsonKind::Array) {
        refusals::RefuseList(List);
        return;
    }
    j.ForEachElement([&](const Node& element) {
        if (element.Kind() == platform::json::JsonKind::Null) {
            refusals::Refuse("[Park] " + std::string(List) + " object ? refused: parkobject is null");
            return;
        }
        // A fresh item for each element: a read that throws halfway leaves its partial values here
        // and nothing in the list. Only JsonError is caught, so another kind of exception ends the
        // whole read.
        T item{};
        platform::json::ReadContext context;
        try {
            platform::json::detail::ReadValue(element, item, context);
        } catch (const platform::json::JsonError& e) {
            // An error without a path concerns the element as a whole. In the list "Animals", with
            // no readable id, the line then begins "[Park] Animals object ? refused: field (the
            // object itself): ".
            const std::string field = e.Path().empty() ? std::string("(the object itself)") : e.Path();
            refusals::Refuse("[Park] " + std::string(List) + " object " + IdText(element) +
                             " refused: field " + field + ": " + e.Reason());
            return;
        }
        out.push_back(std::move(item));
    });
}

template <class T> void ObjectListJson::Read(const nlohmann::json& j, std::vector<T>& out) const {
    ReadNode(platform::json::DomNode(j), out);
}

template <class T> void ObjectListJson::Write(nlohmann::json& j, const std::vector<T>& in) const {
    j = platform::json::ToJson(in);
}

// The template bodies are in this source, so other sources can link only against the element types
// instantiated here. A further object type needs its own line below.
#define MIRELON_OBJECT_LIST(T)                                                                               \
    template void ObjectListJson::ReadNode(const platform::json::DomNode&, std::vector<T>&) const;           \
    template void ObjectListJson::ReadNode(const platform::json::FastNode&, std::vector<T>&) const;          \
    template void ObjectListJson::ReadNode(const platform::json::TextNode&, std::vector<T>&) const;          \
    template void ObjectListJson::Read(const nlohmann::json&, std::vector<T>&) const;                        \
    template void ObjectListJson::Write(nlohmann::json&, const std::vector<T>&) const;

MIRELON_OBJECT_LIST(VOAnimal)
MIRELON_OBJECT_LIST(VOEnclosure)
MIRELON_OBJECT_LIST(VOEnclosureDecoration)
MIRELON_OBJECT_LIST(VOBuilding)
MIRELON_OBJECT_LIST(VODecoration)
MIRELON_OBJECT_LIST(VOEnclosureObject)
MIRELON_OBJECT_LIST(VOGround)

#undef MIRELON_OBJECT_LIST

template <class Node> void TerrainMapJson::ReadNode(const Node& j, std::map<std::string, Bytes>& out) const {
    out.clear();
    if (j.Kind() == platform::json::JsonKind::Null) {
        return;
    }
    if (j.Kind() != platform::json::JsonKind::Object) {
        kernel::Logger::Log("[Park] terrain is no object: the park has its base terrain only",
                            kernel::LogLevel::Warning);
        return;
    }
    j.ForEachMember([&](std::string_view key, const Node& value) {
        Bytes bytes;
        platform::json::ReadContext context;
        try {
            platform::json::detail::ReadValue(value, bytes, context);
        } catch (const platform::json::JsonError& e) {
            // The key comes from the document and can have any length, so the log shows at most 64
            // characters of it: a key of 100 loses its last 36.
            kernel::Logger::Log("[Park] terrain " + std::string(key.substr(0, 64)) +
                                    " refused: " + e.Reason(),
                                kernel::LogLevel::Warning);
            return;
        }
        // If a kind comes twice, the later value that decodes replaces the earlier one.
        out.insert_or_assign(std::string(key), std::move(bytes));
    });
}

void TerrainMapJson::Read(const nlohmann::json& j, std::map<std::string, Bytes>& out) const {
    ReadNode(platform::json::DomNode(j), out);
}

void TerrainMapJson::Write(nlohmann::json& j, const std::map<std::string, Bytes>& in) const {
    j = platform::json::ToJson(in);
}

template void TerrainMapJson::ReadNode(const platform::json::DomNode&, std::map<std::string, Bytes>&) const;
template void TerrainMapJson::ReadNode(const platform::json::FastNode&, std::map<std::string, Bytes>&) const;
template void TerrainMapJson::ReadNode(const platform::json::TextNode&, std::map<std::string, Bytes>&) const;

} // namespace mirelon::park
