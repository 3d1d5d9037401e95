#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform::json {
class DomNode;
class FastNode;
class TextNode;
} // namespace mirelon::platform::json

namespace mirelon::park {

struct Bytes;

// Objects of a park record refused while it is read: one bad field drops its object and nothing
// else. A park read through SharedParkJson keeps the lines for its spawn report.
namespace refusals {
// Where the lines of the park being read go (none: only logged). Answers the previous sink.
std::vector<std::string>* Collect(std::vector<std::string>* sink);
// Logs the line as a warning and hands it to the collecting park, if any.
void Refuse(const std::string& line);
// Where the names of the lists refused whole go (none: only logged). Answers the previous sink.
std::vector<std::string>* CollectLists(std::vector<std::string>* sink);
// A list that is no list: its line as Refuse gives it, and its name to the collecting park.
void RefuseList(std::string_view list);
} // namespace refusals

// A park's list of one kind of object, read object by object: an object with a field of the wrong
// form is refused with a warning naming the list, its id and the field, and its siblings stay. A
// list member that is no array refuses that list and nothing else. Defined for the park's seven
// object lists and the three readers.
struct ObjectListJson {
    std::string_view List;

    template <class Node, class T> void ReadNode(const Node& j, std::vector<T>& out) const;
    template <class T> void Read(const nlohmann::json& j, std::vector<T>& out) const;
    template <class T> void Write(nlohmann::json& j, const std::vector<T>& in) const;
};

// A park's terrain map (kind id to base64 bytes), read kind by kind: a kind whose value is no
// base64 text is left out with a warning, and the other kinds stay.
struct TerrainMapJson {
    template <class Node> void ReadNode(const Node& j, std::map<std::string, Bytes>& out) const;
    void Read(const nlohmann::json& j, std::map<std::string, Bytes>& out) const;
    void Write(nlohmann::json& j, const std::map<std::string, Bytes>& in) const;
};

} // namespace mirelon::park
