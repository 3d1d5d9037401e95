#pragma once

#include "park/land/VOTerrainTemplate.h"
#include "platform/scene/SceneRef.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IInputManager;
}

namespace mirelon::park {
class IInstanceManager;
class ITerrainManager;
} // namespace mirelon::park

namespace mirelon::platform {
class Button;
class Image;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::input {
class EditTerrainInputMode;
}

namespace mirelon::ui {

class PriceDisplay;
class SwipeListConfig;

// One kind in the bar's list, equal by id: the list looks items up by value.
struct TerrainChoice {
    park::VOTerrainTemplate Template;
    bool operator==(const TerrainChoice& other) const { return Template.Id() == other.Template.Id(); }
};

// One terrain button of the editor's bar: the kind's icon and price, framed while selected.
class TerrainViewModel : public ViewModelBehavior {
public:
    platform::Image* Image = nullptr;
    platform::SceneObject* HighlightBorder = nullptr; // may be absent
    PriceDisplay* Price = nullptr;

    template <class V> void Visit(V& v) {
        v("Image", Image);
        v("HighlightBorder", HighlightBorder);
        v("Price", Price);
    }

    // None hides the button. Setting it refreshes and unhighlights.
    const std::optional<park::VOTerrainTemplate>& Data() const { return _data; }
    void Data(std::optional<park::VOTerrainTemplate> data);
    void Refresh();
    void SetHighlight(bool on);
    bool Selected() const { return _selected; }
    // Selects the kind on the ground-mode bar above and frames this button (or unframes it when
    // it was selected).
    void OnClick();

protected:
    void OnAwake() override;

private:
    std::optional<park::VOTerrainTemplate> _data;
    bool _selected = false;
};

// The bar of terrain buttons of the terrain editor: one button per kind the current park may
// use, the base terrain first, then by price.
class TerrainSelectionBar : public ViewModelBehavior {
public:
    SwipeListConfig* SwipeList = nullptr;

    template <class V> void Visit(V& v) { v("_swipeListConfig", SwipeList); }

    void RefreshTerrains();
    // Frames the view alone, or unframes it when it was selected, as selecting a kind twice
    // deselects it.
    void SetBorders(TerrainViewModel& view);
    // The buttons the bar has filled, in fill order.
    std::vector<TerrainViewModel*> Views() const;

protected:
    void RegisterServices() override;
    void Init() override;

private:
    void UpdateViewModel(TerrainViewModel& view, const TerrainChoice& data, std::int32_t page,
                         std::int32_t index);
    void ResetViewModel(TerrainViewModel& view, std::int32_t index);

    std::unique_ptr<SwipeListContentProvider<TerrainViewModel, TerrainChoice>> _contentProvider;
    std::vector<platform::SceneRef<platform::SceneObject>> _allVM;
    park::ITerrainManager* _terrainManager = nullptr;
    park::IInstanceManager* _instance = nullptr;
};

} // namespace mirelon::ui
