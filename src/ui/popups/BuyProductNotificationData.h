/*
 * Carries the texts, images and product of one shop popup as plain public members. The constructor
 * takes the values a caller usually varies, while the close callback and the overlay settings are
 * set on the object afterwards. ReadPopupFields copies the general members for the popup queue;
 * Product and ShowDetailView are not among them.
 */
#pragma once

#include "kernel/messages/NotificationConfig.h"
#include "server/seams/IProductManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::ui {

// The data of the shop's product popup ("BuyProductNotification"): the product and whether the
// popup shows its detail view.
class BuyProductNotificationData : public kernel::INotificationData {
public:
    // The strings and vectors are taken by value and moved into the members, so a caller can move
    // its own in. The product is kept as a bare pointer and not copied.
    BuyProductNotificationData(kernel::NotificationConfig config, std::string titleText,
                               std::string descriptionText, const server::IProduct* product,
                               bool showDetailView = true, std::string imageName = "",
                               std::vector<std::string> additionalTexts = {},
                               std::vector<std::string> additionalImagesNames = {},
                               std::int32_t priority = kernel::PopupPriority::PRIORITY_STANDARD,
                               bool animatePopup = true)
        : Priority(priority), AnimatePopup(animatePopup), Config(std::move(config)),
          TitleText(std::move(titleText)), DescriptionText(std::move(descriptionText)),
          ImageName(std::move(imageName)), ShowDetailView(showDetailView),
          AdditionalTexts(std::move(additionalTexts)),
          AdditionalImagesNames(std::move(additionalImagesNames)), Product(product) {}

    std::int32_t Priority;
    bool AnimatePopup;
    kernel::NotificationConfig Config;
    std::string TitleText;
    std::string DescriptionText;
    std::string ImageName;
    bool ShowDetailView;
    std::vector<std::string> AdditionalTexts;
    std::vector<std::string> AdditionalImagesNames;
    const server::IProduct* Product; // the products area's template, which outlives its popups
    // Empty unless it is assigned after construction, so test it before calling.
    std::function<void(kernel::INotification&)> OnClose;
    bool ShowPopupOverlay = true;
    bool AllowOverlayClose = true;
    float CloseAnimDelay = 0.0f;
};

} // namespace mirelon::ui
