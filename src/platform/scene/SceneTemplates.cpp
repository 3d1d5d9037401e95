// Stored templates: object trees read from JSON, and copies of objects with their fields.
#include "platform/core/Log.h"
#include "platform/json/ObjectModel.h"
#include "platform/loop/GuardedCall.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/TemplateFields.h"

#include <array>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>

namespace mirelon::platform {
namespace {

// The limit is 4194304 bytes. LoadTemplate compares with >, so a file of exactly that size is
// still read.
constexpr std::uintmax_t MaxTemplateBytes = 4 * 1024 * 1024;

// Template names come from code and data; each part of the path must be a plain name, so a
// name can never reach outside the template folder.
bool IsSafeTemplateName(std::string_view name) {
    if (name.empty() || name.size() > 200) {
        return false;
    }
    std::size_t start = 0;
    // The <= lets one more pass run when the name ends in a slash. For "a/" start becomes 2, equal
    // to the size, and the empty last part is then rejected below.
    while (start <= name.size()) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part =
            name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        // Refusing a leading dot rules out "." and ".." as well as hidden names; refusing empty
        // parts rules out "/a" and "a//b". A dot further in is allowed, as in "trees/oak.v2".
        if (part.empty() || part.front() == '.') {
            return false;
        }
        for (const char c : part) {
            // Backslash and colon are not in the list, so neither another kind of separator nor a
            // drive prefix gets through.
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '_' || c == '-' || c == '.' || c == ' ';
            if (!plain) {
                return false;
            }
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

// Fills an object tree from one parsed template. Use one builder per template: set createChild,
// call Build on the root, then ResolveReferences once the whole tree exists. Failures are thrown
// as TemplateError, and the caller removes the partly built tree. The JSON document should outlive
// the builder, because contexts made from its entries are kept until the builder goes.
class TemplateBuilder {
public:
    TemplateBuilder(SceneGraph& graph, std::string name) : _graph(graph), _name(std::move(name)) {}

    // Applies one entry to an object that already exists, then creates and fills its children by
    // recursion. The text in where only serves error messages: the template's name for the root,
    // the object's path below it.
    void Build(const nlohmann::json& node, SceneObject& object, SceneObject& root, const std::string& where) {
        if (!node.is_object()) {
            Fail(where, "an object entry must be a JSON object");
        }
        // Unknown keys are refused before anything is applied, so a misspelt key is reported
        // instead of silently leaving a default. "name" is accepted but not used here, since the
        // object got its name when it was created.
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            if (key != "name" && key != "active" && key != "layer" && key != "position" && key != "scale" &&
                key != "rotation" && key != "components" && key != "children") {
                Fail(where, "unknown key \"" + key + "\"");
            }
        }
        if (const auto* active = Member(node, "active", where, nlohmann::json::value_t::boolean)) {
            object.SetActive(active->get<bool>());
        }
        // Only an unsigned number passes, so -1 and 2.5 are reported as the wrong kind. 31 is the
        // highest layer accepted; 32 reaches the range error.
        if (const auto* layer = Member(node, "layer", where, nlohmann::json::value_t::number_unsigned)) {
            const auto value = layer->get<std::uint64_t>();
            if (value > 31) {
                Fail(where, "layer " + std::to_string(value) + " is not in 0..31");
            }
            object.SetLayer(static_cast<int>(value));
        }
        if (node.contains("position")) {
            object.SetLocalPosition(ReadValue<Vector3>(node["position"], where, "position"));
        }
        if (node.contains("scale")) {
            object.SetLocalScale(ReadValue<Vector3>(node["scale"], where, "scale"));
        }
        if (node.contains("rotation")) {
            const Vector3 e = ReadValue<Vector3>(node["rotation"], where, "rotation");
            object.SetLocalRotation(Quaternion::Euler(e.x, e.y, e.z));
        }
        if (const auto* components = Member(node, "components", where, nlohmann::json::value_t::array)) {
            for (const auto& entry : *components) {
                AddComponent(entry, object, root, where);
            }
        }
        if (const auto* children = Member(node, "children", where, nlohmann::json::value_t::array)) {
            for (const auto& child : *children) {
                // The name is checked before the child is created, because creation needs it.
                const std::string childName = NameOf(child, where);
                SceneObject& made = CreateChild(childName, object);
                Build(child, made, root, made.Path());
            }
        }
    }

    // Also rejects a child that is not an object, before Build ever sees it. The text in where is
    // the parent's, as the child has no path yet.
    std::string NameOf(const nlohmann::json& node, const std::string& where) const {
        if (!node.is_object() || !node.contains("name") || !node["name"].is_string() ||
            node["name"].get<std::string>().empty()) {
            Fail(where, "every child needs a \"name\" text");
        }
        return node["name"].get<std::string>();
    }

    // Runs what the components' read functions put off. Waiting until Build has finished lets a
    // reference name an object that comes later in the template. A callback must not add to
    // _pending, since that could invalidate the loop's iterators.
    void ResolveReferences() {
        for (auto& resolve : _pending) {
            resolve();
        }
    }

    // Must be set before Build meets a child; calling an empty std::function throws
    // std::bad_function_call, not a TemplateError.
    std::function<SceneObject&(std::string, SceneObject&)> createChild;

private:
    SceneObject& CreateChild(std::string name, SceneObject& parent) {
        return createChild(std::move(name), parent);
    }

    [[noreturn]] void Fail(const std::string& where, const std::string& reason) const {
        throw TemplateError("template \"" + _name + "\", object \"" + where + "\": " + reason);
    }

    // Gives null for an absent key, so the caller keeps the object's default, and throws for a key
    // of another kind. An explicit null in the JSON counts as present and fails.
    const nlohmann::json* Member(const nlohmann::json& node, const char* key, const std::string& where,
                                 nlohmann::json::value_t kind) const {
        if (!node.contains(key)) {
            return nullptr;
        }
        const nlohmann::json& value = node[key];
        const bool ok = value.type() == kind ||
                        (kind == nlohmann::json::value_t::number_unsigned && value.is_number_unsigned());
        if (!ok) {
            Fail(where, std::string("\"") + key + "\" has the wrong kind: " + value.dump());
        }
        return &value;
    }

    // Any std::exception from the conversion is rethrown as a TemplateError that names the
    // template, the object and the key, which the converter does not know.
    template <class T> T ReadValue(const nlohmann::json& j, const std::string& where, const char* key) const {
        T value{};
        try {
            json::Read(j, value);
        } catch (const std::exception& e) {
            Fail(where, std::string(key) + ": " + e.what());
        }
        return value;
    }

    // Adds one component in a fixed order: check the entry, create the component, set its enabled
    // flag, then read its fields. The first failure throws, leaving what was already added to the
    // caller's cleanup.
    void AddComponent(const nlohmann::json& entry, SceneObject& object, SceneObject& root,
                      const std::string& where) {
        if (!entry.is_object() || !entry.contains("class") || !entry["class"].is_string()) {
            Fail(where, "every component needs a \"class\" text");
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() != "class" && it.key() != "fields" && it.key() != "enabled") {
                Fail(where, "unknown key \"" + it.key() + "\" in a component");
            }
        }
        const std::string className = entry["class"].get<std::string>();
        const ComponentRegistry::Entry* type = _graph.Components().Find(className);
        // A class can be registered without a create function; it is then reported just like an
        // unknown one.
        if (!type || !type->create) {
            Fail(where, "unknown component class \"" + className + "\"");
        }
        Component& component = object.AddComponent(type->create());
        if (entry.contains("enabled")) {
            if (!entry["enabled"].is_boolean()) {
                Fail(where, className + ".enabled must be true or false");
            }
            component.SetEnabled(entry["enabled"].get<bool>());
        }
        // Static, so that the empty object outlives this call, as the context that receives it
        // does.
        static const nlohmann::json noFields = nlohmann::json::object();
        const nlohmann::json& fields = entry.contains("fields") ? entry["fields"] : noFields;
        if (!fields.is_object()) {
            Fail(where, className + ".fields must be an object");
        }
        // Each component gets its own context, kept for the builder's life. Adding at the end of a
        // deque leaves references to earlier elements valid; a vector could move them while
        // pending callbacks still use them.
        _contexts.emplace_back(_name, root, object, className, fields, _pending);
        // A class without a read function is still added, but its fields are not looked at beyond
        // the check that they form an object.
        if (type->read) {
            type->read(component, _contexts.back());
        }
    }

    SceneGraph& _graph;
    std::string _name;
    std::deque<TemplateReadContext> _contexts; // the pending references point into these
    std::vector<std::function<void()>> _pending;
};

} // namespace

// Makes an object marked as a template. Without a parent it becomes a root of the template scene;
// with one it is attached by SetParent. CopyTree also uses it for the children of a copy and
// clears the mark later.
SceneObject& SceneGraph::CreateTemplateObject(std::string name, SceneObject* parent) {
    // The graph owns the object through a unique_ptr, so the returned reference stays valid when
    // _objects grows.
    _objects.push_back(std::make_unique<SceneObject>(SceneObject::Key{}, *this, std::move(name)));
    SceneObject& object = *_objects.back();
    // Set before SetParent, so the object is already marked while it is being attached.
    object._template = true;
    if (parent) {
        object.SetParent(parent);
    } else {
        object._scene = _templateScene.get();
        _templateScene->_roots.push_back(&object);
    }
    return object;
}

// Gives null both for an unknown name and for a stored template whose root has since been
// destroyed. The search stops at the first matching name, which is why AddTemplate erases old
// entries before adding a new one.
SceneObject* SceneGraph::FindStoredTemplate(std::string_view name) const {
    for (const auto& [stored, root] : _storedTemplates) {
        if (stored == name) {
            return root.Get();
        }
    }
    return nullptr;
}

SceneObject& SceneGraph::AddTemplate(std::string name, std::string_view jsonText) {
    nlohmann::json document;
    try {
        // Parsing comes before the old template is touched, so text that is not valid JSON leaves
        // the stored one in place.
        document = json::Parse(jsonText);
    } catch (const std::exception& e) {
        throw TemplateError("template \"" + name + "\": " + e.what());
    }
    if (SceneObject* old = FindStoredTemplate(name)) {
        DestroyImmediate(*old);
    }
    // Also removes an entry whose root was already destroyed, which the lookup above reports as
    // null. Left in place, it would hide the new entry.
    std::erase_if(_storedTemplates, [&](const auto& entry) { return entry.first == name; });
    // The root is named by its "name", else by the last part of the template's name.
    std::string rootName = name.substr(name.rfind('/') + 1);
    // For "trees/oak" rootName is "oak" by now. Without a slash rfind gives npos, and npos + 1
    // wraps to 0, so the whole name is kept. A document that is not an object skips this block and
    // is refused by Build.
    if (document.is_object() && document.contains("name")) {
        if (!document["name"].is_string() || document["name"].get<std::string>().empty()) {
            throw TemplateError("template \"" + name + "\": \"name\" must be a text");
        }
        rootName = document["name"].get<std::string>();
    }
    SceneObject& root = CreateTemplateObject(rootName, nullptr);
    TemplateBuilder builder(*this, name);
    builder.createChild = [this](std::string childName, SceneObject& parent) -> SceneObject& {
        return CreateTemplateObject(std::move(childName), &parent);
    };
    try {
        // The root is passed twice: as the object to fill and as the root that every component's
        // context receives.
        builder.Build(document, root, root, name);
        builder.ResolveReferences();
    } catch (...) {
        DestroyImmediate(root); // no half-read template is left behind
        throw;
    }
    // Stored only after building and resolving have both succeeded, so a lookup never finds a
    // partly read template. The entry does not own the root; _objects does.
    _storedTemplates.emplace_back(name, root.Ref());
    return root;
}

// True for a template in memory or for a matching file. The file is neither measured nor parsed
// here, so LoadTemplate can still fail for it.
bool SceneGraph::HasTemplateFile(std::string_view name) const {
    if (FindStoredTemplate(name) != nullptr) {
        return true;
    }
    if (!IsSafeTemplateName(name) || _templateFolder.empty()) {
        return false;
    }
    std::error_code error;
    // The overload with an error code reports a missing or unreadable path as false instead of
    // throwing.
    return std::filesystem::is_regular_file(_templateFolder / (std::string(name) + ".json"), error);
}

// Looks in memory first and reads the file only when nothing is stored under the name; AddTemplate
// then stores the result, so later calls skip the disk. Every failure is logged and gives null,
// unlike AddTemplate, which throws.
SceneObject* SceneGraph::LoadTemplate(std::string_view name) {
    if (SceneObject* stored = FindStoredTemplate(name)) {
        return stored;
    }
    const std::string text(name);
    if (!IsSafeTemplateName(name)) {
        EngineLog::Error("SceneGraph: \"" + text + "\" is not a template name");
        return nullptr;
    }
    if (_templateFolder.empty()) {
        EngineLog::Error("SceneGraph: no template named \"" + text + "\"");
        return nullptr;
    }
    const std::filesystem::path file = _templateFolder / (text + ".json");
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // Must come before the size check: on failure file_size returns the largest possible value,
    // and a missing file would be reported as too large.
    if (error) {
        EngineLog::Error("SceneGraph: no template named \"" + text + "\" (" + file.string() + ")");
        return nullptr;
    }
    if (size > MaxTemplateBytes) {
        EngineLog::Error("SceneGraph: template \"" + text + "\" is larger than " +
                         std::to_string(MaxTemplateBytes) + " bytes");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    try {
        return &AddTemplate(text, content.str());
    } catch (const std::exception& e) {
        EngineLog::Error(std::string("SceneGraph: ") + e.what());
        return nullptr;
    }
}

// With no placement the copy keeps the original's local position, rotation and scale, now relative
// to the new parent.
SceneObject& SceneGraph::Instantiate(const SceneObject& original, SceneObject* parent) {
    return CopyTree(original, parent, nullptr);
}

SceneObject& SceneGraph::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                     SceneObject* parent) {
    const Placement placement{position, rotation};
    return CopyTree(original, parent, &placement);
}

// Copies in four steps: create the whole tree, copy the component fields, apply the placement,
// then wake the components. The order matters, because field copying needs the complete map from
// originals to copies, and Awake should see finished fields and the final position.
SceneObject& SceneGraph::CopyTree(const SceneObject& original, SceneObject* parent,
                                  const Placement* placement) {
    TemplateCopyContext context;
    std::vector<SceneObject*> made;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // Objects and components first, all asleep, so that references can be mapped before anyone wakes.
    std::function<SceneObject&(const SceneObject&, SceneObject*)> copyTree =
        [&](const SceneObject& from, SceneObject* under) -> SceneObject& {
        // If the original is itself the parent, the new root joins its children. Looping over the
        // live list would then take in the copy as well.
        const std::vector<SceneObject*> children = from.Children(); // before the copy may join them
        // Only the root, with no object above it in the copy, goes through CreateObject under the
        // caller's parent. It is not made as a template, so the mark is set by hand below.
        SceneObject& copy =
            under ? CreateTemplateObject(from.Name(), under) : CreateObject(from.Name(), parent);
        copy._template = true;
        made.push_back(&copy);
        context.objects[&from] = &copy;
        // The fields are written directly, not through setters, so the refresh here and
        // TransformChanged further down must follow to bring derived state up to date. Parents are
        // handled before children, so a child's refresh finds its parent's state settled.
        copy._active = from._active;
        copy.RefreshActiveInHierarchy();
        copy._layer = from._layer;
        copy._localPosition = from._localPosition;
        copy._localRotation = from._localRotation;
        copy._localScale = from._localScale;
        copy.TransformChanged();
        for (const auto& component : from._components) {
            // A removed component can still be in the list; copying it would bring it back in the
            // new object.
            if (component->_removed) {
                continue;
            }
            const Component& source = *component;
            // Looks up the component's actual class, so a subclass needs its own registration even
            // when its base class has one.
            const ComponentRegistry::Entry* type = _registry.Find(std::type_index(typeid(source)));
            if (!type || !type->create) {
                throw TemplateError("cannot copy \"" + from.Path() + "\": its component class " +
                                    typeid(source).name() + " is not registered");
            }
            Component& added = copy.AddComponent(type->create());
            added._enabled = component->_enabled;
            context.components[component.get()] = &added;
            pairs.emplace_back(component.get(), &added);
        }
        for (const SceneObject* child : children) {
            copyTree(*child, &copy);
        }
        return copy;
    };
    SceneObject* root = nullptr;
    try {
        root = &copyTree(original, nullptr);
        // A second pass, because a component on the root may refer to one on a child that did not
        // exist when the root's was created. Each class in pairs was found in the registry during
        // the first pass, so type is not null here; only its copy function is optional.
        for (auto& [from, to] : pairs) {
            if (const auto* type = _registry.Find(std::type_index(typeid(*from))); type->copy) {
                type->copy(*from, *to, context);
            }
        }
    } catch (...) {
        if (root) {
            DestroyImmediate(*root);
        }
        throw;
    }
    // Replaces the copied position and rotation of the root only; the scale stays as copied, and
    // the children keep their local values.
    if (placement) {
        root->SetPosition(placement->position);
        root->SetRotation(placement->rotation);
    }
    // Awake for every component of the copy, parents first, then enable where active.
    for (SceneObject* object : made) {
        object->_template = false;
    }
    NoteStructureChange(); // the copies' active flags were set as they were made
    for (SceneObject* object : made) {
        // An index and a fresh size() on each pass keep the loop valid if an Awake adds a
        // component and the vector reallocates.
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            Component& component = *object->_components[i];
            GuardedCall("Awake", [&] { component.Awake(); });
        }
    }
    // Runs after the last Awake, so no component is enabled by this call before the others in the
    // copy have been woken.
    root->UpdateEnableStates();
    return *root;
}

} // namespace mirelon::platform

