// Pointer routing (down, up, click, drag, scroll), selection, keys and text, focus.

#include "UITestScene.h"
#include "engine/ui/EventHandlers.h"

namespace ts::testui {
namespace {

using Log = std::vector<std::string>;

// Records every event it gets as "<object>:<event>".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    // The log is borrowed, not owned, and must stay alive for as long as events can reach the
    // component.
    explicit Recorder(Log* log) : log_(log) {}
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData& e) override { Add("click" + std::to_string(e.clickCount)); }

protected:
    void Add(const std::string& what) { log_->push_back(gameObject()->name() + ":" + what); }
    Log* log_;
};

// Has no down or up handler, so a test can show that a click handler alone is enough to take a
// press.
class ClickOnly : public Component, public IPointerClickHandler {
public:
    explicit ClickOnly(Log* log) : log_(log) {}
    void OnPointerClick(PointerEventData&) override { log_->push_back(gameObject()->name() + ":click"); }
    Log* log_;
};

// Logs the drag steps but only sums the scroll amounts, so scroll tests read the total instead of
// the log. The dragged total is the sum of the deltas delivered, which shows whether movement
// before the drag began was counted.
class Dragger : public Component,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler,
                public IScrollHandler {
public:
    explicit Dragger(Log* log) : log_(log) {}
    void OnBeginDrag(PointerEventData&) override { log_->push_back(gameObject()->name() + ":begin"); }
    void OnDrag(PointerEventData& e) override {
        dragged += e.delta;
        log_->push_back(gameObject()->name() + ":drag");
    }
    void OnEndDrag(PointerEventData&) override { log_->push_back(gameObject()->name() + ":end"); }
    void OnScroll(PointerEventData& e) override { scrolled += e.scrollDelta; }
    Vector2 dragged, scrolled;
    Log* log_;
};

// Stands in for a text field. Typed text is gathered in its own string, apart from the log, so a
// test can compare the final text without depending on how many events it came in. Selection,
// keys, submit and cancel go to the log, where their order matters.
class Field : public Component,
              public ISelectHandler,
              public IDeselectHandler,
              public IKeyDownHandler,
              public ITextInputHandler,
              public ISubmitHandler,
              public ICancelHandler,
              public IPointerClickHandler {
public:
    explicit Field(Log* log) : log_(log) {}
    void OnSelect(BaseEventData&) override { Add("select"); }
    void OnDeselect(BaseEventData&) override { Add("deselect"); }
    void OnKeyDown(KeyEventData& e) override {
        Add("key " + std::to_string(static_cast<int>(e.key())));
        // Logged after the key entry, so a paste shows up as two entries: the key itself, then
        // "paste".
        if (e.shortcut() == EditShortcut::Paste) Add("paste");
        if (e.key() == Key::Tab) e.Use();
    }
    void OnTextInput(TextEventData& e) override { text += e.text; }
    void OnSubmit(BaseEventData&) override { Add("submit"); }
    void OnCancel(BaseEventData&) override { Add("cancel"); }
    void OnPointerClick(PointerEventData& e) override {
        // The field takes the selection itself when clicked; the handler reaches the event system
        // through the event data.
        e.eventSystem()->SetSelectedGameObject(gameObject());
    }
    std::string text;

private:
    void Add(const std::string& what) { log_->push_back(gameObject()->name() + ":" + what); }
    Log* log_;
};

class Hover : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    explicit Hover(Log* log) : log_(log) {}
    void OnPointerEnter(PointerEventData&) override { log_->push_back(gameObject()->name() + ":enter"); }
    void OnPointerExit(PointerEventData&) override { log_->push_back(gameObject()->name() + ":exit"); }
    Log* log_;
};

// Implements no event handler interface: the focus notice comes through the Component base, so the
// object needs neither a graphic nor the selection to receive it.
class FocusWatcher : public Component {
public:
    void OnApplicationFocus(bool focus) override { seen.push_back(focus); }
    std::vector<bool> seen;
};

class EventSystemTest : public UITest {
protected:
    // Shared by all the recording components of a test, so one comparison also checks the order of
    // events between objects.
    Log log_;
};

