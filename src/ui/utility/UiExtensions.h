#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvane::services::utility {

// Builds and refreshes a list of item views (components T on copies of an item template) from a
// data sequence, reusing the views made earlier. The initialiser is called as (item, data) or as
// (item, data, index).
class UiExtensions {
public:
    template <class T> using Created = std::function<void(T&)>;

    // The view for index: the one made earlier (activated on request), else a new copy of the
    // template under parent, appended and handed to onCreated.
    template <class T>
    static T& GetRenderer(const T& itemTemplate, mirelon::platform::SceneObject& parent,
                          std::vector<T*>& renderers, std::size_t index, bool activateCachedRenderers,
                          const std::type_identity_t<Created<T>>& onCreated = {}) {
        if (index < renderers.size()) {
            T& reused = *renderers[index];
            if (activateCachedRenderers) {
                reused.Owner().SetActive(true);
            }
            return reused;
        }
        mirelon::platform::SceneObject& copy = parent.Graph().Instantiate(itemTemplate.Owner(), &parent);
        T* created = copy.GetComponent<T>();
        renderers.push_back(created);
        if (onCreated) {
            onCreated(*created);
        }
        return *created;
    }

    template <class T, class D, class Init>
    static void AddToList(const T& itemTemplate, const D& data, mirelon::platform::SceneObject& parent,
                          std::vector<T*>& renderers, std::size_t index, const Init& onInitialize,
                          const std::type_identity_t<Created<T>>& onCreated = {},
                          bool activateCachedRenderers = true) {
        T& item = GetRenderer(itemTemplate, parent, renderers, index, activateCachedRenderers, onCreated);
        if constexpr (std::is_invocable_v<const Init&, T&, const D&, std::size_t>) {
            onInitialize(item, data, index);
        } else {
            onInitialize(item, data);
        }
    }

    // Every view from the last down to activeRenderers is hidden (cacheRenderers) or destroyed and
    // dropped from the list.
    template <class T>
    static void ClearList(std::vector<T*>& renderers, bool cacheRenderers, std::size_t activeRenderers) {
        for (std::size_t i = renderers.size(); i-- > activeRenderers;) {
            mirelon::platform::SceneObject& object = renderers[i]->Owner();
            if (cacheRenderers) {
                object.SetActive(false);
            } else {
                object.Graph().Destroy(object);
                renderers.erase(renderers.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }

    template <class T, class Range, class Init>
    static void UpdateUiList(const T& itemTemplate, mirelon::platform::SceneObject& parent,
                             const Range& datas, std::vector<T*>& renderers, const Init& onInitialize,
                             const std::type_identity_t<Created<T>>& onCreated = {},
                             bool cacheRenderers = true, bool activateCachedRenderers = true) {
        std::size_t i = 0;
        for (const auto& data : datas) {
            AddToList(itemTemplate, data, parent, renderers, i, onInitialize, onCreated,
                      activateCachedRenderers);
            ++i;
        }
        ClearList(renderers, cacheRenderers, i);
    }

    // The same, waiting for the end of the frame after every renderersPerFrame items (values below
    // 1 count as 1). The routine owns its copy of the data; template, parent and list must outlive it,
    // so start it on a component of the parent or of the list's owner.
    template <class T, class D, class Init>
    static mirelon::platform::Routine
    UpdateUiList(const T& itemTemplate, mirelon::platform::SceneObject& parent, std::vector<D> datas,
                 std::vector<T*>& renderers, int renderersPerFrame, Init onInitialize,
                 std::type_identity_t<Created<T>> onCreated = {}, bool cacheRenderers = true,
                 bool activateCachedRenderers = true) {
        const std::size_t batch = static_cast<std::size_t>(std::max(renderersPerFrame, 1));
        std::size_t i = 0;
        for (const D& data : datas) {
            AddToList(itemTemplate, data, parent, renderers, i, onInitialize, onCreated,
                      activateCachedRenderers);
            ++i;
            if (i % batch == 0) {
                co_await mirelon::platform::EndOfFrame();
            }
        }
        ClearList(renderers, cacheRenderers, i);
    }

    // Destroys every child of root, the last first, and detaches them from root at once.
    static void DestroyChildren(mirelon::platform::SceneObject& root);
};

// Scales an object uniformly (and fades its canvas group) over time, one running scaling per
// behaviour: a new one stops the one before. Owned by whoever scales, so no registry outlives its
// users; the routines run on the behaviours and stop with them.
class FadeScaler {
public:
    FadeScaler() = default;
    FadeScaler(const FadeScaler&) = delete;
    FadeScaler& operator=(const FadeScaler&) = delete;
    ~FadeScaler();

    // Ends on exactly the target scale (and alpha), then calls onEnd.
    mirelon::platform::RoutineHandle FadeScaling(mirelon::platform::Component& behaviour, float scaling,
                                                 float time, std::function<void()> onEnd = {},
                                                 std::optional<float> fadeAlpha = std::nullopt);
    bool IsScaling(const mirelon::platform::Component& behaviour) const;
    // Behaviours with a running scaling; ended ones are dropped.
    std::size_t RunningCount() const;

private:
    void DropEnded();

    std::vector<std::pair<const mirelon::platform::Component*, mirelon::platform::RoutineHandle>> _running;
};

} // namespace corvane::services::utility
