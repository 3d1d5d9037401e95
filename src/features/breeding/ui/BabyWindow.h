#pragma once

#include "features/breeding/ui/BreedingViewServices.h"
#include "kernel/messages/MessageSender.h"
#include "park/records/VOParkObject.h"
#include "platform/loop/Routine.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class PriceDisplay;
}

namespace mirelon::features {

class AnimalDataProvider;

// One baby's badge: normal or shiny background and level, at its place among the litter.
class BabyViewModel : public ui::ViewModelBehavior {
public:
    // No animal hides the badge.
    void Setup(const park::VOAnimal* animal, std::int32_t positionIndex, std::int32_t totalIndices);

    platform::Image* _normalBackground = nullptr;
    platform::Image* _shinyBackground = nullptr;
    platform::Image* _normalLevelImage = nullptr;
    platform::Image* _shinyLevelImage = nullptr;
    platform::TextLabel* _normalLevelText = nullptr;
    platform::TextLabel* _shinyLevelText = nullptr;

    template <class V> void Visit(V& v) {
        v("_normalBackground", _normalBackground);
        v("_shinyBackground", _shinyBackground);
        v("_normalLevelImage", _normalLevelImage);
        v("_shinyLevelImage", _shinyLevelImage);
        v("_normalLevelText", _normalLevelText);
        v("_shinyLevelText", _shinyLevelText);
    }
};

// New babies after a breeding or a hatched frozen animal (the babies, a cheer, a button to place
// them), or the end of a baby's youth (grow up now). It takes the breeding's typed request and
// the construction's text request {"new_babies": [ids], "was_frozen": bool}.
class BabyWindow : public ui::BaseWindow, public ui::IWindowActionProvider {
public:
    static constexpr float DelayedCloseSeconds = 3.0f;
    static constexpr const char* CheerSound = "crowd_cheering_success_applaus";

    BabyWindow();
    ~BabyWindow() override;

    void SetWindowAction(std::shared_ptr<kernel::BaseWindowAction> action) override;
    bool Accepts(const kernel::BaseWindowAction* action) const override;

    void OnAnimalClicked();
    void OnGrowAnimalClicked();
    void OnExtendYouthClicked();
    // The picture is taken at once, without the window's own close and photo buttons on it.
    void OnPhotoButtonClicked();
    void CloseAnimalNow();
    void Close(CloseType closeType, bool deleteHistory) override;
    std::optional<server::VOPrice> GetExtendTimePrice() const;

    const std::vector<park::VOAnimal>& Babies() const { return _babies; }
    bool IsBaby() const { return _isBaby; }
    const std::string& TemplateId() const { return _templateId; }

    platform::Button* _growButton = nullptr;
    platform::Button* _extendYouthButton = nullptr;
    platform::Button* _clickAnimalButton = nullptr;
    platform::Button* _closeButton = nullptr;
    platform::Button* _photoButton = nullptr;
    platform::TextLabel* _growButtonText = nullptr;
    platform::TextLabel* _closeButtonText = nullptr;
    std::vector<BabyViewModel*> _babyBadges;
    platform::TextLabel* _headerText = nullptr;
    platform::TextLabel* _animalNameText = nullptr;
    platform::SceneObject* _subheader = nullptr;
    ui::PriceDisplay* _extendPrice = nullptr;
    platform::SceneObject* _normalConfetti = nullptr;
    platform::SceneObject* _shinyStars = nullptr;
    platform::SceneObject* _shinyFireworks = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_growButton", _growButton);
        v("_extendYouthButton", _extendYouthButton);
        v("_clickAnimalButton", _clickAnimalButton);
        v("_closeButton", _closeButton);
        v("_photoButton", _photoButton);
        v("_growButtonText", _growButtonText);
        v("_closeButtonText", _closeButtonText);
        v("_babyBadges", _babyBadges);
        v("_headerText", _headerText);
        v("_animalNameText", _animalNameText);
        v("_subheader", _subheader);
        v("_extendPrice", _extendPrice);
        v("_normalConfetti", _normalConfetti);
        v("_shinyStars", _shinyStars);
        v("_shinyFireworks", _shinyFireworks);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void LateInit() override;
    void WindowActionInit() override;

private:
    void ReadAction();
    void Build();
    void PlayHappy(const std::string& templateId);
    void DelayedClose(float seconds);
    platform::Routine DelayedCloseRoutine(float seconds);
    // A window that finds nothing to show while it is being opened: the navigator opens it only
    // after its action is read, so a close asked for then would be lost.
    void CloseOnceOpen();
    platform::Routine CloseOnceOpenRoutine();

    std::shared_ptr<kernel::BaseWindowAction> _windowAction;
    BreedingViewServices _services;
    std::vector<park::VOAnimal> _babies;
    AnimalDataProvider* _provider = nullptr;
    bool _wasFrozen = false;
    std::function<void()> _closeAction;
    std::string _templateId;
    bool _isBaby = true;
    platform::RoutineHandle _delayedClose;
    platform::RoutineHandle _closeOnceOpen;
    kernel::MessageSender _popupSender{this};
};

// The baby window's views.
void RegisterBabyViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
