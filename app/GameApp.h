#pragma once
// GameApp: the client's start. main() registers the engine's components, installs its systems
// and the scene loader, and hands StartGame the engine before the first frame:
//
//     int main(int argc, char** argv) {
//         ts::RegisterEngineComponents();
//         ts::RegisterUIComponents();
//         ts::RegisterGraphicsComponents();     // the scene files draw images
//         return ts::RunApp(argc, argv, [](ts::Engine& engine) {
//             ts::RenderSystem::Install(engine);
//             ts::SceneManager::Install(engine);  // scenes from their files
//             ts::MusicPlayer::SetFactory(...);   // over the audio backend (see StreamMusicPlayer)
//             ts::StartGame(engine);
//         });
//     }
//
// Without a MusicPlayer factory the music is silent.

#include <string_view>

namespace ts {

class Engine;

// The scene the app opens with: the splash screen and its start-up sequence.
inline constexpr std::string_view kFirstScene = "GameMainScene";
inline constexpr std::string_view kLoginScene = "LoginScenes";

// Registers the app's components, binds the language setting, installs the UI system and loads
// the first scene.
void StartGame(Engine& engine);

}  // namespace ts
