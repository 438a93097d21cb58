#pragma once
// HomeLevelItemScript: one level card of the home page's grid, in its normal or hard look.
//
// SetData binds the card to a level and draws it. The normal look shows the card picture of its
// level number (`cardSrc[LevelNum]`, the first picture past the list's end), the stake, the
// reward and the pass rate, with the passed button picture (`src[1]`) on a passed paid level and
// the play picture (`src[0]`) otherwise; the hard look shows `src[1]` passed and `src[2]` not.
// A locked level (neither unlocked nor passed) is drawn under `lockedView`, a dimming layer with
// a padlock, in either look.
// The labels follow the language: each is formatted by its LangHandler, so a language change
// formats it again.

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "records/home.h"

namespace ts {

class Button;
class Image;
class Text;

class HomeLevelItemScript : public Component {
public:
    GameLevelBean levelData;

    Ref<Text> bounsText;
    Ref<Text> levelText;
    Ref<Text> passRatioText;
    Ref<Text> hardBounsText;
    Ref<Text> hardLevelText;
    Ref<Text> hardPassRatioText;
    Ref<Image> background;
    Ref<Image> btnBackground;
    Ref<Image> hardBtnBackground;
    std::vector<SpritePtr> cardSrc;  // card pictures by level number, at least 10
    std::vector<SpritePtr> src;      // button pictures: play, passed, hard
    Ref<GameObject> viewDefault;
    Ref<GameObject> viewHard;
    Ref<Button> itemButton;      // the card's tap target
    Ref<GameObject> lockedView;  // over the card while the level is locked

    void SetData(const GameLevelBean& newData);

    TS_COMPONENT(HomeLevelItemScript, Component)
    TS_REQUIRED(bounsText, levelText, passRatioText, hardBounsText, hardLevelText, hardPassRatioText,
                background, btnBackground, hardBtnBackground, cardSrc, src, viewDefault, viewHard, itemButton)
    TS_FIELDS(lockedView)

private:
    void DrawHard();
    void DrawNormal();
};

}  // namespace ts
