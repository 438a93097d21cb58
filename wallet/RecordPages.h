/*
 * Two scrolling lists of wallet records and the cells that show one record each. A page owns a
 * RecordPager typed by its record, which holds the records received; the cell components hold only
 * their text views and are refilled through SetData. Both pages follow the same course, from Awake
 * to OnEnable to Request, and differ in the record type, the API called and the way they post.
 */
#pragma once
// The shop's record pages: the diamond transactions (DiamondRecord) and the diamond purchases
// (PurchHistory), children of ShopMainPage. Each show asks for page 1 without the loading overlay
// and pages on as the player scrolls (see RecordPager); back slides the page out.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "net/PostTasks.h"
#include "records/transactions.h"
#include "wallet/RecordPager.h"

namespace ts {

// Used only through Ref in this header, so a declaration is enough; RecordPages.cpp includes the
// full types.
class LoadMoreListView;
class Text;

class DiaRdItem : public Component {
public:
    Ref<Text> TitleText;
    Ref<Text> TimeText;
    Ref<Text> DiamondText;

    void SetData(const DiamondRecordData& record);

    TS_COMPONENT(DiaRdItem, Component)
    TS_REQUIRED(TitleText, TimeText, DiamondText)
};

class DiamondRecord : public Component {
public:
    Ref<LoadMoreListView> diaRecordGV;
    std::string itemShop = "Prefer/Slot/商城/DiamondRecordRow";
    Ref<GameObject> NoDataImage;
    // Request posts through this member, whereas PurchHistory hands itself to the free Post
    // function on each call.
    PostTasks postTask{*this};

    void CloseCurrent();
    // A reference into the pager, not a copy: it must not outlive the page.
    const std::vector<DiamondRecordData>& datas() const { return pager_.datas; }

    void Awake() override;
    void OnEnable() override;

    TS_COMPONENT(DiamondRecord, Component)
    TS_REQUIRED(diaRecordGV, NoDataImage)
    TS_FIELDS(itemShop)
    TS_HANDLERS(CloseCurrent)

private:
    // Pages count from 1; loadMore is false for the request of a new show and true for one the
    // pager asks for.
    void Request(int pageIndex, bool loadMore);
    RecordPager<DiamondRecordData> pager_;
};

class PurHtyRd : public Component {
public:
    Ref<Text> GuyText;
    // Takes the text and the colour that PurchaseState gives for the order's status.
    Ref<Text> StartText;
    Ref<Text> TimeText;
    Ref<Text> MoneyText;

    void SetData(const UserDiamondOrderByData& order);

    TS_COMPONENT(PurHtyRd, Component)
    TS_REQUIRED(GuyText, StartText, TimeText, MoneyText)
};

class PurchHistory : public Component {
public:
    Ref<LoadMoreListView> purHistRGV;
    std::string itemShop = "Prefer/Slot/商城/PurchaseRow";
    Ref<GameObject> NoDataImage;

    void CloseCurrent();
    const std::vector<UserDiamondOrderByData>& datas() const { return pager_.datas; }

    void Awake() override;
    void OnEnable() override;

    TS_COMPONENT(PurchHistory, Component)
    TS_REQUIRED(purHistRGV, NoDataImage)
    TS_FIELDS(itemShop)
    TS_HANDLERS(CloseCurrent)

private:
    void Request(int pageIndex, bool loadMore);
    RecordPager<UserDiamondOrderByData> pager_;
};

}  // namespace ts