TEST_F(EventSystemTest, TapClicksTheFrontMostTargetAndBubblesToItsHandler) {
    GameObject* button = MakeGraphic(canvas_->gameObject(), "Button", 100, 100, 200, 100)->gameObject();
    button->AddComponent<Recorder>(&log_);
    MakeGraphic(button, "Label", 120, 120, 50, 50);  // no handler: events go up to the button
    // Added after Button and therefore in front of it, but at first it covers only 0 to 50 on both
    // axes and leaves the label at 120 free.
    GameObject* cover = MakeGraphic(canvas_->gameObject(), "Cover", 0, 0, 50, 50)->gameObject();

    ASSERT_TRUE(TapObject(driver_, "Canvas/Button/Label"));  // runs the frame
    EXPECT_EQ(log_, (Log{"Button:down", "Button:up", "Button:click1"}));
    log_.clear();

    // Cover has no handler and is a sibling of Button, not its child, so the tap goes up from
    // Cover to the canvas and never passes Button. The pointer still counts as being over an
    // object.
    cover->rectTransform()->SetSizeDelta({1080, 1920});  // a front-most graphic swallows the tap
    QueueTap({150, 150});
    Frame();
    EXPECT_EQ(log_, Log{});
    EXPECT_TRUE(eventSystem_->IsPointerOverGameObject());

    EXPECT_FALSE(QueueTapObject(driver_, "Canvas/Missing"));
}

TEST_F(EventSystemTest, ClickOnlyWhenUpLandsOnTheSameHandler) {
    GameObject* a = MakeGraphic(canvas_->gameObject(), "A", 0, 0, 100, 100)->gameObject();
    GameObject* b = MakeGraphic(canvas_->gameObject(), "B", 500, 0, 100, 100)->gameObject();
    a->AddComponent<Recorder>(&log_);
    b->AddComponent<Recorder>(&log_);

    driver_.PointerDown({50, 50});
    driver_.PointerMove({550, 50});  // no drag handler: moving does not cancel the press
    driver_.PointerUp({550, 50});
    Frame();
    // The up goes to A, which took the press, although the pointer is over B by then. B gets
    // nothing, and A gets no click because the release landed on another handler.
    EXPECT_EQ(log_, (Log{"A:down", "A:up"}));
    log_.clear();

    // Down and up in different frames, and a handler that only clicks takes the press.
    GameObject* c = MakeGraphic(canvas_->gameObject(), "C", 0, 500, 100, 100)->gameObject();
    c->AddComponent<ClickOnly>(&log_);
    driver_.PointerDown({50, 550});
    Frame();
    EXPECT_EQ(log_, Log{});
    // The press is held between frames even though C received no event for the down; the click on
    // release depends on it.
    EXPECT_NE(eventSystem_->PressedPointer(0), nullptr);
    driver_.PointerUp({52, 548});
    Frame();
    EXPECT_EQ(log_, Log{"C:click"});
    EXPECT_EQ(eventSystem_->PressedPointer(0), nullptr);
}

TEST_F(EventSystemTest, DragPastTheThresholdCancelsTheClick) {
    // A button inside a scrolling list: the list drags, the button clicks.
    GameObject* list = MakeGraphic(canvas_->gameObject(), "List", 0, 0, 1080, 1000)->gameObject();
    auto* dragger = list->AddComponent<Dragger>(&log_);
    GameObject* item = MakeGraphic(list, "Item", 0, 0, 1080, 200)->gameObject();
    item->AddComponent<Recorder>(&log_);

    struct Case {
        Vector2 to;
        Log expected;
    };
    // The first target is sqrt(25 + 36) = 7.8 px from the press, so it stays a tap. The second is
    // 12 px away: its halfway move of 6 px is below the threshold and the full move crosses it. At
    // that point the list begins the drag and the item gets its up without a click.
    const Case cases[] = {
        {{105, 106}, {"Item:down", "Item:up", "Item:click1"}},  // under 10 px: still a tap
        {{100, 112}, {"Item:down", "List:begin", "Item:up", "List:drag", "List:end"}},  // the second move
    };
    for (const Case& c : cases) {
        log_.clear();
        driver_.PointerDown({100, 100});
        Frame();
        // Moving in two steps shows that the distance is measured from the press point: each step
        // of the second case is only 6 px long, and only their sum passes 10.
        driver_.PointerMove(Lerp(Vector2{100, 100}, c.to, 0.5f));
        driver_.PointerMove(c.to);
        Frame();
        driver_.PointerUp(c.to);
        Frame(10);  // past the double-click time, so each case starts a new click series
        EXPECT_EQ(log_, c.expected);
    }
    // Only the second case drags, and only its last step from y 106 to 112 is delivered, which
    // gives 6. The first 6 px, moved before the threshold was crossed, are not added.
    EXPECT_FLOAT_EQ(dragger->dragged.y, 6.0f);  // the move that started the drag is its first step
}

