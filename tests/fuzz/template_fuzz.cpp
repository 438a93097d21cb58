// Fuzz target: any text as a template file. Reading must end in a template or a message with a
// position; an accepted template must instantiate (bindings, field conversions, nesting) without
// crashing, and its instance must go away cleanly at the end of the frame.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"

namespace {

struct FuzzLabel : ts::Component {
    std::string text;
    int size = 0;
    ts::Color color;
    ts::Vector2 offset;
    std::vector<ts::Ref<FuzzLabel>> peers;
    ts::GameObject* target = nullptr;
};

void Register() {
    ts::ComponentRegistry::Global()
        .Register<FuzzLabel>("Label")
        .Field("text", &FuzzLabel::text)
        .Field("size", &FuzzLabel::size)
        .Field("color", &FuzzLabel::color)
        .Field("offset", &FuzzLabel::offset)
        .Field("peers", &FuzzLabel::peers)
        .Field("target", &FuzzLabel::target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Register();
        ts::Log::SetSink([](ts::Log::Level, std::string_view) {});
        return true;
    }();
    (void)ready;
    static ts::ResourceLibrary library{std::vector<std::filesystem::path>{}};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ts::Template::Kind kind =
        size > 0 && data[0] == '{' && text.find("\"objects\"") != std::string_view::npos
            ? ts::Template::Kind::Scene
            : ts::Template::Kind::Prefab;
    auto parsed = library.Parse("Fuzz", text, kind);
    if (!parsed) {
        if (parsed.error().rfind("Fuzz.", 0) != 0) std::abort();  // every message names the file
        return 0;
    }
    ts::Engine engine;
    ts::Scene& scene = engine.CreateScene("Fuzz");
    if (kind == ts::Template::Kind::Scene) {
        (void)ts::InstantiateScene(**parsed, scene);
    } else if (!ts::Instantiate(**parsed, scene)) {
        std::abort();
    }
    engine.RunFrame(1.0 / 60);
    return 0;
}
