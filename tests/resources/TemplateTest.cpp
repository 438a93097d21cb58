// Templates: file to tree and back to the declared layout, fields and bindings, nested
// templates, error positions, and scene loading through the resource files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/resources/EnumField.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/UIEvent.h"

namespace fs = std::filesystem;

namespace ts {
namespace {

enum class Mode { Plain, Sliced, Filled };
}  // namespace
// The anonymous namespace is closed around this macro so that it expands directly in ts. The names
// given here are the strings a template may use for a Mode, and the message for an unknown name
// lists them in this order.
TS_ENUM_FIELD_NAMES(Mode, {"Plain", Mode::Plain}, {"Sliced", Mode::Sliced}, {"Filled", Mode::Filled})
namespace {

// Has a field for each sort of plain value the tests write: string, number, colour, flag, vector,
// enum and two lists. The initial values matter too, because a field whose value is refused keeps
// its own.
struct Label : Component {
    std::string text;
    int fontSize = 0;
    Color color;
    bool bold = false;
    Vector2 offset;
    Mode mode = Mode::Plain;
    std::vector<std::string> lines;
    std::vector<Color> palette;
};

// Holds the references to other objects: a Ref to a component, a raw object pointer, a Ref to an
// object and a list of Refs. The last two members are not template fields; they record what Awake
// saw.
struct Dialog : Component {
    Ref<Label> titleText;
    GameObject* okButton = nullptr;
    Ref<GameObject> self;
    std::vector<Ref<Label>> labels;
    float delay = 0;
    bool titleBoundInAwake = false;
    int awakes = 0;
    void Awake() override {
        ++awakes;
        // Taken during Awake on purpose. If the binding came later, titleText would still look
        // right at the end of the test, but this flag would stay false.
        titleBoundInAwake = titleText.Get() != nullptr;
    }
    // RegisterComponent takes the fields from this list, so a member left out of it, such as
    // awakes, cannot be set by a template.
    TS_COMPONENT(Dialog, Component)
    TS_FIELDS(titleText, okButton, self, labels, delay)
};

// A source of two events, and a handler that counts its calls.
struct Clicker : Component {
    // The second event carries a bool although the handlers in Counter take no argument, which
    // lets a test bind one to the other.
    UIEvent<> clicked;
    UIEvent<bool> changed;
};
// Separate counts tell which of the two handlers ran, not just that one did.
struct Counter : Component {
    int hits = 0, resets = 0;
    void Hit() { ++hits; }
    void Reset() { ++resets; }
};

// SetUp calls this for each test on the one global registry, so the same names may be registered
// again within a process. It has to run before a template is parsed, since unknown component types
// and fields are parse errors.
void RegisterTestComponents() {
    auto& registry = ComponentRegistry::Global();
    registry.Register<Clicker>("TestClicker")
        .Event("clicked", &Clicker::clicked)
        .Event("changed", &Clicker::changed);
    registry.Register<Counter>("TestCounter").Handler("Hit", &Counter::Hit).Handler("Reset", &Counter::Reset);
    registry.Register<Label>("TestLabel")
        .Field("text", &Label::text)
        .Field("fontSize", &Label::fontSize)
        .Field("color", &Label::color)
        .Field("bold", &Label::bold)
        .Field("offset", &Label::offset)
        .Field("mode", &Label::mode)
        .Field("lines", &Label::lines)
        .Field("palette", &Label::palette);
    RegisterComponent<Dialog>("TestDialog", registry);  // the fields its class lists
}

// Collects error lines of the log.
std::vector<std::string>& LoggedErrors() {
    static std::vector<std::string> lines;
    return lines;
}

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestComponents();
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Removing the folder first clears what an interrupted run with the same id may
        // have left.
        folder_ = fs::path(::testing::TempDir()) / ("templates-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // A library caches what it loads, and several tests write the same paths, such as
        // Prefer/Page. A new library for each test keeps one test from getting another's template.
        library_ = std::make_unique<ResourceLibrary>(std::vector<fs::path>{folder_});
        LoggedErrors().clear();
        Log::SetSink([](Log::Level level, std::string_view line) {
            // Warnings are not collected, so an empty list means only that no error was logged.
            // Lines keep the order in which they were logged, which the tests rely on when they
            // index them.
            if (level == Log::Level::Error) LoggedErrors().emplace_back(line);
        });
    }
    void TearDown() override {
        // The sink is global and would go on collecting after this test if it were left in place.
        Log::SetSink(nullptr);
        fs::remove_all(folder_);
    }

