// The engine's service table: owned and borrowed services, a borrowed one that goes with its
// owner object, replacing and withdrawing.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ts {
namespace {

struct Routes {
    virtual ~Routes() = default;
    virtual int Home() = 0;
};
struct FixedRoutes final : Routes {
    explicit FixedRoutes(int v) : value(v) {}
    int value;
    int Home() override { return value; }
};
struct RoutesComponent final : Component, Routes {
    int Home() override { return 7; }
};

TEST(ServiceTableTest, ServicesAreFoundByInterfaceAndGoWithTheirOwner) {
    Engine engine;
    ServiceTable& services = engine.services();
    EXPECT_EQ(services.Find<Routes>(), nullptr);

    services.Provide<Routes>(std::make_unique<FixedRoutes>(1));
    ASSERT_NE(services.Find<Routes>(), nullptr);
    EXPECT_EQ(services.Find<Routes>()->Home(), 1);

    GameObject* controller = engine.CreateScene("Main").CreateGameObject("GameController");
    auto* component = controller->AddComponent<RoutesComponent>();
    services.Provide<Routes>(*component, component);  // replaces the owned one
    EXPECT_EQ(services.Find<Routes>()->Home(), 7);
    Destroy(controller);
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(services.Find<Routes>(), nullptr) << "its owner is gone";

    FixedRoutes kept(3), other(4);
    services.Provide<Routes>(kept);
    services.Withdraw<Routes>(other);  // not the installed one: stays
    EXPECT_EQ(services.Find<Routes>()->Home(), 3);
    services.Withdraw<Routes>(kept);
    EXPECT_EQ(services.Find<Routes>(), nullptr);
}

}  // namespace
}  // namespace ts
