/*
 * Drives the client's HTTP layer against a loopback HTTPS peer and checks what reaches the
 * callbacks, the wire and the log. A test sets the peer's reply with Answer, posts, and then steps
 * the engine until the callback has run or the peer has seen the request. Replies built with a
 * trailing true are held until Release, which lets a test stop a request, end its page or replace
 * its scene while it is in flight. After such an end the tests keep stepping for some
 * milliseconds, so that a late callback would still be counted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "core/ConstantField.h"
#include "core/DateTimeUtils.h"
#include "core/LangConst.h"
#include "engine/Encoding.h"
#include "net/ApiCalls.h"
#include "net/HttpRestful.h"
#include "net/PostTasks.h"
#include "net/RequestSignature.h"
#include "records/Api.h"
#include "tests/net/NetTestSupport.h"

namespace ts {
namespace {

using test::Envelope;
using test::PeerAnswer;
using test::PeerRequest;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The default LevelNum of 0 is what a caller sees when no data arrived, so answers with data use
// other numbers.
struct Sample {
    int LevelNum = 0;
    std::string Name;
    TS_RECORD(Sample, LevelNum, Name)
};

// BaseReq adds no keys of its own, so the body holds just these two. The password gives the
// logging test something that must be masked.
struct LoginLike : BaseReq {
    std::string Account;
    std::string Password;
    TS_RECORD_DERIVED(LoginLike, BaseReq, Account, Password)
};

// What one callback saw.
template <typename T>
struct Outcome {
    // A count rather than a flag, so that a missing answer and a repeated one both show up.
    int calls = 0;
    bool ok = false;
    std::string msg;
    T payload{};

    // The lambda keeps a pointer to this object, so the Outcome must stay alive and in place until
    // its request has answered or been stopped.
    PostCallback<T> Callback() {
        return [this](bool isOk, std::string text, T result) {
            ++calls;
            ok = isOk;
            msg = std::move(text);
            payload = std::move(result);
        };
    }
};

class HttpRestfulTest : public test::NetTest {
protected:
    // Posts with the stored token, waits for the first call, then steps 5 ms more so that a second
    // call would break the count. The outcome is returned by value only after that, when the
    // callback's pointer into the local is no longer needed.
    template <typename T = Sample>
    Outcome<T> PostAndWait(std::string_view path, const auto& request) {
        Outcome<T> outcome;
        Api::Post<T>(path, request, outcome.Callback());
        EXPECT_TRUE(StepUntil([&] { return outcome.calls > 0; })) << path;
        StepFor(std::chrono::milliseconds(5));
        EXPECT_EQ(outcome.calls, 1) << path;
        return outcome;
    }
};

// A plain TCP listener on a loopback port that only counts the connections made to it: the plain
// HTTP server that no exchange of the transport may reach.
class PlainListener {
public:
    PlainListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Also an in-out argument: getsockname reads the room available from it and writes back
        // the real size.
        socklen_t size = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(fd_, 8);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        // The port was left at 0 for bind, so the system chose a free one. getsockname has just
        // stored it in network byte order, hence the conversion.
        port_ = ntohs(address.sin_port);
        // Started last, once the descriptor is listening and the port is known, because the thread
        // uses fd_ at once.
        thread_ = std::thread([this] {
            while (!stopping_) {
                pollfd wait{fd_, POLLIN, 0};
                // The 20 ms limit brings the loop back to stopping_ regularly. A bare accept would
                // block while nobody connects, and the join in the destructor would never return.
                if (::poll(&wait, 1, 20) <= 0) continue;
                if (int client = ::accept(fd_, nullptr, nullptr); client >= 0) {
                    ++connections_;
                    ::close(client);
                }
            }
        });
    }
    ~PlainListener() {
        // The order matters: signal, join, then close. Closing first would leave the thread
        // polling a descriptor that the system may already have given to something else.
        stopping_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int connections() const { return connections_.load(); }

private:
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the test's thread and the listener's thread both touch these two without a
    // lock.
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// A cipher text whose last block does not decrypt to a valid fill.
std::string BadFillData() {
    // This is valid Base64 of 16 bytes, so the text gets past the decoding step that stops "@@@@"
    // and fails later, in decryption.
    Bytes cipher(16, 0x5a);
    return Base64Encode(cipher);
}

TEST_F(HttpRestfulTest, EveryAnswerReachesTheCallerOnceWithItsOutcome) {
    struct Case {
        const char* name;
        std::string_view path;
        int status;
        std::string body;
        bool ok;
        std::string msg;  // expected exactly, unless empty: then any message
        // Stays 0 for each failure, since a refused answer hands over a default record.
        int levelNum;
    };
    const std::string good = R"({"LevelNum":7,"Name":"seven"})";
    // Codes 101 and 102 get fixed client texts only for the start game path; from PassGame, 101
    // keeps the server's text. The HTTP status outranks the body: a 500 with a good envelope fails
    // with the status line as its message. Key names match in any letter case, and missing data
    // counts as null data.
    const Case cases[] = {
        {"200 with data", Api::GetDataByLevelNum, 200, Envelope(200, good, "fine"), true, "fine", 7},
        {"200 with null data", Api::GetDataByLevelNum, 200, Envelope(200, std::nullopt, "fine"), true, "fine",
         0},
        {"200, data key missing", Api::GetDataByLevelNum, 200, R"({"success":200,"msg":"m"})", true, "m", 0},
        {"keys in other letter case", Api::GetDataByLevelNum, 200, R"({"SUCCESS":200,"Msg":"m","Data":null})",
         true, "m", 0},
        {"101 from start game", Api::StartGame, 200, Envelope(101, std::nullopt, "no money"), false,
         "credit is low", 0},
        {"102 from start game", Api::StartGame, 200, Envelope(102, std::nullopt, "passed"), false,
         "this level is pass", 0},
        {"101 from another path", Api::PassGame, 200, Envelope(101, std::nullopt, "server text"), false,
         "server text", 0},
        {"another code", Api::PassGame, 200, Envelope(500, std::nullopt, "broken"), false, "broken", 0},
        {"HTTP 500 with a good envelope", Api::PassGame, 500, Envelope(200, good, "fine"), false,
         "HTTP/1.1 500 Internal Server Error", 0},
        {"HTTP 404", Api::PassGame, 404, "", false, "HTTP/1.1 404 Not Found", 0},
        {"empty body", Api::PassGame, 200, "", false, "", 0},
        {"literal null", Api::PassGame, 200, "null", false, "", 0},
        {"not JSON", Api::PassGame, 200, "<html>", false, "", 0},
        {"data not Base64", Api::PassGame, 200, R"({"data":"@@@@","success":200,"msg":"m"})", false, "", 0},
        {"data with a bad fill", Api::PassGame, 200,
         R"({"data":")" + BadFillData() + R"(","success":200,"msg":"m"})", false, "", 0},
        {"payload not JSON", Api::PassGame, 200, Envelope(200, "not json"), false, "", 0},
        {"payload of another shape", Api::PassGame, 200, Envelope(200, "[1,2]"), false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the peer's reply before the next post, so that one peer serves the whole table.
        Answer(PeerAnswer{c.status, c.body});
        Outcome<Sample> outcome = PostAndWait(c.path, BaseReq{});
        EXPECT_EQ(outcome.ok, c.ok);
        if (c.msg.empty()) {
            // The text for unreadable answers depends on the loaded language, and a later test
            // compares it exactly.
            EXPECT_FALSE(outcome.msg.empty());
        } else {
            EXPECT_EQ(outcome.msg, c.msg);
        }
        EXPECT_EQ(outcome.payload.LevelNum, c.levelNum);
    }
}

TEST_F(HttpRestfulTest, PayloadsOfEveryKindAndTheirDefaults) {
    Answer(PeerAnswer{200, Envelope(200, "true")});
    EXPECT_TRUE(PostAndWait<bool>(Api::UpdateById, BaseReq{}).payload);
    Answer(PeerAnswer{200, Envelope(200, "42")});
    EXPECT_EQ(PostAndWait<int>(Api::ActivityCallback, BaseReq{}).payload, 42);
    // The second element shows two rules at once: "levelnum" still fills LevelNum, and the unknown
    // key Extra is ignored.
    Answer(PeerAnswer{200, Envelope(200, R"([{"LevelNum":1},{"levelnum":2,"Extra":true}])")});
    auto list = PostAndWait<std::vector<Sample>>(Api::GetTandleTaskList, BaseReq{}).payload;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].LevelNum, 2);
    // 21 entries at 10 a page make 3 pages, so page 2 has a next one.
    Answer(PeerAnswer{200, Envelope(200, R"({"PageIndex":1,"PageSize":10,"TotalPage":3,"TotalCount":21,
                                            "Items":[{"LevelNum":5}]})")});
    auto page = PostAndWait<BasePageBean<Sample>>(Api::GetPageList, PageReq{}).payload;
    EXPECT_TRUE(page.hasNextPage(2));
    EXPECT_EQ(page.Items.at(0).LevelNum, 5);
    // A caller that asks for no payload succeeds whatever shape the data has.
    Answer(PeerAnswer{200, Envelope(200, R"({"anything":[1]})")});
    EXPECT_TRUE(PostAndWait<NoPayload>(Api::AppInstall, BaseReq{}).ok);

    // No data: false, 0 and none.
    Answer(PeerAnswer{200, Envelope(200, std::nullopt)});
    auto noBool = PostAndWait<bool>(Api::UpdateById, BaseReq{});
    EXPECT_TRUE(noBool.ok);
    EXPECT_FALSE(noBool.payload);
    EXPECT_EQ(PostAndWait<int>(Api::ActivityCallback, BaseReq{}).payload, 0);
    // With an optional payload the caller can tell missing data from a record of default values,
    // which a plain Sample cannot show.
    auto noRecord = PostAndWait<std::optional<Sample>>(Api::GetDataByLevelNum, BaseReq{});
    EXPECT_TRUE(noRecord.ok);
    EXPECT_FALSE(noRecord.payload.has_value());
}

TEST_F(HttpRestfulTest, HeadersGoOutInOrderWithASignatureTheServerCanVerify) {
    platform_.prefs.SetString(ConstantField::Token, "tok-123");
    UserUtils::SaveLanguageSetting("de-DE");
    Answer(PeerAnswer{200, Envelope(200, std::nullopt)});
    LoginLike request;
    request.Account = "amy";
    request.Password = "hunter2";
    // Taken before the post, so that the signed timestamp can be bounded from both sides without
    // knowing it exactly.
    const std::int64_t before = DateTimeUtils::GetTimeNow13();
    // The query string belongs to the path given to Post and must arrive in the request target
    // unchanged.
    PostAndWait(std::string(Api::CoinCain) + "?type=2", request);

    const auto requests = peer_.requests();
    ASSERT_EQ(requests.size(), 1u);
    const PeerRequest& seen = requests[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, std::string(Api::CoinCain) + "?type=2");
    EXPECT_EQ(seen.body, R"({"Account":"amy","Password":"hunter2"})");

    // Collects only the headers the client sets itself, in the order they arrived. Others, such as
    // those an HTTP library adds, would make the count and the positions unpredictable.
    std::vector<std::pair<std::string, std::string>> ours;
    for (const auto& [name, value] : seen.headers)
        if (name == "Accept" || name == "Content-type" || name == "Language" || name == "Authorization" ||
            name == "Imei")
            ours.emplace_back(name, value);
    ASSERT_EQ(ours.size(), 5u);
    EXPECT_EQ(ours[0], (std::pair<std::string, std::string>{"Accept", "application/json"}));
    EXPECT_EQ(ours[1],
              (std::pair<std::string, std::string>{"Content-type", "application/json;charset=utf-8"}));
    EXPECT_EQ(ours[2], (std::pair<std::string, std::string>{"Language", "de-DE"}));
    EXPECT_EQ(ours[3].first, "Authorization");
    EXPECT_EQ(ours[4], (std::pair<std::string, std::string>{"Imei", platform_.device.DeviceId()}));

    // Verify returns the fields that were signed, so each can be compared with its source: stored
    // token, app version, device and clock.
    Result<SignedRequest> signedBy = RequestSignature::Verify(ours[3].second, test::kSecret);
    ASSERT_TRUE(signedBy) << signedBy.error();
    EXPECT_EQ(signedBy->key, "tok-123");
    EXPECT_EQ(signedBy->version, UserUtils::GetAppVersionName());
    EXPECT_EQ(signedBy->imei, platform_.device.DeviceId());
    EXPECT_EQ(signedBy->channel, "1");
    EXPECT_GE(signedBy->timestamp, before);
    EXPECT_LE(signedBy->timestamp, DateTimeUtils::GetTimeNow13());
    // The value is exactly the signature's function of its inputs.
    EXPECT_EQ(ours[3].second,
              RequestSignature::Authorization("tok-123", signedBy->version, signedBy->timestamp,
                                              signedBy->imei, test::kSecret));
}

TEST_F(HttpRestfulTest, TheTokenSignedWithIsTheGivenOneTheStoredOneOrNone) {
    struct Case {
        const char* name;
        std::string stored;
        // Absent means "use the stored token", while an empty string means "sign without one". The
        // two must stay distinct, or a caller could not post without a token while one is stored.
        std::optional<std::string> given;
        std::string expectedKey;
    };
    const Case cases[] = {
        {"stored token", "stored", std::nullopt, "stored"},
        {"given token wins", "stored", std::string("given"), "given"},
        {"given empty token is not replaced", "stored", std::string(""), ""},
        {"logged out", "", std::nullopt, ""},
        {"blank token", "   ", std::nullopt, ""},
    };
    Answer(PeerAnswer{200, Envelope(200, std::nullopt)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_.prefs.SetString(ConstantField::Token, c.stored);
        Outcome<NoPayload> outcome;
        Api::Post<NoPayload>(Api::quickLogin, BaseReq{}, c.given, outcome.Callback());
        ASSERT_TRUE(StepUntil([&] { return outcome.calls > 0; }));
        // The peer keeps the requests of all earlier cases, so the last one belongs to this case.
        const std::string header = *peer_.requests().back().Header("Authorization");
        Result<SignedRequest> signedBy = RequestSignature::Verify(header, test::kSecret);
        ASSERT_TRUE(signedBy) << signedBy.error();
        EXPECT_EQ(signedBy->key, c.expectedKey);
        // The header is Base64 of readable text. With an empty token the "key=" part is left out
        // altogether, rather than written with no value.
        const std::string plain = BytesToString(Base64Decode(header).value());
        EXPECT_EQ(plain.find("key=") != std::string::npos, !c.expectedKey.empty());
    }
}

TEST_F(HttpRestfulTest, ABareRequestIsSentAsAnEmptyObject) {
    Answer(PeerAnswer{200, Envelope(200, std::nullopt)});
    PostAndWait(Api::GetDiamondBalance, BaseReq{});
    EXPECT_EQ(peer_.requests().at(0).body, "{}");
}

TEST_F(HttpRestfulTest, LoginExpiredNeverReachesTheCaller) {
    std::vector<std::string> expired;
    // Takes the place of the default handler, which would reload the main scene. The lambda writes
    // to the local list, so the message can be checked.
    engine_.services().Provide<LoginExpiredHandler>(std::make_unique<LoginExpiredHandler>(
        LoginExpiredHandler{[&](const std::string& msg) { expired.push_back(msg); }}));
    Answer(PeerAnswer{200, Envelope(4002, std::nullopt, "please log in again")});
    Outcome<Sample> outcome;
    Api::Post<Sample>(Api::GetDiamondBalance, BaseReq{}, outcome.Callback());
    // Waits for the handler and not for the outcome, whose count must stay 0 here.
    ASSERT_TRUE(StepUntil([&] { return !expired.empty(); }));
    StepFor(std::chrono::milliseconds(20));
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(expired, std::vector<std::string>{"please log in again"});
}

TEST_F(HttpRestfulTest, TheDefaultLoginExpiredHandlerClearsTheLoginAndReloadsTheMainScene) {
    // Three values that belong to the login and one that does not: after the expiry the first
    // three are gone and the language is kept.
    platform_.prefs.SetString(ConstantField::Token, "old");
    platform_.prefs.SetString(ConstantField::UserInfo, "{}");
    platform_.prefs.SetString(ConstantField::NoticeDialogShow, "5");
    UserUtils::SaveLanguageSetting("fr-FR");
    Answer(PeerAnswer{200, Envelope(4002, std::nullopt, "expired")});
    Outcome<Sample> outcome;
    Api::Post<Sample>(Api::GetDiamondBalance, BaseReq{}, outcome.Callback());
    ASSERT_TRUE(StepUntil([&] { return !loadedScenes_.empty(); }));
    EXPECT_EQ(loadedScenes_, std::vector<std::string>{"GameMainScene"});
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_FALSE(UserUtils::IsLogin());
    EXPECT_FALSE(platform_.prefs.HasKey(ConstantField::UserInfo));
    EXPECT_FALSE(platform_.prefs.HasKey(ConstantField::NoticeDialogShow));
    EXPECT_EQ(UserUtils::GetLanguageSetting(), "fr-FR");
}

TEST_F(HttpRestfulTest, AStoppedRequestNeverCallsBack) {
    // The trailing true holds both replies until Release, so the stop surely comes before the
    // answer.
    Answer(PeerAnswer{200, Envelope(200, std::nullopt), "application/json", true});
    Outcome<Sample> stopped, kept;
    PostHandle handle = Api::Post<Sample>(Api::GetDiamondBalance, BaseReq{}, stopped.Callback());
    // The second request is the yardstick: once it has called back, replies are known to be
    // flowing, and the silence of the stopped one means something.
    Api::Post<Sample>(Api::GetDiamondBalance, BaseReq{}, kept.Callback());
    // Both requests must have reached the peer first; otherwise the stop might only cancel one
    // that had never been sent.
    ASSERT_TRUE(StepUntil([&] { return peer_.requests().size() == 2; }));
    Api::StopPost(handle);
    peer_.Release();
    ASSERT_TRUE(StepUntil([&] { return kept.calls == 1; }));
    StepFor(std::chrono::milliseconds(30));
    EXPECT_EQ(stopped.calls, 0);
    Api::StopPost(handle);  // stopping again, or after the end, does nothing
}

// A page that makes requests: its own, and through its per-path table.
class RequestingPage : public Component {
public:
    // Tied to the page it is a member of, which is how the table's requests end with that page.
    PostTasks tasks{*this};
    std::optional<Answer<Sample>> awaited;
    // The routine is suspended at co_await and stores the answer when it resumes, so a filled
    // awaited tells the test that it ran to its end.
    Routine AwaitLevel() { awaited = co_await Post<Sample>(*this, Api::GetDataByLevelNum, BaseReq{}); }
};

TEST_F(HttpRestfulTest, APageTableKeepsOneRequestPerPathAndStopsThemWithThePage) {
    Answer(PeerAnswer{200, Envelope(200, R"({"LevelNum":9})"), "application/json", true});
    Outcome<Sample> first, second, other, orphan;
    GameObject* page = engine_.activeScene()->CreateGameObject("Page");
    PostTasks& tasks = page->AddComponent<RequestingPage>()->tasks;
    tasks.Post<Sample>(Api::GetDataByLevelNum, BaseReq{}, first.Callback());
    // The same path again: this stops the first request and takes its place, so three posts leave
    // two entries in the table.
    tasks.Post<Sample>(Api::GetDataByLevelNum, BaseReq{}, second.Callback());
    tasks.Post<Sample>(Api::GetDiamondBalance, BaseReq{}, other.Callback());
    EXPECT_EQ(tasks.size(), 2u);
    ASSERT_TRUE(StepUntil([&] { return peer_.requests().size() >= 2; }));  // the stopped one may never go out
    peer_.Release();
    ASSERT_TRUE(StepUntil([&] { return second.calls == 1 && other.calls == 1; }));
    EXPECT_EQ(second.payload.LevelNum, 9);
    EXPECT_EQ(tasks.size(), 0u) << "finished requests leave the table";

    tasks.Post<Sample>(Api::GetDiamondBalance, BaseReq{}, orphan.Callback());
    EXPECT_TRUE(tasks.IsRunning(Api::GetDiamondBalance));
    // The orphan request is still listed as running at this point. Destroying the page must stop
    // it, which the running count of 0 below confirms.
    Destroy(page);  // the page goes, and its request with it
    StepFor(std::chrono::milliseconds(30));
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(orphan.calls, 0);
    EXPECT_EQ(HttpRestful::Instance().RunningCount(), 0u);
}

// A page's own requests end with it: hidden, disabled or destroyed before the answer, it never
// hears it; a hidden page cannot ask at all.
enum class PageEnd { Hidden, Disabled, Destroyed };
// Runs the one test body below once for each way a page can end.
class OwnedRequestTest : public HttpRestfulTest, public ::testing::WithParamInterface<PageEnd> {};

TEST_P(OwnedRequestTest, NoAnswerAfterThePageEnds) {
    const PageEnd end = GetParam();
    Answer(PeerAnswer{200, Envelope(200, R"({"LevelNum":4})"), "application/json", true});
    GameObject* object = engine_.activeScene()->CreateGameObject("Page");
    auto* page = object->AddComponent<RequestingPage>();
    Outcome<Sample> outcome;
    // The result tells whether the request was accepted, and an active page's request is. It is
    // then counted as work the page owns.
    ASSERT_TRUE(Post<Sample>(*page, Api::GetDataByLevelNum, BaseReq{}, outcome.Callback()));
    EXPECT_EQ(page->ownedWorkCount(), 1u);
    ASSERT_TRUE(StepUntil([&] { return peer_.requests().size() == 1; }));
    if (end == PageEnd::Hidden) object->SetActive(false);
    if (end == PageEnd::Disabled) page->SetEnabled(false);
    if (end == PageEnd::Destroyed) Destroy(object);
    // The checks follow one more frame, which gives the end of the page time to take effect.
    driver_.Step();
    // After Destroy the page pointer may dangle, so it is not read in that case.
    if (end != PageEnd::Destroyed) EXPECT_EQ(page->ownedWorkCount(), 0u);
    EXPECT_EQ(HttpRestful::Instance().RunningCount(), 0u) << "stopped, not just ignored";
    peer_.Release();
    StepFor(std::chrono::milliseconds(30));
    EXPECT_EQ(outcome.calls, 0);
    // A hidden page gets a false result at once, its callback stays silent, and the peer's count
    // remains at the one earlier request.
    if (end == PageEnd::Hidden) {
        Outcome<Sample> refused;
        EXPECT_FALSE(Post<Sample>(*page, Api::GetDataByLevelNum, BaseReq{}, refused.Callback()));
        StepFor(std::chrono::milliseconds(10));
        EXPECT_EQ(refused.calls, 0);
        EXPECT_EQ(peer_.requests().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, OwnedRequestTest,
                         ::testing::Values(PageEnd::Hidden, PageEnd::Disabled, PageEnd::Destroyed));

TEST_F(HttpRestfulTest, ARoutineAwaitsItsPagesRequest) {
    Answer(PeerAnswer{200, Envelope(200, R"({"LevelNum":6,"Name":"six"})")});
    auto* page = engine_.activeScene()->CreateGameObject("Page")->AddComponent<RequestingPage>();
    // The page runs its own routine, so both the routine and the request it awaits belong to the
    // same component.
    page->StartCoroutine(page->AwaitLevel());
    ASSERT_TRUE(StepUntil([&] { return page->awaited.has_value(); }));
    EXPECT_TRUE(page->awaited->isOk);
    EXPECT_EQ(page->awaited->result.Name, "six");

    // A refusal reaches the routine as a value with isOk false and the server's text, so the code
    // after co_await still runs.
    Answer(PeerAnswer{200, Envelope(7, std::nullopt, "not today")});
    // Without the reset the next wait would be satisfied at once by the first answer.
    page->awaited.reset();
    page->StartCoroutine(page->AwaitLevel());
    ASSERT_TRUE(StepUntil([&] { return page->awaited.has_value(); }));
    EXPECT_FALSE(page->awaited->isOk);
    EXPECT_EQ(page->awaited->msg, "not today");
}

TEST_F(HttpRestfulTest, RequestsInFlightDieWithTheirScene) {
    Answer(PeerAnswer{200, Envelope(200, std::nullopt), "application/json", true});
    Outcome<Sample> outcome;
    PostHandle handle = Api::Post<Sample>(Api::GetDiamondBalance, BaseReq{}, outcome.Callback());
    ASSERT_TRUE(StepUntil([&] { return peer_.requests().size() == 1; }));
    // The component that runs the requests sits on an object in the active scene, which is why
    // replacing the scene takes the requests with it.
    GameObject* host = engine_.Find("HttpRestful");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetComponent<HttpRestful>(), &HttpRestful::Instance());

    engine_.LoadScene("LoginScenes");  // replaces the scene, host and all
    driver_.Step();
    // The handle does not keep the host alive: its reference reads as null once the scene is gone,
    // and that makes the later StopPost harmless.
    EXPECT_EQ(handle.host.Get(), nullptr);
    EXPECT_EQ(HttpRestful::Current(), nullptr);
    // The reply is let go only after the host has disappeared, so it finds nobody to call.
    peer_.Release();
    StepFor(std::chrono::milliseconds(30));
    EXPECT_EQ(outcome.calls, 0);
    Api::StopPost(handle);  // harmless once the host is gone

    // The next call makes a new host in the new scene, and it works.
    Answer(PeerAnswer{200, Envelope(200, R"({"LevelNum":3})")});
    EXPECT_EQ(PostAndWait(Api::GetDataByLevelNum, BaseReq{}).payload.LevelNum, 3);
    EXPECT_EQ(HttpRestful::Instance().gameObject()->scene().name(), "LoginScenes");
}

TEST_F(HttpRestfulTest, TwoRequestsOfOneFrameBothCallBack) {
    // Echoes each body back as its data, so each callback can be matched with the request it
    // belongs to.
    Answer([](const PeerRequest& request) { return PeerAnswer{200, Envelope(200, request.body)}; });
    Outcome<Sample> first, second;
    Api::Post<Sample>(Api::GetDataByLevelNum, Sample{1, "a"}, first.Callback());
    Api::Post<Sample>(Api::GetDataByLevelNum, Sample{2, "b"}, second.Callback());
    ASSERT_TRUE(StepUntil([&] { return first.calls == 1 && second.calls == 1; }));
    EXPECT_EQ(first.payload.LevelNum, 1);
    EXPECT_EQ(second.payload.Name, "b");
    // Signed in the same frame, yet with different timestamps: the server takes each value once.
    ASSERT_EQ(peer_.requests().size(), 2u);
    std::vector<std::int64_t> stamps;
    for (const auto& request : peer_.requests()) {
        auto signedBy = RequestSignature::Verify(*request.Header("Authorization"), test::kSecret);
        ASSERT_TRUE(signedBy) << signedBy.error();
        stamps.push_back(signedBy->timestamp);
    }
    // Only inequality is checked, because the two requests may reach the peer in either order.
    EXPECT_NE(stamps[0], stamps[1]);
}

TEST_F(HttpRestfulTest, CertificatesAreChecked) {
    // A server whose certificate comes from an authority the client does not trust, and one whose
    // certificate names another host.
    test::TempFolder otherFolder;
    // This certificate names localhost correctly, so its unknown issuer is the only reason left to
    // refuse it.
    const test::TestCertificates stranger =
        test::TestCertificates::Create(otherFolder.path(), "DNS:localhost");
    test::HttpsPeer untrusted(stranger.certFile, stranger.keyFile, [](const PeerRequest&) {
        return PeerAnswer{200, Envelope(200, std::nullopt)};
    });
    Answer(PeerAnswer{200, Envelope(200, std::nullopt)});
    // The second address reaches the usual peer, whose authority is trusted, by a name its
    // certificate does not carry. Each address thus tests one check alone.
    const std::string urls[] = {untrusted.Url() + std::string(Api::GetDiamondBalance),
                                peer_.Url("127.0.0.1") + std::string(Api::GetDiamondBalance)};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        Outcome<Sample> outcome;
        // Called on the host directly, because Api::Post takes a path and these addresses include
        // the server.
        HttpRestful::Instance().Post<Sample>(url, "{}", std::nullopt, outcome.Callback());
        ASSERT_TRUE(StepUntil([&] { return outcome.calls > 0; }));
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.msg.empty());
    }
    // The peers saw no request at all: the connection fails before any header or body is sent.
    EXPECT_EQ(untrusted.answered(), 0);
    EXPECT_TRUE(peer_.requests().empty());
}

TEST_F(HttpRestfulTest, ImagesArriveAsBytes) {
    Answer([](const PeerRequest& request) {
        // The first byte, 0x89, cannot begin a UTF-8 character, so the comparison below shows that
        // the body is passed on as raw bytes. The escape ends at P, which is not a hex digit.
        if (request.target == "/flag.png") return PeerAnswer{200, "\x89PNG-bytes", "image/png"};
        return PeerAnswer{404, "missing", "text/plain"};
    });
    std::optional<TextureBytes> got;
    int calls = 0;
    bool ok = false;
    Api::GetTexture(peer_.Url() + "/flag.png", [&](bool isOk, std::optional<TextureBytes> texture) {
        ++calls;
        ok = isOk;
        got = std::move(texture);
    });
    ASSERT_TRUE(StepUntil([&] { return calls == 1; }));
    ASSERT_TRUE(ok && got);
    EXPECT_EQ(got->contentType, "image/png");
    EXPECT_EQ(BytesToString(got->bytes), "\x89PNG-bytes");
    EXPECT_EQ(peer_.requests().at(0).method, "GET");
    // Images are fetched with a plain GET that carries no signature, so the token does not go to
    // whatever host serves them.
    EXPECT_FALSE(peer_.requests().at(0).Header("Authorization"));

    // Back to 0, or the wait below would end before the second answer. The callback overwrites ok
    // and got, so they need no reset.
    calls = 0;
    Api::GetTexture(peer_.Url() + "/gone.png", [&](bool isOk, std::optional<TextureBytes> texture) {
        ++calls;
        ok = isOk;
        got = std::move(texture);
    });
    ASSERT_TRUE(StepUntil([&] { return calls == 1; }));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(got);
}

TEST_F(HttpRestfulTest, LogLinesShowRequestsAndAnswersWithSecretsMasked) {
    test::LogCapture log;
    Answer(PeerAnswer{200, Envelope(200, R"({"Token":"fresh-token","LevelNum":1})", "ok")});
    LoginLike request;
    request.Account = "amy";
    request.Password = "hunter2";
    PostAndWait(Api::Login, request);
    const std::string url = peer_.Url() + std::string(Api::Login);
    const auto lines = log.lines();
    // The logged body keeps its keys and only the value of Password is replaced. The answer line
    // shows the decoded data rather than the envelope around it.
    EXPECT_THAT(lines, ::testing::Contains("Post请求 -> url: " + url +
                                           R"(  params: {"Account":"amy","Password":"***"})"));
    EXPECT_THAT(lines, ::testing::Contains("收到回应 200 -> 来自：" + url + "\n" +
                                           R"({"Token":"***","LevelNum":1})"));
    // Searches each captured line, since a secret could also slip out through a line other than
    // the two expected above.
    for (const std::string& line : lines) {
        EXPECT_THAT(line, ::testing::Not(HasSubstr("hunter2")));
        EXPECT_THAT(line, ::testing::Not(HasSubstr("fresh-token")));
    }
}

TEST_F(HttpRestfulTest, NothingIsLoggedOutsideDebugBuilds) {
    // With debug mode off the release address is the one in use, so the peer's address goes there.
    // The certificate file and signing values must be repeated, because these settings replace the
    // fixture's.
    const std::string toml = "[server]\nrelease_url = \"" + peer_.Url() + "\"\nca_bundle = \"" +
                             certs_.caFile.string() + "\"\n[signing]\nsecret = \"" +
                             std::string(test::kSecret) + "\"\niv = \"" + std::string(test::kIv) +
                             "\"\n[debug]\nmode = false\n";
    Utils::SetBuildSettings(Settings::Parse(toml, "release.toml", Environment::FromMap({})).value());
    EXPECT_EQ(Api::GetLocalhost(), peer_.Url());
    // Capture starts after the settings have been swapped, so that only the lines of this request
    // count.
    test::LogCapture log;
    // An unreadable answer takes the failure path, which must stay as quiet as the request itself.
    Answer(PeerAnswer{200, "not json"});
    EXPECT_FALSE(PostAndWait(Api::Login, BaseReq{}).ok);
    EXPECT_TRUE(log.lines().empty());
}

// The login body and its signature are protected by TLS alone: no exchange of the transport goes
// out in clear text, whether the address is plain or a redirect leads there, and a POST follows
// no redirect at all.
TEST_F(HttpRestfulTest, PlainHttpAndRedirectsAreRefused) {
    PlainListener plain;
    const std::string toPlain = plain.Url() + std::string(Api::Login);
    // Image paths get a redirect to plain HTTP, a redirect within the peer, or the image itself.
    // All other paths, the login among them, are redirected to the plain listener.
    Answer([&](const PeerRequest& request) {
        if (request.target == "/to-plain.png")
            return PeerAnswer{.status = 302, .location = plain.Url() + "/hello"};
        if (request.target == "/to-flag.png") return PeerAnswer{.status = 302, .location = "/flag.png"};
        if (request.target == "/flag.png") return PeerAnswer{200, "png", "image/png"};
        return PeerAnswer{.status = 302, .location = toPlain};
    });

    LoginLike login;
    login.Password = "hunter2";
    const std::string body = JsonHelper::ToJson(login);
    // The first address is plain from the start; the second is https and becomes plain only if the
    // client follows the redirect.
    for (const std::string& url : {toPlain, peer_.Url() + std::string(Api::Login)}) {
        SCOPED_TRACE(url);
        Outcome<Sample> outcome;
        HttpRestful::Instance().Post<Sample>(url, body, std::nullopt, outcome.Callback());
        ASSERT_TRUE(StepUntil([&] { return outcome.calls > 0; }));
        EXPECT_FALSE(outcome.ok);
        EXPECT_THAT(outcome.msg, ::testing::AnyOf(HasSubstr("http://"), HasSubstr("redirect")));
    }

    int calls = 0;
    // Starts as true, so the first check for false can pass only if the callback really ran.
    bool ok = true;
    // Shared by the three fetches below. The count is not reset between them, so they wait for 1,
    // 2 and 3 in turn.
    auto image = [&](bool isOk, std::optional<TextureBytes>) {
        ++calls;
        ok = isOk;
    };
    Api::GetTexture(plain.Url() + "/flag.png", image);
    ASSERT_TRUE(StepUntil([&] { return calls == 1; }));
    EXPECT_FALSE(ok);
    Api::GetTexture(peer_.Url() + "/to-plain.png", image);
    ASSERT_TRUE(StepUntil([&] { return calls == 2; }));
    EXPECT_FALSE(ok);
    // An image may come through a redirect that stays on https://.
    Api::GetTexture(peer_.Url() + "/to-flag.png", image);
    ASSERT_TRUE(StepUntil([&] { return calls == 3; }));
    EXPECT_TRUE(ok);

    // Stronger than a failed outcome: the client did not even open a connection to the plain
    // address.
    EXPECT_EQ(plain.connections(), 0);
}

TEST_F(HttpRestfulTest, UndecodableAnswersShowTheWorkbooksText) {
    // The second row names the languages by column and later rows start with the text's key. For
    // zh-CN, the third column, key 19680 gives the text expected below.
    LangConst::SetDataRow({{"Texts"}, {"", "en-GB", "zh-CN"}, {"19680", "unreadable", "无法读取"}});
    LangConst::ChangeLanguage("zh-CN");
    // One body for each stage that can fail: Base64 decoding, decryption, and reading the JSON
    // into the record.
    const std::string bodies[] = {
        R"({"data":"@@@@","success":200,"msg":"m"})",
        R"({"data":")" + BadFillData() + R"(","success":200,"msg":"m"})",
        Envelope(200, "[1,2]"),
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        Answer(PeerAnswer{200, body});
        Outcome<Sample> outcome = PostAndWait(Api::PassGame, BaseReq{});
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.msg, "无法读取");
    }
    // The texts are held statically and would carry over into later tests. The loop uses no
    // ASSERT, so a failed check there does not skip this line.
    LangConst::Reset();
}

// Needs no fixture, because CheckSettings judges the parsed settings alone and no peer is
// involved.
TEST(HttpRestfulSettings, PlainServerAddressesAndASecondPayloadKeyAreRefusedAtStartUp) {
    struct Case {
        const char* toml;
        const char* error;  // "" when accepted
    };
    const Case cases[] = {
        {"[server]\nrelease_url = \"https://play.example\"\ndebug_url = \"HTTPS://127.0.0.1:8443\"\n", ""},
        {"[server]\nrelease_url = \"http://play.example\"\n",
         "server.release_url must be an https:// address"},
        {"[server]\ndebug_url = \"http://127.0.0.1:8443\"\n", "server.debug_url must be an https:// address"},
        {"[server]\nrelease_url = \"play.example\"\n", "server.release_url must be an https:// address"},
        {"[signing]\nsecret = \"s\"\ndes_key = \"s\"\n", ""},
        {"[signing]\nsecret = \"s\"\ndes_key = \"k\"\n", "signing.des_key differs from signing.secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toml);
        // Parsing accepts each of these texts, so a refusal can come only from the check that
        // follows.
        const Settings settings = Settings::Parse(c.toml, "client.toml", Environment::FromMap({})).value();
        const Status checked = HttpRestful::CheckSettings(settings);
        if (*c.error == 0) {
            EXPECT_TRUE(checked) << checked.error();
        } else {
            ASSERT_FALSE(checked);
            // The message must name the setting at fault, so that a bad file can be corrected from
            // the message alone.
            EXPECT_THAT(checked.error(), HasSubstr(c.error));
            EXPECT_THAT(checked.error(), ::testing::Not(HasSubstr("\"k\"")));  // no secret in the message
        }
    }
}

}  // namespace
}  // namespace ts