    void Write(const std::string& relative, const std::string& text) {
        const fs::path file = folder_ / relative;
        fs::create_directories(file.parent_path());
        // Binary mode writes the line breaks as they stand in the literal, so reported positions
        // match it. The temporary stream is closed at the end of the statement, so the file is
        // complete before a test loads it.
        std::ofstream(file, std::ios::binary) << text;
    }

    // Returns null after a failed load, so callers assert on the result before they use it. An
    // ASSERT macro cannot be used here, because it returns without a value.
    TemplatePtr LoadOk(std::string_view path) {
        auto loaded = library_->Load(path);
        EXPECT_TRUE(loaded.ok()) << loaded.error();
        return loaded.ok() ? *loaded : nullptr;
    }

    fs::path folder_;
    std::unique_ptr<ResourceLibrary> library_;
};

// Besides the field values this covers the lenient parts of the syntax: a comment, and a comma
// after the last child. A string that starts with "@" names an object by its path below the root,
// and "@" alone gives the dialog itself. A doubled "@" stands for a plain one.
constexpr const char* kDialog = R"({
  // A dialog with a title, two labels and a button.
  "name": "Dialog",
  "tag": "TextDialog",
  "layer": 5,
  "rect": {"anchors": "stretch", "offsetMin": [10, 20], "offsetMax": [-30, -40]},
  "components": [
    {"component": "TestDialog", "titleText": "@Panel/Title", "okButton": "@Panel/Ok", "self": "@",
     "labels": ["@Panel/Title", "@Panel/Body"], "delay": 0.25}
  ],
  "children": [
    {"name": "Panel",
     "rect": {"anchors": "center", "pivot": [0.5, 1], "pos": [0, 300], "size": [900, 600],
              "scale": 0.5, "rotation": 90},
     "children": [
       {"name": "Title", "components": [
          {"component": "TestLabel", "text": "@@home", "fontSize": 48, "color": "#FF800080", "bold": true,
           "offset": [1.5, -2], "mode": "Filled", "lines": ["a", "b"],
           "palette": ["#00FF00", [0, 0, 1, 0.5]]}]},
       {"name": "Body", "active": false, "components": [
          {"component": "TestLabel", "text": "你好 नमस्ते", "color": [0, 0.5, 1], "mode": 1, "enabled": false}]},
       {"name": "Ok", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "size": [300, 120]}},
     ]}
  ]
})";

