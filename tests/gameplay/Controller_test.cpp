/*
 * Checks that a component lookup through a controller remembers what it found, tries again after a
 * miss, and drops a remembered component once that component has been destroyed.
 */
#include "gameplay/Controller.h"

#include "platform/scene/Transform.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace
{

class Body : public Platform::Component
{
};

using ControllerTest = TestSupport::EngineFixture;

TEST_F(ControllerTest, GetCachesFoundComponentsAndNotMissingOnes)
{
    auto& object = scene().CreateObject("Piece");
    auto* controller = object.AddComponent<Controller>();
    engine.Load();
    EXPECT_EQ(&object.transform(), controller->Tf);

    EXPECT_EQ(nullptr, controller->Get<Body>());
    auto* body = object.AddComponent<Body>();
    EXPECT_EQ(body, controller->Get<Body>()) << "a miss must not be cached";
    EXPECT_EQ(body, controller->Get<Body>());

    // A destroyed component is looked up again rather than returned.
    scene().Destroy(*body);
    // The lookup is checked one frame after Destroy; nothing here covers a lookup within the same
    // frame.
    Frames(1);
    EXPECT_EQ(nullptr, controller->Get<Body>());
}

} // namespace