TEST_F(EventSystemTest, PointersPressAndClickIndependently) {
    GameObject* a = MakeGraphic(canvas_->gameObject(), "A", 0, 0, 100, 100)->gameObject();
    GameObject* b = MakeGraphic(canvas_->gameObject(), "B", 500, 0, 100, 100)->gameObject();
    a->AddComponent<Recorder>(&log_);
    b->AddComponent<Recorder>(&log_);
    // Pointer 1 is pressed and released entirely inside the press of pointer 0. Each press keeps
    // its own target, so A still gets its up and click last, and both clicks count as the first of
    // a series.
    driver_.PointerDown({50, 50}, 0);
    driver_.PointerDown({550, 50}, 1);
    driver_.PointerUp({550, 50}, 1);
    driver_.PointerUp({50, 50}, 0);
    Frame();
    EXPECT_EQ(log_, (Log{"A:down", "B:down", "B:up", "B:click1", "A:up", "A:click1"}));
}

TEST_F(EventSystemTest, HoverEntersAndLeavesUpToTheSharedAncestor) {
    // Panel holds A and B side by side; Other lies elsewhere.
    GameObject* panel = MakeGraphic(canvas_->gameObject(), "Panel", 0, 0, 400, 100)->gameObject();
    GameObject* a = MakeGraphic(panel, "A", 0, 0, 100, 100)->gameObject();
    GameObject* b = MakeGraphic(panel, "B", 200, 0, 100, 100)->gameObject();
    GameObject* other = MakeGraphic(canvas_->gameObject(), "Other", 0, 500, 100, 100)->gameObject();
    for (GameObject* o : {panel, a, b, other}) o->AddComponent<Hover>(&log_);
    // With this off, a pointer hovers without being pressed, so the plain moves below are enough
    // to cause enter and exit.
    eventSystem_->releaseEndsHover = false;  // a mouse

    // The steps build on each other: what is expected depends on where the step before left the
    // pointer, so they cannot be reordered. Enter events run from the innermost object outwards.
    // Going from A to B leaves Panel silent, because it is an ancestor of both.
    const struct {
        Vector2 to;
        Log expected;
    } steps[] = {
        {{50, 50}, {"A:enter", "Panel:enter"}},
        {{60, 50}, {}},
        {{250, 50}, {"A:exit", "B:enter"}},  // still over the panel
        {{150, 50}, {"B:exit"}},             // the panel itself
        {{50, 550}, {"Panel:exit", "Other:enter"}},
        {{900, 900}, {"Other:exit"}},
    };
    for (const auto& step : steps) {
        log_.clear();
        driver_.PointerMove(step.to);
        Frame();
        EXPECT_EQ(log_, step.expected) << step.to.x << "," << step.to.y;
    }

    eventSystem_->releaseEndsHover = true;  // a finger: over things only while down
    log_.clear();
    // The last step left the pointer over nothing, so the press causes the enter and the release
    // the exit, both within one frame.
    QueueTap({50, 550});
    Frame();
    EXPECT_EQ(log_, (Log{"Other:enter", "Other:exit"}));
}

TEST_F(EventSystemTest, DestroyedPressedObjectIsForgottenSafely) {
    GameObject* a = MakeGraphic(canvas_->gameObject(), "A", 0, 0, 100, 100)->gameObject();
    a->AddComponent<Recorder>(&log_);
    driver_.PointerDown({50, 50});
    Frame();
    Destroy(a);
    Frame();
    driver_.PointerUp({50, 50});
    Frame();
    // The release finds its pressed object gone and delivers nothing, neither up nor click. The
    // first Frame() is needed so that the press is recorded before the object is destroyed.
    EXPECT_EQ(log_, Log{"A:down"});
}

// A handler that switches the UI off, event system included, as a page switch might.
class SwitchOff : public Component, public IPointerDownHandler, public IPointerClickHandler {
public:
    // The object to switch off. The test sets it after adding the component and before the first
    // tap, because both handlers use it without a null check.
    GameObject* target = nullptr;
    bool onDown = false;
    int clicks = 0;
    void OnPointerDown(PointerEventData&) override {
        // Switching off during the down ends the press, so the click handler does not run for that
        // tap.
        if (onDown) target->SetActive(false);
    }
    void OnPointerClick(PointerEventData&) override {
        ++clicks;
        target->SetActive(false);
    }
};