TEST_F(TemplateTest, LoadAndInstantiateGivesTheDeclaredTreeLayoutAndFields) {
    Write("Prefer/Base/Dialog.prefab.json", kDialog);
    TemplatePtr prefab = LoadOk("Prefer/Base/Dialog");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(library_->Load("Prefer/Base/Dialog")->get(), prefab.get());  // cached

    Engine engine;
    Scene& scene = engine.CreateScene("Main");
    GameObject* canvas = scene.CreateGameObject("Canvas");
    // A fixed parent size makes the size of the stretched dialog below predictable.
    canvas->rectTransform()->SetSizeDelta({1080, 1920});
    GameObject* dialog = Instantiate(*prefab, canvas);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(LoggedErrors().empty()) << LoggedErrors().front();

    EXPECT_EQ(dialog->parent(), canvas);
    EXPECT_EQ(dialog->GetPath(), "Canvas/Dialog");
    EXPECT_EQ(dialog->tag(), "TextDialog");
    EXPECT_EQ(dialog->layer(), 5);
    EXPECT_TRUE(dialog->activeInHierarchy());
    RectTransform* rt = dialog->rectTransform();
    EXPECT_EQ(rt->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
    // The insets come off the canvas: 1080 - 10 - 30 = 1040 wide and 1920 - 20 - 40 = 1860 high.
    EXPECT_EQ(rt->size(), Vector2(1040, 1860));

    GameObject* panel = dialog->Find("Panel");
    ASSERT_NE(panel, nullptr);
    RectTransform* prt = panel->rectTransform();
    EXPECT_EQ(prt->anchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(prt->pivot(), Vector2(0.5f, 1));
    EXPECT_EQ(prt->anchoredPosition(), Vector2(0, 300));
    EXPECT_EQ(prt->sizeDelta(), Vector2(900, 600));
    // The file gives one number for the scale, and it applies to both axes.
    EXPECT_EQ(prt->localScale(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(prt->localRotation(), 90.0f);
    ASSERT_EQ(panel->childCount(), 3u);
    EXPECT_EQ(panel->GetChild(0)->name(), "Title");
    EXPECT_EQ(panel->GetChild(2)->name(), "Ok");

    auto* title = dialog->Find("Panel/Title")->GetComponent<Label>();
    ASSERT_NE(title, nullptr);
    // "@@home" is text that begins with "@", not a reference to an object called home.
    EXPECT_EQ(title->text, "@home");
    EXPECT_EQ(title->fontSize, 48);
    // With eight digits the last two are the alpha, here 0x80.
    EXPECT_EQ(title->color, Color::FromBytes(0xFF, 0x80, 0x00, 0x80));
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->offset, Vector2(1.5f, -2));
    EXPECT_EQ(title->mode, Mode::Filled);
    EXPECT_EQ(title->lines, (std::vector<std::string>{"a", "b"}));
    // One list may mix both colour forms. "#00FF00" has no alpha and becomes opaque, while the
    // fourth number of the other entry sets 0.5.
    EXPECT_EQ(title->palette, (std::vector<Color>{{0, 1, 0, 1}, {0, 0, 1, 0.5f}}));

    // Find also reaches an inactive object, and its fields are filled like those of an active one.
    GameObject* bodyObject = dialog->Find("Panel/Body");
    EXPECT_FALSE(bodyObject->activeSelf());
    auto* body = bodyObject->GetComponent<Label>();
    EXPECT_EQ(body->text, "你好 नमस्ते");
    EXPECT_EQ(body->color, (Color{0, 0.5f, 1, 1}));
    // The file gives the number 1 instead of a name, which is the second value of the enum.
    EXPECT_EQ(body->mode, Mode::Sliced);
    // The component's own flag is separate from the inactive state of its object, so both are
    // checked.
    EXPECT_FALSE(body->enabled());

    auto* script = dialog->GetComponent<Dialog>();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->titleText.Get(), title);
    EXPECT_EQ(script->okButton, dialog->Find("Panel/Ok"));
    EXPECT_EQ(script->self.Get(), dialog);
    ASSERT_EQ(script->labels.size(), 2u);
    // The reference to Body is bound although that object is inactive.
    EXPECT_EQ(script->labels[1].Get(), body);
    EXPECT_FLOAT_EQ(script->delay, 0.25f);
    // Fields are wired before the instance wakes up, and it wakes up once.
    EXPECT_TRUE(script->titleBoundInAwake);
    EXPECT_EQ(script->awakes, 1);

    // A second instance is independent and bound to its own children.
    GameObject* second = Instantiate(*prefab, canvas);
    // References are resolved again for each instance. Had they been kept in the shared template,
    // this one would point at the first dialog's title.
    EXPECT_EQ(second->GetComponent<Dialog>()->titleText.Get(),
              second->Find("Panel/Title")->GetComponent<Label>());
}

TEST_F(TemplateTest, NestedTemplatesTakeOverridesAndBindInTheirOwnScope) {
    Write("Prefer/Base/Button.prefab.json", R"({
      "name": "Button", "active": true,
      "rect": {"size": [300, 100], "pos": [5, 5]},
      "components": [{"component": "TestDialog", "titleText": "@Label", "delay": 1}],
      "children": [{"name": "Label", "components": [{"component": "TestLabel", "text": "OK"}]}]
    })");
    // The root of this template is itself an instance of Button and changes only its name and
    // active state, which gives Ghost a chain of two templates.
    Write("Prefer/Base/Hidden.prefab.json",
          R"({"name": "Hidden", "active": false, "template": "Prefer/Base/Button"})");
    // Confirm mixes changes and additions. Its TestDialog and its child Label have a counterpart
    // in Button and are merged into it by type and by name; its TestLabel and Icon have none and
    // are added.
    Write("Prefer/Page.prefab.json", R"({
      "name": "Page",
      "components": [{"component": "TestDialog", "okButton": "@Confirm", "titleText": "@Confirm/Label"}],
      "children": [
        {"name": "Confirm", "template": "Prefer/Base/Button", "rect": {"pos": [0, -200]},
         "components": [{"component": "TestDialog", "delay": 3}, {"component": "TestLabel", "text": "extra"}],
         "children": [{"name": "Icon"},
                      {"name": "Label", "rect": {"pos": [7, 8]},
                       "components": [{"component": "TestLabel", "text": "Confirm"}]}]},
        {"template": "Prefer/Base/Button"},
        {"name": "Ghost", "template": "Prefer/Base/Hidden"}
      ]
    })");
    TemplatePtr page = LoadOk("Prefer/Page");
    ASSERT_TRUE(page);
    Engine engine;
    GameObject* root = Instantiate(*page, engine.CreateScene("Main"));
    EXPECT_TRUE(LoggedErrors().empty()) << LoggedErrors().front();

    GameObject* confirm = root->Find("Confirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->rectTransform()->anchoredPosition(), Vector2(0, -200));  // overridden
    EXPECT_EQ(confirm->rectTransform()->sizeDelta(), Vector2(300, 100));        // from the nested root
    std::vector<Dialog*> scripts;
    confirm->GetComponents(scripts);
    ASSERT_EQ(scripts.size(), 1u);  // the override set fields on the nested root's component
    EXPECT_FLOAT_EQ(scripts[0]->delay, 3);
    EXPECT_EQ(scripts[0]->titleText.Get(), confirm->Find("Label")->GetComponent<Label>());  // nested scope
    EXPECT_EQ(confirm->GetComponent<Label>()->text, "extra");
    ASSERT_EQ(confirm->childCount(), 2u);  // "Label" modified the nested child, "Icon" was added
    // Added children come after the nested ones, so Icon is second although the page lists it
    // before Label.
    EXPECT_EQ(confirm->GetChild(1)->name(), "Icon");
    EXPECT_EQ(confirm->Find("Label")->GetComponent<Label>()->text, "Confirm");
    EXPECT_EQ(confirm->Find("Label")->rectTransform()->anchoredPosition(), Vector2(7, 8));
    std::vector<Label*> labels;
    confirm->Find("Label")->GetComponents(labels);
    // The override's text went into the Label component already there; a second component would
    // have left "OK" on the first.
    EXPECT_EQ(labels.size(), 1u);
    EXPECT_EQ(root->Find("Button/Label")->GetComponent<Label>()->text,
              "OK");  // the other instance keeps its own

    EXPECT_NE(root->Find("Button"), nullptr);  // an unnamed instance keeps the nested root's name
    GameObject* ghost = root->Find("Ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->activeSelf());  // two levels deep, the inner "active": false holds
    // An inactive object is not woken when it is built, so its dialog has not run Awake.
    EXPECT_EQ(ghost->GetComponent<Dialog>()->awakes, 0);

    auto* pageScript = root->GetComponent<Dialog>();
    EXPECT_EQ(pageScript->okButton, confirm);
    // A path in the outer template may lead into a nested instance, as "@Confirm/Label" does. Here
    // it ends at the same component that the button's own "@Label" found.
    EXPECT_EQ(pageScript->titleText.Get(), confirm->Find("Label")->GetComponent<Label>());
}

TEST_F(TemplateTest, EventsCallTheNearestHandlerOnTheirObjectOrAbove) {
    // Nothing in this template has a handler "Hit". The name is looked up when an instance is
    // built, so the template loads alone and depends on the objects it is placed under.
    Write("Prefer/Base/Clicker.prefab.json", R"({
      "name": "Clicker", "components": [{"component": "TestClicker", "clicked": "Hit"}]})");
    // The four places differ in where the handler comes from: the clicker's own object, an object
    // further up, another handler named by the override, and null, which takes the binding away.
    Write("Prefer/Page.prefab.json", R"({
      "name": "Page", "components": [{"component": "TestCounter"}],
      "children": [
        {"name": "Own", "components": [{"component": "TestClicker", "clicked": "Hit", "changed": "Reset"},
                                       {"component": "TestCounter"}]},
        {"name": "Row", "children": [{"name": "Deep", "template": "Prefer/Base/Clicker"}]},
        {"name": "Renamed", "template": "Prefer/Base/Clicker",
         "components": [{"component": "TestClicker", "clicked": "Reset"}]},
        {"name": "Silenced", "template": "Prefer/Base/Clicker",
         "components": [{"component": "TestClicker", "clicked": null}]}
      ]})");
    TemplatePtr page = LoadOk("Prefer/Page");
    ASSERT_TRUE(page);
    Engine engine;
    GameObject* root = Instantiate(*page, engine.CreateScene("Main"));
    EXPECT_TRUE(LoggedErrors().empty()) << LoggedErrors().front();
    auto* pageCounter = root->GetComponent<Counter>();
    auto* ownCounter = root->Find("Own")->GetComponent<Counter>();
    auto click = [&](const char* path) { root->Find(path)->GetComponent<Clicker>()->clicked.Invoke(); };

    click("Own");                                                      // its own object's handler comes first
    root->Find("Own")->GetComponent<Clicker>()->changed.Invoke(true);  // the event's arguments are dropped
    EXPECT_EQ(ownCounter->hits, 1);
    EXPECT_EQ(ownCounter->resets, 1);
    // The search ends at the nearest handler, so the page does not hear this click as well.
    EXPECT_EQ(pageCounter->hits, 0);
    click("Row/Deep");  // two objects up, through a nested template
    EXPECT_EQ(pageCounter->hits, 1);
    click("Renamed");  // the override named another handler: the nested one is not bound as well
    EXPECT_EQ(pageCounter->hits, 1);
    EXPECT_EQ(pageCounter->resets, 1);
    click("Silenced");
    // The count is unchanged, so null removed the nested binding. The empty error list above shows
    // that this is not treated as a missing handler.
    EXPECT_EQ(pageCounter->hits, 1);

    // The listener goes with its handler's component.
    Destroy(ownCounter);
    // The frame lets the destruction take effect before the next click. From here on ownCounter
    // must not be read.
    engine.RunFrame(0.016);
    click("Own");
    // The click does not fall through to the page's counter: the handler was chosen when the
    // instance was built and is not searched for again.
    EXPECT_EQ(pageCounter->hits, 1);
}

