#pragma once

namespace mirelon::ui {
class PinUIRenderManager;
}

namespace mirelon::features {

// Gives the pin layer's coin pins (base type CollectMoneyPin) the coin pin view with its fill
// image in place of the plain view.
void UseCoinPinView(ui::PinUIRenderManager& pins);

} // namespace mirelon::features
