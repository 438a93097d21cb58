/*
 * Checks the concrete records exchanged with the game's API: request bases, the answer envelope,
 * pages, and the level layout with its stacking comparisons. Texts in mixed key case are read
 * through JsonHelper, and the records' helper methods are then tried on the result or on values
 * set by hand. Reading accepts any case, but writing uses the exact C++ member names, so renaming
 * a member changes what is sent.
 */
#include <gtest/gtest.h>

#include "core/JsonHelper.h"
#include "records/base.h"
#include "records/game.h"

namespace ts {
namespace {

TEST(BaseRecords, RequestBasesAndPlainResult) {
    EXPECT_EQ(JsonHelper::ToJson(BaseReq{}), "{}");
    // Defaults are written too, so a request with nothing set asks for page 0 with 10 entries.
    EXPECT_EQ(JsonHelper::ToJson(PageReq{}), R"({"PageIndex":0,"PageSize":10})");
    EXPECT_EQ(JsonHelper::ToJson(BaseRes{}), R"({"Message":"","Status":0})");
}

TEST(BaseRecords, EnvelopeReadsItsKeysInAnyCase) {
    for (const char* key : {"success", "Success", "SUCCESS"}) {
        // Splices the key in, giving {"data":"QUJD","success":200,"msg":"ok"} on the first pass.
        const std::string text = std::string(R"({"data":"QUJD",")") + key + R"(":200,"msg":"ok"})";
        Result<BaseBean<std::optional<std::string>>> bean =
            JsonHelper::FromJson<BaseBean<std::optional<std::string>>>(text);
        ASSERT_TRUE(bean) << bean.error();
        EXPECT_TRUE(bean->IsSuccess());
        EXPECT_EQ(bean->data, std::optional<std::string>("QUJD"));
        EXPECT_EQ(bean->msg, "ok");
    }
    // The optional payload lets an answer carry null data and still be read. The missing msg stays
    // empty.
    Result<BaseBean<std::optional<std::string>>> empty =
        JsonHelper::FromJson<BaseBean<std::optional<std::string>>>(R"({"success":200,"data":null})");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->data.has_value());
    EXPECT_EQ(JsonHelper::ToJson(*empty), R"({"data":null,"success":200,"msg":""})");
}

TEST(BaseRecords, EnvelopeOutcomes) {
    struct Case {
        int success;
        std::string_view path;
        bool isSuccess, loginError, gameLevelError;
        const char* text;
    };
    // The codes 101 and 102 count as level errors just for the StartGame path, and the path is
    // compared as a whole: with a query string added it no longer matches. The text depends on the
    // code alone, so 101 on PassGame still gives "credit is low". Check GameLevelError before
    // relying on that text.
    const Case cases[] = {
        {200, Api::StartGame, true, false, false, ""},
        {4002, Api::Login, false, true, false, ""},
        {101, Api::StartGame, false, false, true, "credit is low"},
        {102, Api::StartGame, false, false, true, "this level is pass"},
        {101, Api::PassGame, false, false, false, "credit is low"},
        {102, "/api/v1/game/StartGame?x=1", false, false, false, "this level is pass"},
        {500, Api::StartGame, false, false, false, ""},
    };
    for (const Case& c : cases) {
        BaseBean<std::optional<std::string>> bean;
        bean.success = c.success;
        EXPECT_EQ(bean.IsSuccess(), c.isSuccess) << c.success;
        EXPECT_EQ(bean.LoginError(), c.loginError) << c.success;
        EXPECT_EQ(bean.GameLevelError(c.path), c.gameLevelError) << c.success << " " << c.path;
        EXPECT_EQ(bean.GetGameLevelErrorText(), c.text) << c.success;
    }
}

TEST(BaseRecords, PageHasNextPageWhileBelowTotal) {
    // The argument is the page already loaded: with 3 pages, 2 has a successor and 3 does not. A
    // total of 0 has none even after page 1.
    BasePageBean<int> page;
    page.TotalPage = 3;
    EXPECT_TRUE(page.hasNextPage(1));
    EXPECT_TRUE(page.hasNextPage(2));
    EXPECT_FALSE(page.hasNextPage(3));
    page.TotalPage = 0;
    EXPECT_FALSE(page.hasNextPage(1));

    // The status arrives as the string "3" and is converted inside the list item.
    Result<BasePageBean<BaseRes>> read = JsonHelper::FromJson<BasePageBean<BaseRes>>(
        R"({"pageIndex":1,"pageSize":10,"totalPage":2,"totalCount":11,"items":[{"message":"m","status":"3"}]})");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->TotalCount, 11);
    ASSERT_EQ(read->Items.size(), 1u);
    EXPECT_EQ(read->Items[0].Status, 3);
}

TEST(GameRecords, LayoutFromTheStartGameAnswer) {
    // Key case varies between the items and the layers on purpose. The second item has no
    // orderByLayer and the second layer is empty, and both must still be read.
    const char* text = R"({"orderid":77,"layerdatas":[
        {"layernum":1,"layeritems":[
            {"id":"1-4-0","layernum":1,"rolnum":4,"rownum":0,"mold":2,"moldtype":1,"orderByLayer":9},
            {"ID":"1-52-52","LAYERNUM":1,"ROLNUM":52,"ROWNUM":52,"MOLD":3,"MOLDTYPE":2}]},
        {"LayerNum":2,"LayerItems":[]}]})";
    Result<GameLevelDataBean> layout = JsonHelper::FromJson<GameLevelDataBean>(text);
    ASSERT_TRUE(layout) << layout.error();
    EXPECT_EQ(layout->OrderId, 77);
    ASSERT_EQ(layout->LayerDatas.size(), 2u);
    const auto& items = layout->LayerDatas[0].LayerItems;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].Id, "1-52-52");
    EXPECT_EQ(items[1].RolNum, 52);
    EXPECT_EQ(items[1].MoldType, 2);
    EXPECT_EQ(items[0].orderByLayer, 9);  // read as sent; the board replaces it by the array position
    EXPECT_EQ(
        JsonHelper::ToJson(items[1]),
        R"({"Id":"1-52-52","LayerNum":1,"RolNum":52,"RowNum":52,"Mold":3,"MoldType":2,"orderByLayer":0})");
}