TEST_F(TemplateTest, UnknownOrUnreachableHandlersAreReported) {
    // Handler names are checked twice. A name that no registered component has fails the parse, at
    // the position of the value: column 43 is where "Hti" starts. A known name that cannot be
    // reached shows only when an instance is built.
    auto typo = library_->Parse(
        "Typo",
        "{\"name\": \"T\", \"components\": [\n  {\"component\": \"TestClicker\", \"clicked\": \"Hti\"}]}",
        Template::Kind::Prefab);
    ASSERT_FALSE(typo.ok());
    EXPECT_NE(typo.error().find("Typo.prefab.json:2:43: no component has a handler \"Hti\""),
              std::string::npos)
        << typo.error();
    auto notAName =
        library_->Parse("Bad", R"({"name": "T", "components": [{"component": "TestClicker", "clicked": 3}]})",
                        Template::Kind::Prefab);
    ASSERT_FALSE(notAName.ok());
    EXPECT_NE(notAName.error().find("expected a handler name"), std::string::npos) << notAName.error();

    // "Hit" exists, but nothing on the way up has it: logged with the position, the rest is built.
    auto lonely = library_->Parse(
        "Lonely",
        "{\"name\": \"L\", \"components\": [\n  {\"component\": \"TestClicker\", \"clicked\": \"Hit\"}]}",
        Template::Kind::Prefab);
    ASSERT_TRUE(lonely.ok()) << lonely.error();
    Engine engine;
    GameObject* made = Instantiate(**lonely, engine.CreateScene("Main"));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(LoggedErrors().size(), 1u);
    // This message points at the key, column 32, not at the value as the parse error does.
    EXPECT_NE(
        LoggedErrors()[0].find(
            "Lonely.prefab.json:2:32: clicked: no component on \"L\" or above it has a handler \"Hit\""),
        std::string::npos)
        << LoggedErrors()[0];
    // The clicker itself exists, but its event is left with no listener.
    EXPECT_EQ(made->GetComponent<Clicker>()->clicked.listenerCount(), 0u);
}

