/*
 * Switches the loading screen on and off by activating or deactivating the scene object that owns
 * the component.
 */
#include "kernel/packages/SimpleLoadingScreen.h"

#include "platform/scene/SceneObject.h"

namespace corvane::services::initializeable {

void SimpleLoadingScreen::Show() {
    Owner().SetActive(true);
}

void SimpleLoadingScreen::Hide() {
    Owner().SetActive(false);
}

} // namespace corvane::services::initializeable
