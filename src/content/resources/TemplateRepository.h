#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mirelon::content {

// The server templates of one kind of park object. Set once until cleared.
template <class T> class TemplateRepository {
public:
    template <class Range> void SetTemplates(const Range& newTemplates) {
        if (_templates && !_templates->empty()) {
            return;
        }
        _templates.emplace(std::begin(newTemplates), std::end(newTemplates));
    }
    const std::optional<std::vector<T>>& GetTemplates() const { return _templates; }
    // The first template with exactly that id, or nullptr.
    const T* GetTemplate(const std::string& id) const {
        if (!_templates) {
            return nullptr;
        }
        for (const T& t : *_templates) {
            if (t.Id == id) {
                return &t;
            }
        }
        return nullptr;
    }
    // The first template of exactly that type; templates without a type never match.
    const T* GetTemplateByType(const std::string& gameObjectType) const {
        if (!_templates) {
            return nullptr;
        }
        for (const T& t : *_templates) {
            if (t.game_object_type && *t.game_object_type == gameObjectType) {
                return &t;
            }
        }
        return nullptr;
    }
    void ClearTemplates() {
        if (_templates) {
            _templates->clear();
        }
    }

private:
    std::optional<std::vector<T>> _templates;
};

} // namespace mirelon::content
