#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace mirelon::platform::json {
class DomNode;
class FastNode;
class TextNode;
} // namespace mirelon::platform::json

namespace mirelon::park {

class VOPark;

// Reads a park member of an answer straight into shared ownership: the holder, the park manager and
// the spawn then share the record read from the reply instead of copying its thousands of objects.
// Null (or an absent member) gives no record, as for a unique pointer.
struct SharedParkJson {
    void ReadNode(const platform::json::DomNode& j, std::shared_ptr<VOPark>& out) const;
    void ReadNode(const platform::json::FastNode& j, std::shared_ptr<VOPark>& out) const;
    void ReadNode(const platform::json::TextNode& j, std::shared_ptr<VOPark>& out) const;
    void ReadNode(const platform::json::DomNode& j, std::vector<std::shared_ptr<VOPark>>& out) const;
    void ReadNode(const platform::json::FastNode& j, std::vector<std::shared_ptr<VOPark>>& out) const;
    void ReadNode(const platform::json::TextNode& j, std::vector<std::shared_ptr<VOPark>>& out) const;
    void Read(const nlohmann::json& j, std::shared_ptr<VOPark>& out) const;
    void Read(const nlohmann::json& j, std::vector<std::shared_ptr<VOPark>>& out) const;
    void Write(nlohmann::json& j, const std::shared_ptr<VOPark>& in) const;
    void Write(nlohmann::json& j, const std::vector<std::shared_ptr<VOPark>>& in) const;
};

} // namespace mirelon::park
