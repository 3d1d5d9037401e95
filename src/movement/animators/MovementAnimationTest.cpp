/*
 * Copies keyboard state into animator parameters on every update. Held axes and shift are written
 * each frame, so releasing them resets their parameters, while the letter keys act on release.
 */
#include "movement/animators/MovementAnimationTest.h"

#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

namespace mirelon::movement {

void MovementAnimationTest::OnUpdate(float /*dt*/) {
    auto* animator = Owner().GetComponent<platform::Animator>();
    if (animator == nullptr) {
        return;
    }
    using platform::KeyCode;
    const platform::Input& input = Owner().Graph().Extension<platform::Input>();
    const float vertical = input.GetAxis("Vertical");
    const float horizontal = input.GetAxis("Horizontal");
    animator->SetFloat("Speed", vertical);
    // Negative input also counts as moving: -0.5 sets Speed to -0.5 and Move to true.
    animator->SetBool("Move", vertical != 0.0f);
    // Both comparisons are strict, so a centred axis clears both turns and they are never set
    // together.
    animator->SetBool("TurnRight", horizontal > 0.0f);
    animator->SetBool("TurnLeft", horizontal < 0.0f);
    animator->SetBool("Sprint", input.GetKey(KeyCode::LeftShift) || input.GetKey(KeyCode::RightShift));
    if (input.GetKeyUp(KeyCode::H)) {
        animator->SetTrigger("Happy");
    }
    if (input.GetKeyUp(KeyCode::J)) {
        animator->SetTrigger("Eat");
    }
    if (input.GetKeyUp(KeyCode::K)) {
        animator->SetTrigger("Play");
    }
    if (input.GetKeyUp(KeyCode::L)) {
        // The animator itself holds the toggle's state, so it is read back and inverted.
        animator->SetBool("Sad", !animator->GetBool("Sad"));
    }
}

} // namespace mirelon::movement
