#pragma once
// GameApp: the client's start. main() hands StartGame to the app runner, which calls it once
// with the engine before the first frame:
//
//     int main(int argc, char** argv) {
//         return ts::RunApp(argc, argv, [](ts::Engine& engine) {
//             ts::SceneManager::Install(engine);   // scenes from their files
//             ts::StartGame(engine);
//         });
//     }
//
// The program installs the scene loader first and, for audible music, a MusicPlayer factory over
// its audio backend (MusicPlayer::SetFactory); without one the music is silent.

#include <string_view>

namespace ts {

class Engine;

// The scene the app opens with: the splash screen and its start-up sequence.
inline constexpr std::string_view kFirstScene = "GameMainScene";
inline constexpr std::string_view kLoginScene = "LoginScenes";

// Registers the engine's, the UI's and the app's components, installs the UI system and loads
// the first scene.
void StartGame(Engine& engine);

}  // namespace ts