TEST_F(TemplateTest, StretchedAnchorsWithoutASizeFillTheParent) {
    auto parsed = library_->Parse("Fill", R"({
      "name": "Box", "rect": {"size": [400, 300]},
      "children": [
        {"name": "Shade", "rect": {"anchors": "stretch"}},
        {"name": "Bar", "rect": {"anchors": "stretch-top", "pos": [0, -10]}},
        {"name": "Inset", "rect": {"anchors": "stretch", "offsetMin": [5, 5], "offsetMax": [-5, -5]}},
        {"name": "Plain", "rect": {"pos": [3, 4]}}
      ]})",
                                  Template::Kind::Prefab);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    Engine engine;
    GameObject* box = Instantiate(**parsed, engine.CreateScene("Main"));
    // No size was given, so the default of 100 by 100 must not be applied to a stretched axis; the
    // shade takes the box's full 400 by 300.
    EXPECT_EQ(box->Find("Shade")->rectTransform()->size(), Vector2(400, 300));
    EXPECT_EQ(box->Find("Bar")->rectTransform()->size(), Vector2(400, 100));  // y keeps the default height
    // Five units come off each side: 400 - 10 = 390 and 300 - 10 = 290.
    EXPECT_EQ(box->Find("Inset")->rectTransform()->size(), Vector2(390, 290));
    EXPECT_EQ(box->Find("Plain")->rectTransform()->size(), Vector2(100, 100));  // the engine's default
}