TEST(GameRecords, StackingOrder) {
    // Sets just the two members that the comparisons are tested on.
    const auto tile = [](int layer, int order) {
        LayerItemsItem t;
        t.LayerNum = layer;
        t.orderByLayer = order;
        return t;
    };
    const LayerItemsItem low = tile(1, 5), high = tile(2, 0), later = tile(1, 6);
    // The layer decides first: high wins with layer 2 against 1, although its order 0 is below 5.
    // Within one layer the larger order wins, so later (6) beats low (5).
    EXPECT_TRUE(high.Compase(low));
    EXPECT_FALSE(low.Compase(high));
    EXPECT_TRUE(later.Compase(low));
    EXPECT_FALSE(low.Compase(later));
    // Equal tiles are not above one another, in either direction. A sort that uses this comparison
    // needs that strictness.
    EXPECT_FALSE(low.Compase(low));
    EXPECT_FALSE(tile(3, 1).Compase(tile(3, 1)));
    EXPECT_EQ(high.CompaseLayer(low), 1);
    EXPECT_EQ(low.CompaseLayer(high), -1);
    // CompaseLayer ignores the order within a layer, so 5 against 6 on layer 1 gives 0.
    EXPECT_EQ(low.CompaseLayer(later), 0);
    EXPECT_EQ(later.CompaseLayer(low), 0);

    SlotPositionData a, b;
    a.layerNum = 2;
    b.layerNum = 2;
    // b keeps its default order, which has to be below 1 for the next check to hold.
    a.orderByLayer = 1;
    EXPECT_TRUE(a.Compase(b));
    EXPECT_EQ(a.CompaseLayer(b), 0);
    EXPECT_FALSE(b.Compase(b));
}

TEST(JsonHelper, SampleLayoutChoice) {
    // The samples are set through a static call with no object to hold them, so they stay in place
    // after this test. Set them before asking for a layout.
    JsonHelper::SetGameLevelSamples("first", "second");
    // The two names that pick the first sample both contain a 1; "x" has none and gets the second.
    EXPECT_EQ(JsonHelper::GetGameLevelData("level1"), "first");
    EXPECT_EQ(JsonHelper::GetGameLevelData("10"), "first");
    EXPECT_EQ(JsonHelper::GetGameLevelData("x"), "second");
    EXPECT_EQ(JsonHelper::GetGameLevelData(""), "second");
}

}  // namespace
}  // namespace ts
