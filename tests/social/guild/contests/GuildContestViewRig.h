/*
 * Adds a scene to the contest rig, so that windows and popups are built from their templates and
 * talk to the real contest manager. The constructor registers the view components; Open then
 * starts the guild manager, publishes it in the locator and instantiates a window, in that order,
 * so the view finds the manager when it wakes. Row and Shown search below `root` and need an Open
 * with a template first.
 */
#pragma once

#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiRegistry.h"
#include "social/guild/building/GuildNavBar.h"
#include "social/guild/contests/GuildContestHistoryViews.h"
#include "social/guild/contests/GuildContestRankingViews.h"
#include "social/guild/contests/GuildContestRig.h"
#include "social/guild/contests/GuildContestViews.h"
#include "ui/UiViews.h"

#include <memory>
#include <string>
#include <utility>

namespace mirelon::social::testing {

// A contest window from its template over the real contest manager.
class ContestWindowRig : public GuildContestRig {
public:
    ContestWindowRig() {
        locator.Provide<platform::TweenManager>(&tweens);
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        RegisterGuildContestViews(graph.Components());
        RegisterGuildContestRankingViews(graph.Components());
        RegisterGuildContestHistoryViews(graph.Components());
        RegisterGuildNavBarViews(graph.Components());
    }
    // A fresh guild manager (the player in the fixture guild), and the view of the template open.
    void Open(const char* prefab, const char* role = "Lead") {
        // Start replaces the guild manager, so the locator must be given the new pointer
        // afterwards.
        Start(true, role);
        locator.Provide<IGuildManager>(guilds.get());
        // A null template starts the guild alone and leaves `root` as it was, for tests that open
        // popups.
        if (prefab != nullptr) {
            root = graph.Instantiate(prefab);
            root->SetActive(true);
            loop.Step(0.02f);
        }
    }
    // A popup from its template, given its data and opened.
    template <class T> T* OpenPopup(const char* prefab, std::shared_ptr<kernel::INotificationData> data) {
        // The popup is not placed under `root`, so Shown and Row do not see it. A missing template
        // or component gives null.
        platform::SceneObject* popupRoot = graph.Instantiate(prefab);
        T* popup = popupRoot != nullptr ? popupRoot->GetComponent<T>() : nullptr;
        if (popup != nullptr) {
            popup->SetData(std::move(data));
            popup->Open();
            loop.Step(0.02f);
        }
        return popup;
    }
    // The first row that has been given a contest; rows without one are passed over, and null
    // means no contest is listed.
    GuildContestViewModel* Row() const {
        for (auto* row : root->GetComponentsInChildren<GuildContestViewModel>()) {
            if (row->Contest() != nullptr) {
                return row;
            }
        }
        return nullptr;
    }
    // False for a missing object as well as for one hidden by itself or by a parent.
    bool Shown(const char* path) const {
        const platform::SceneObject* object = root->FindChild(path);
        return object != nullptr && object->ActiveInHierarchy();
    }

    // Declared first because the graph and tweens are built on it.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    platform::SceneObject* root = nullptr;
};

} // namespace mirelon::social::testing
