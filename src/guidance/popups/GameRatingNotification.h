#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "platform/loop/Routine.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class Button;
class IKeyValueStore;
class Image;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::tasks {
class ITaskManager;
}

namespace mirelon::guidance {

// The device setting that allows the rating popup: 1 until the player has submitted a rating.
inline constexpr const char* ShowRatingPopupKey = "ShowRatingPopup";
// Redeeming this quest first offers the rating popup.
inline constexpr const char* RatingQuestTemplate = "quest_09_an_odd_researcher";

// Where a submitted rating leads: the game's store page or the support site's feedback form.
class IRatingPages {
public:
    virtual ~IRatingPages() = default;
    virtual void OpenStorePage() = 0;
    virtual void OpenFeedbackPage() = 0;
};

// The feedback form: the support page, the language code in lower case, "/app_feedback/" and the
// game's id there. None unless the page is a plain https address and the code and id are plain
// letters, digits, '-' or '_', so a setting cannot steer the address elsewhere.
std::optional<std::string> FeedbackPageUrl(const std::string& supportPage, const std::string& languageCode,
                                           const std::string& gameId);

// Offers the rating popup when the quest is redeemed and at each later level-up, as long as the
// device setting allows it.
class GameRatingOffer {
public:
    GameRatingOffer(kernel::IMessageBus& bus, kernel::Later<platform::IKeyValueStore> store,
                    kernel::Later<tasks::ITaskManager> tasks);
    ~GameRatingOffer();

    static constexpr const char* PopupType = "GameRatingNotification";

private:
    bool Allowed() const;
    void Offer();

    kernel::IMessageBus& _bus;
    kernel::Later<platform::IKeyValueStore> _store;
    kernel::Later<tasks::ITaskManager> _tasks;
    kernel::MessageSender _sender{this};
    std::vector<kernel::MessageSubscriptionToken> _tokens;
};

// The rating popup: one to five stars, then submit. Four or five stars open the store page, one to
// three the feedback form; either way the popup is never offered again on this device.
class GameRatingNotification : public ui::BaseNotification {
public:
    void Open() override;
    void Close() override;
    void OnRate(std::int32_t rate);
    void OnSubmit();
    void Refresh();
    void SetButton();
    std::int32_t Rating() const { return _rating; }

    platform::TextLabel* _desc = nullptr;
    std::string _star;
    std::string _starSlot;
    // First to fifth; each with two effect children: 0 for a low rating, 1 for a high one.
    std::vector<platform::Image*> _stars;
    std::vector<platform::Image*> _additionalDudes;
    platform::Button* _button = nullptr;
    platform::Image* _fancyDecoLeft = nullptr;
    platform::Image* _fancyDecoRight = nullptr;
    std::string _grayableMat;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_desc", _desc);
        v("_star", _star);
        v("_starSlot", _starSlot);
        v("_stars", _stars);
        v("_additionalDudes", _additionalDudes);
        v("_button", _button);
        v("_fancyDecoLeft", _fancyDecoLeft);
        v("_fancyDecoRight", _fancyDecoRight);
        v("_grayableMat", _grayableMat);
    }

protected:
    void Init() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    platform::Routine ShowTutorialPointer();
    platform::Routine FixButtonContainer();
    platform::SceneObject* LastStar() const;

    std::string _defaultMat;
    std::int32_t _rating = 0;
    platform::RoutineHandle _showPointerRoutine;
    int _starListeners = 0;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::guidance