// The name labels a failure and also picks out the one case whose text is built in the loop.
struct MalformedCase {
    const char* name;
    const char* text;
    const char* expected;  // a part of the message, with its position
};

TEST_F(TemplateTest, MalformedTemplatesAreReportedWithTheirPosition) {
    // Positions are line and column, both counted from 1. In the first case the third line has
    // four spaces and then {"name": }, so column 14 is the closing brace found where a value
    // should be. Some cases check only the line or the message. A path that leads out of the
    // folder gets the same answer as a template that does not exist.
    const MalformedCase cases[] = {
        {"syntax", "{\"name\": \"A\",\n  \"children\": [\n    {\"name\": }\n  ]}", "Bad.prefab.json:3:14:"},
        {"unterminated", "{\"name\": \"A\",\n \"tag\": \"x", "Bad.prefab.json:2:"},
        {"empty", "", "Bad.prefab.json:1:1:"},
        {"not an object", "[1, 2]", "1:1: expected an object, found a list"},
        {"unknown type", "{\"name\": \"A\",\n \"components\": [\n  {\"component\": \"NoSuchThing\"}]}",
         "3:17: unknown component type \"NoSuchThing\""},
        {"unknown field",
         "{\"name\": \"A\", \"components\": [\n {\"component\": \"TestLabel\",\n  \"txt\": \"x\"}]}",
         "3:3: TestLabel has no field \"txt\""},
        {"unknown member", "{\"name\": \"A\",\n\"colour\": 1}", "2:1: unknown object member \"colour\""},
        {"no name", "{\"tag\": \"x\"}", "1:1: an object needs a \"name\""},
        {"bad preset", "{\"name\": \"A\", \"rect\": {\"anchors\": \"middle\"}}",
         "1:35: unknown anchor preset"},
        {"bad pair", "{\"name\": \"A\", \"rect\": {\"size\": [1, 2, 3]}}", "1:32: expected two numbers"},
        {"bad layer", "{\"name\": \"A\", \"layer\": 1.5}", "expected a whole number"},
        {"object value", "{\"name\": \"A\", \"components\": [{\"component\": \"TestLabel\", \"text\": {}}]}",
         "a field value cannot be an object"},
        {"bad path",
         "{\"name\": \"A\", \"components\": [{\"component\": \"TestDialog\", \"self\": \"@a//b\"}]}",
         "bad object path"},
        {"missing nested", "{\"name\": \"A\",\n \"children\": [{\"template\": \"Prefer/None\"}]}",
         "2:28: no template \"Prefer/None\""},
        {"escaping nested", "{\"name\": \"A\", \"template\": \"../secret\"}", "no template \"../secret\""},
        {"deep",
         "{\"name\": \"A\", \"children\": "
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
         "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
         "nested deeper than 64 levels"},
        {"nul", "(rebuilt below with its NUL)", "1:14: unexpected NUL"},
        {"bad utf8", "{\"name\": \"\xff\"}", "Bad.prefab.json:1:"},
        {"cut utf8 at the end", "{\"name\": \"\xe4", "Bad.prefab.json:1:"},
    };
    for (const MalformedCase& c : cases) {
        std::string text = c.text;
        // A C string ends at its first NUL, so this text needs an explicit length. The object
        // takes 13 characters, then come the NUL and two letters, 16 in all, which puts the NUL in
        // column 14.
        if (std::string_view(c.name) == "nul") text = std::string("{\"name\": \"A\"}\0xx", 16);
        auto parsed = library_->Parse("Bad", text, Template::Kind::Prefab);
        // A malformed text must come back as an error result; the first one that is accepted ends
        // the test.
        ASSERT_FALSE(parsed.ok()) << c.name;
        EXPECT_NE(parsed.error().find(c.expected), std::string::npos) << c.name << ": " << parsed.error();
    }
}