namespace mirelon::platform::json {
namespace {

// Accepts whole and fractional numbers alike. Booleans and numeric text such as "3" are errors.
float Number(const nlohmann::json& j) {
    if (!j.is_number()) {
        throw JsonError("expected a number, got " + j.dump());
    }
    return j.get<float>();
}

// The length must match exactly: with N = 3, lists of 2 or 4 entries are refused, not padded or
// cut.
template <std::size_t N> std::array<float, N> Numbers(const nlohmann::json& j) {
    std::array<float, N> out{};
    if (!j.is_array() || j.size() != N) {
        throw JsonError("expected a list of " + std::to_string(N) + " numbers, got " + j.dump());
    }
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = Number(j[i]);
    }
    return out;
}

} // namespace

void Adapter<Vector2>::Read(const nlohmann::json& j, Vector2& out) {
    const auto v = Numbers<2>(j);
    out = {v[0], v[1]};
}

void Adapter<Vector3>::Read(const nlohmann::json& j, Vector3& out) {
    // Two numbers are taken as x and y with z = 0, so [3, 4] reads as (3, 4, 0). Any other length
    // must be exactly 3.
    if (j.is_array() && j.size() == 2) {
        const auto v = Numbers<2>(j);
        out = {v[0], v[1], 0.0f};
        return;
    }
    const auto v = Numbers<3>(j);
    out = {v[0], v[1], v[2]};
}

// Takes either a text that ParseHtmlColor understands or a list of exactly four numbers; [1, 0, 0]
// is refused, as no default is filled in for the fourth. The numbers are stored without a range
// check.
void Adapter<HtmlColor>::Read(const nlohmann::json& j, HtmlColor& out) {
    if (j.is_string()) {
        const auto parsed = ParseHtmlColor(j.get<std::string>());
        if (!parsed) {
            throw JsonError("not a colour: " + j.dump());
        }
        out = *parsed;
        return;
    }
    const auto v = Numbers<4>(j);
    out = {v[0], v[1], v[2], v[3]};
}

} // namespace mirelon::platform::json
