#pragma once
// The level dialogs' fixture: the UI kit's headless scene (1080 × 1920, both pop-up hosts, the
// build's templates and English texts), the level dialogs registered, a fake board that records
// what it is asked, and a loopback HTTPS peer that answers as the game server would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Utils.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/dialogs/LevelBoard.h"
#include "game/dialogs/LevelDialogs.h"
#include "net/HttpRestful.h"
#include "tests/net/NetTestSupport.h"
#include "tests/uikit/UiKitFixture.h"
#include "ui/PopupAnimations.h"

namespace ts::testlevel {

// The board as the panels see it: every call is written down.
class FakeBoard : public LevelBoard {
public:
    bool revive = true;
    std::vector<std::string> calls;

    void LoadLevelData(int level) override {
        calls.push_back("LoadLevelData(" + std::to_string(level) + ")");
    }
    bool CanRevive() const override { return revive; }
    void ReviveBtnClick() override { calls.push_back("ReviveBtnClick"); }
    void PostGameOver() override { calls.push_back("PostGameOver"); }
    void Back2Home(const std::string& tag, int orderId) override {
        calls.push_back("Back2Home(" + tag + "," + std::to_string(orderId) + ")");
    }
    void ToNextGameLevel(int nextLevel) override {
        calls.push_back("ToNextGameLevel(" + std::to_string(nextLevel) + ")");
    }
    void SetBackgroundMusic(bool playing) override {
        calls.push_back(std::string("SetBackgroundMusic(") + (playing ? "on" : "off") + ")");
    }
};

class LevelDialogsTest : public testuikit::UiKitTest {
protected:
    explicit LevelDialogsTest(Vector2 screen = {1080, 1920})
        : UiKitTest(screen),
          certs_(test::TestCertificates::Create(folder_.path(), "DNS:localhost")),
          peer_(certs_.certFile, certs_.keyFile, [this](const test::PeerRequest& r) { return Respond(r); }) {
        static const bool once = [] {
            RegisterLevelDialogs(ComponentRegistry::Global());
            return true;
        }();
        (void)once;
        Utils::SetBuildSettings(test::ClientSettings(peer_.Url(), certs_.caFile));
        GameObject* boardObject = canvasObject_->AddChild("Board");
        boardObject->SetSiblingIndex(0);
        board_ = boardObject->AddComponent<FakeBoard>();
    }
    ~LevelDialogsTest() override {
        Utils::SetBuildSettings({});
        Log::SetDebugEnabled(false);
    }

    // What the peer answers for a path (the envelope's text); other paths get 404.
    void Answer(std::string path, std::string envelope) {
        std::lock_guard lock(mutex_);
        answers_[std::move(path)] = std::move(envelope);
    }
    test::PeerAnswer Respond(const test::PeerRequest& request) {
        std::lock_guard lock(mutex_);
        auto it = answers_.find(request.target);
        if (it == answers_.end()) return {404, "", "text/plain"};
        return {200, it->second};
    }
    // The bodies of the requests sent to a path, oldest first.
    std::vector<std::string> BodiesTo(std::string_view path) const {
        std::vector<std::string> bodies;
        for (const auto& r : peer_.requests())
            if (r.target == path) bodies.push_back(r.body);
        return bodies;
    }

    // Frames (of simulated time) until `done` holds, for at most five seconds of real time.
    template <typename Done>
    bool StepUntil(Done done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void Open() { Seconds(kDialogOpenSeconds + 0.05); }
    void Close() { Seconds(kDialogCloseSeconds + 0.1); }

    // The object at a path from a root object, inactive ones included.
    GameObject* Find(std::string_view path) const {
        const size_t slash = path.find('/');
        GameObject* root = engine_.Find(path.substr(0, slash));
        if (!root || slash == std::string_view::npos) return root;
        return root->Find(path.substr(slash + 1));
    }
    std::string TextAt(std::string_view path) const {
        GameObject* o = Find(path);
        if (!o) return "<no " + std::string(path) + ">";
        Text* t = o->GetComponent<Text>();
        return t ? t->GetText() : "<no text at " + std::string(path) + ">";
    }
    bool ActiveAt(std::string_view path) const {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }

    // A panel template made under the canvas, its `panelScript` bound to the fake board.
    template <typename T>
    T* MakePanel(std::string_view templatePath) {
        GameObject* root = Resources::Instantiate(templatePath, canvasObject_);
        if (!root) return nullptr;
        root->SetSiblingIndex(1);  // on the game page: above the board, below the pop-up hosts
        T* panel = root->GetComponent<T>();
        if (panel) panel->panelScript = board_;
        return panel;
    }

    std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    test::TempFolder folder_;
    test::TestCertificates certs_;
    test::HttpsPeer peer_;
    FakeBoard* board_ = nullptr;
};

}  // namespace ts::testlevel