TEST_F(TemplateTest, TemplatesThatMultiplyBeyondBoundsAreRefused) {
    // Each level holds ten instances of the one below: 10^6 objects at the top.
    Write("L0.prefab.json", R"({"name": "L0"})");
    // Each file names the level below it ten times, so the files stay tiny while the object count
    // grows about tenfold per level.
    for (int level = 1; level <= 6; ++level) {
        std::string text = "{\"name\": \"L" + std::to_string(level) + "\", \"children\": [";
        for (int i = 0; i < 10; ++i)
            text += std::string(i ? ", " : "") + "{\"template\": \"L" + std::to_string(level - 1) + "\"}";
        Write("L" + std::to_string(level) + ".prefab.json", text + "]}");
    }
    auto four = library_->Load("L4");
    ASSERT_TRUE(four.ok()) << four.error();
    // A level counts its own root plus ten of the level below: 1, 11, 111, 1111, 11111.
    EXPECT_EQ((*four)->objectCount(), 11111u);
    auto six = library_->Load("L6");
    // L5 would already hold 10 * 11111 + 1 = 111111 objects, which is over the limit, so L6 is
    // refused as well.
    ASSERT_FALSE(six.ok());
    EXPECT_NE(six.error().find("more than 100000 objects in one instance"), std::string::npos) << six.error();
}

TEST_F(TemplateTest, CyclesAndFieldMismatchesAreReportedNotFatal) {
    // Each file needs the other to be complete, so loading without a check for cycles would never
    // end. The message gives the chain from the requested template back to itself.
    Write("A.prefab.json", R"({"name": "A", "children": [{"template": "B"}]})");
    Write("B.prefab.json", R"({"name": "B", "children": [{"template": "A"}]})");
    auto cyclic = library_->Load("A");
    ASSERT_FALSE(cyclic.ok());
    EXPECT_NE(cyclic.error().find("template cycle: A → B → A"), std::string::npos) << cyclic.error();

    // These mistakes are in the values, not in the structure: text for a number, a name the enum
    // lacks and a path to no object. The template still loads, and each mistake costs only its own
    // field.
    Write(
        "Mixed.prefab.json",
        "{\"name\": \"M\", \"components\": [\n"
        "  {\"component\": \"TestLabel\", \"fontSize\": \"big\", \"text\": \"kept\", \"mode\": \"Tiled\"},\n"
        "  {\"component\": \"TestDialog\", \"titleText\": \"@Nowhere\"}]}");
    TemplatePtr mixed = LoadOk("Mixed");
    ASSERT_TRUE(mixed);
    Engine engine;
    GameObject* made = Instantiate(*mixed, engine.CreateScene("Main"));
    ASSERT_NE(made, nullptr);
    // The refused value leaves the initial 0, and the next field of the same component is still
    // set.
    EXPECT_EQ(made->GetComponent<Label>()->fontSize, 0);
    EXPECT_EQ(made->GetComponent<Label>()->text, "kept");
    // The lines are expected in file order: the two fields of the first component, then the
    // reference in the second. Columns 30 and 31 are where the keys fontSize and titleText start.
    ASSERT_EQ(LoggedErrors().size(), 3u);
    EXPECT_NE(LoggedErrors()[0].find("Mixed.prefab.json:2:30: TestLabel.fontSize: expected a number"),
              std::string::npos)
        << LoggedErrors()[0];
    EXPECT_NE(LoggedErrors()[1].find("TestLabel.mode: expected one of Plain, Sliced, Filled"),
              std::string::npos)
        << LoggedErrors()[1];
    EXPECT_NE(LoggedErrors()[2].find("Mixed.prefab.json:3:31: no object \"Nowhere\""), std::string::npos)
        << LoggedErrors()[2];
}