TEST_F(EventSystemTest, HandlerThatDisablesTheEventSystemEndsTheEventSafely) {
    auto* off =
        MakeGraphic(canvas_->gameObject(), "Off", 0, 0, 100, 100)->gameObject()->AddComponent<SwitchOff>();
    off->target = eventSystem_->gameObject();
    for (bool onDown : {false, true}) {
        SCOPED_TRACE(onDown ? "on down" : "on click");
        off->onDown = onDown;
        off->clicks = 0;
        // The pass before left the event system inactive, so it has to be switched on again before
        // the taps are queued.
        eventSystem_->gameObject()->SetActive(true);
        QueueTap({50, 50});
        QueueTap({50, 50});  // arrives while the event system is off: dropped
        Frame();
        // On click, the first tap counts and the second is dropped, which gives 1 and not 2. On
        // down, the first tap already loses its click, which gives 0.
        EXPECT_EQ(off->clicks, onDown ? 0 : 1);
        EXPECT_EQ(eventSystem_->PressedPointer(0), nullptr);
        // While its object is inactive the event system is no longer the current one of the UI
        // system, so the getter gives null.
        EXPECT_EQ(ui_.eventSystem(), nullptr);
    }
}

TEST_F(EventSystemTest, RepeatedTapsCountClicks) {
    GameObject* a = MakeGraphic(canvas_->gameObject(), "A", 0, 0, 100, 100)->gameObject();
    a->AddComponent<Recorder>(&log_);
    QueueTap({50, 50});
    Frame();
    QueueTap({50, 50});
    Frame();
    // Thirty frames without input outlast the double-click time, so the third tap starts again at
    // 1. The first two taps are only a frame apart and count as 1 and 2.
    Frame(30);
    QueueTap({50, 50});
    Frame();
    EXPECT_EQ(log_, (Log{"A:down", "A:up", "A:click1", "A:down", "A:up", "A:click2", "A:down", "A:up",
                         "A:click1"}));
}

TEST_F(EventSystemTest, ScrollBubblesToTheScrollHandler) {
    GameObject* list = MakeGraphic(canvas_->gameObject(), "List", 0, 0, 500, 500)->gameObject();
    auto* dragger = list->AddComponent<Dragger>(&log_);
    MakeGraphic(list, "Row", 0, 0, 500, 50);
    driver_.Scroll({0, -3}, {10, 10});
    // The list ends at 500 on both axes, so this scroll finds no target. If it were delivered, the
    // total would be -6 instead of -3.
    driver_.Scroll({0, -3}, {900, 900});  // over nothing
    Frame();
    EXPECT_FLOAT_EQ(dragger->scrolled.y, -3.0f);
}

