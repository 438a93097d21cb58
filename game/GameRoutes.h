#pragma once
// GameRoutes: what the game page asks of the main scene's controller — the routes between the
// pages, the background music and the loading run the routes play behind. The app's GameControl
// offers itself as this service (Engine::services()) while it lives; tests install a recording
// one the same way. Without one the board plays on and its routes do nothing.

#include <cstdint>
#include <string>

namespace ts {

class GameRoutes {
public:
    // Routes to the game page for `level` (see GameControl for the loading run).
    virtual void RouterGamePage(int level) = 0;
    // Routes home with the arrival tag ("" or a LevelBoard tag).
    virtual void RouterHomePageFromGame(const std::string& tag, int64_t data) = 0;
    virtual void ResumeBgMusic() = 0;
    virtual void PauseBgMusic() = 0;
    // A loading run covers the screen.
    virtual bool IsLoadingRunning() const = 0;
    // The board has the level's information: a loading run waiting for it may end.
    virtual void LevelInfoArrived() = 0;
    // A pass opened level `nextLevelNum`: the home page's level list is out of date.
    virtual void NewLevelUnLock(int /*nextLevelNum*/) {}

protected:
    ~GameRoutes() = default;
};

}  // namespace ts