TEST_F(TemplateTest, LoadSceneReplacesTheSceneAndKeepsPersistentObjects) {
    // This file gives no scene name, so the name checked below comes from the path it is loaded
    // by.
    Write("Scenes/LoginScenes.scene.json", R"({"objects": [
      {"name": "LoginCanvas", "tag": "UICanvas", "components": [{"component": "TestLabel", "text": "login"}]},
      {"name": "Manager"}
    ]})");
    // The path "@Home/Title" starts at the root object UICanvas, although the component sits on
    // Home.
    Write("Scenes/GameMainScene.scene.json", R"({"name": "GameMainScene", "objects": [
      {"name": "UICanvas", "tag": "UICanvas",
       "children": [{"name": "Home", "components": [{"component": "TestDialog", "titleText": "@Home/Title"}],
                     "children": [{"name": "Title", "components": [{"component": "TestLabel"}]}]}]}
    ]})");
    Engine engine;
    // Has to come before the first LoadScene, which takes no engine or library itself and works
    // with the ones given here.
    SceneManager::Install(engine, library_.get());
    SceneManager::LoadScene("LoginScenes");
    ASSERT_NE(engine.activeScene(), nullptr);
    EXPECT_EQ(engine.activeScene()->name(), "LoginScenes");
    EXPECT_EQ(engine.activeScene()->rootCount(), 2u);
    // A Ref becomes empty when its object is destroyed, so it can be tested after the switch, when
    // a raw pointer would dangle.
    Ref<GameObject> loginCanvas = engine.FindWithTag("UICanvas");
    ASSERT_TRUE(loginCanvas);
    EXPECT_EQ(loginCanvas->GetComponent<Label>()->text, "login");
    GameObject* manager = engine.Find("Manager");
    // The manager survives the later loads, which is why its raw pointer may still be compared
    // after them.
    SceneManager::DontDestroyOnLoad(manager);

    // Asks for the next scene from inside an Update, while the engine is in the middle of a frame.
    // It sits on the persistent manager and so outlives the switch; the flag keeps it from asking
    // again in a later frame.
    struct Loader : Component {
        void Update() override {
            if (!asked) SceneManager::LoadScene("GameMainScene");
            asked = true;
        }
        bool asked = false;
    };
    manager->AddComponent<Loader>();
    // One frame must be enough for both the request and the switch, since the old scene is
    // expected to be gone right after it.
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(loginCanvas);
    EXPECT_EQ(engine.activeScene()->name(), "GameMainScene");
    EXPECT_EQ(engine.Find("Manager"), manager);
    GameObject* home = engine.Find("UICanvas/Home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->GetComponent<Dialog>()->titleText.Get(), home->Find("Title")->GetComponent<Label>());
    EXPECT_EQ(home->GetComponent<Dialog>()->awakes, 1);

    SceneManager::LoadScene("NoSuchScene");  // logged, leaves an empty scene
    // The scene takes the requested name although no file was found, and the old scene is still
    // replaced.
    EXPECT_EQ(engine.activeScene()->name(), "NoSuchScene");
    EXPECT_EQ(engine.activeScene()->rootCount(), 0u);
    EXPECT_EQ(engine.Find("Manager"), manager);
}

}  // namespace
}  // namespace ts