TEST_F(EventSystemTest, SelectedObjectGetsKeysTextSubmitAndCancel) {
    GameObject* field = MakeGraphic(canvas_->gameObject(), "Field", 0, 0, 500, 100)->gameObject();
    auto* f = field->AddComponent<Field>(&log_);
    GameObject* other = MakeGraphic(canvas_->gameObject(), "Other", 0, 500, 500, 100)->gameObject();
    other->AddComponent<ClickOnly>(&log_);

    // Input is handled in the order it was queued, so this text comes before the tap that selects
    // the field and must not appear in the field's text.
    driver_.Text("lost");  // nothing selected yet
    ASSERT_TRUE(QueueTapObject(driver_, "Canvas/Field"));
    Frame();
    EXPECT_EQ(eventSystem_->currentSelectedGameObject(), field);
    EXPECT_TRUE(ui_.WantsTextInput());

    driver_.Text("h\xC3\xA9");
    // The line break is removed from typed text, and the lone 0xFF byte becomes U+FFFD, the three
    // bytes EF BF BD at the end of the expected string. The pieces of both Text() calls are
    // joined.
    driver_.Text("llo\n\xFF");
    driver_.KeyDown(Key::Backspace);
    driver_.KeyUp(Key::Backspace);
    QueueShortcut(driver_, EditShortcut::Paste);
    driver_.KeyDown(Key::Tab);  // used by the field; would neither submit nor cancel anyway
    driver_.KeyDown(Key::Enter);
    driver_.KeyDown(Key::Escape);
    Frame();
    EXPECT_EQ(f->text, "h\xC3\xA9llo\xEF\xBF\xBD");
    auto key = [](Key k) { return "Field:key " + std::to_string(static_cast<int>(k)); };
    // The paste shortcut arrives with Key::Unknown, so only e.shortcut() identifies it. Enter and
    // Escape reach the key handler first and cause submit and cancel afterwards, because the field
    // did not use them.
    EXPECT_EQ(log_, (Log{"Field:select", key(Key::Backspace), key(Key::Unknown), "Field:paste", key(Key::Tab),
                         key(Key::Enter), "Field:submit", key(Key::Escape), "Field:cancel"}));
    log_.clear();

    // Pressing somewhere that is not selectable clears the selection.
    ASSERT_TRUE(QueueTapObject(driver_, "Canvas/Other"));
    Frame();
    // The deselect comes before the click, so the old field has already given up the selection
    // when the new target's handler runs.
    EXPECT_EQ(log_, (Log{"Field:deselect", "Other:click"}));
    EXPECT_EQ(eventSystem_->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(ui_.WantsTextInput());
}

TEST_F(EventSystemTest, KeyDownLastsExactlyOneFrame) {
    std::vector<int> downFrames;
    // Counts its own updates, so the recorded numbers are frames since the poller started, not
    // frames of the engine.
    struct Poller : Component {
        std::vector<int>* frames = nullptr;
        int frame = 0;
        void Update() override {
            ++frame;
            if (engine().input().GetKeyDown(Key::Escape)) frames->push_back(frame);
        }
    };
    auto* poller = scene_.CreateGameObject("Poller")->AddComponent<Poller>();
    poller->frames = &downFrames;
    Frame();                       // frame 1 (Start ran, Update runs from here)
    driver_.KeyDown(Key::Escape);  // read at the start of frame 2
    Frame(3);                      // held through frames 2–4
    driver_.KeyUp(Key::Escape);
    driver_.PressKey(Key::Escape);  // up, then down and up, all inside frame 5 (PressKey runs it)
    Frame();
    // The key is held through frames 2 to 4 but reported as down only in 2. In frame 5 it goes
    // down and up again before Update() runs, and the poll still sees it.
    EXPECT_EQ(downFrames, (std::vector<int>{2, 5}));
    EXPECT_FALSE(engine_.input().GetKey(Key::Escape));
}

TEST_F(EventSystemTest, FocusChangesAreBroadcastAndReleasePresses) {
    auto* watcher = scene_.CreateGameObject("Watcher")->AddComponent<FocusWatcher>();
    GameObject* list = MakeGraphic(canvas_->gameObject(), "List", 0, 0, 1080, 1000)->gameObject();
    list->AddComponent<Dragger>(&log_);
    driver_.PointerDown({100, 100});
    driver_.PointerMove({100, 200});
    Frame();
    driver_.SetFocus(false);
    driver_.SetFocus(false);  // no change: no second broadcast
    Frame();
    // Losing focus ends the running drag with no pointer up: "List:end" comes from the focus
    // change alone. The 100 px move had begun the drag in the frame before.
    EXPECT_EQ(log_, (Log{"List:begin", "List:drag", "List:end"}));
    EXPECT_FALSE(engine_.hasFocus());
    driver_.PointerUp({100, 200});  // the stale up of the cancelled press is ignored
    driver_.SetFocus(true);
    Frame();
    // The repeated SetFocus(false) adds no entry, and the log stays at three because the late
    // pointer up finds no press to end.
    EXPECT_EQ(watcher->seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(log_.size(), 3u);
}

}  // namespace
}  // namespace ts::testui

namespace ts::testui {
namespace {

// Builds the scene by hand, without the UITest fixture, because the components have to exist
// before Install() runs. The UI system must find them itself, as their creation happened before it
// was there to be told.
TEST(UISystemInstall, PicksUpCanvasesAndEventSystemsMadeBeforeIt) {
    Engine engine;
    Scene& scene = engine.CreateScene("Main");
    auto* es = scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    GameObject* button = canvas->AddChild("Button");
    button->AddComponent<Graphic>();
    Log log;
    button->AddComponent<ClickOnly>(&log);

    UISystem& ui = UISystem::Install(engine);
    HeadlessDriver driver(engine);
    driver.Resize(540, 960);
    driver.Step();
    EXPECT_EQ(ui.eventSystem(), es);
    // 540 / 1080 and 960 / 1920 are both 0.5, so the canvas found at install follows the screen
    // like one created later.
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->appliedScale(), 0.5f, 1e-5f);
    ASSERT_TRUE(TapObject(driver, "Canvas/Button"));
    EXPECT_EQ(log, Log{"Button:click"});
}

}  // namespace
}  // namespace ts::testui
