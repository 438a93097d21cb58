#pragma once
// TandleRunCtrlSc: four figures drawn in a row of overlapping images; RunProgress puts them in
// the drawing order of a step of their run (the first drawn lies at the back). Steps without an
// order of their own (4.5 and anything not listed) leave the order as it is.

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"

namespace ts {

class ComponentRegistry;
class GameObject;

class TandleRunCtrlSc : public Component {
public:
    Ref<GameObject> tandleOne;
    Ref<GameObject> tandleTwo;
    Ref<GameObject> tandleThree;
    Ref<GameObject> tandleFour;

    void RunProgress(float progress);

    TS_COMPONENT(TandleRunCtrlSc, Component)
    TS_REQUIRED(tandleOne, tandleTwo, tandleThree, tandleFour)
};

}  // namespace ts
