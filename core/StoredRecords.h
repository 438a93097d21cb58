/*
 * Declares plain data records whose members are named again in TS_RECORD, which ties them to the
 * JSON code. UserUtils stores the login record as JSON text but holds the app information as an
 * object. A new member has to be added to the macro's list as well as to the struct.
 */
#pragma once
// The wire records the local store keeps (UserUtils): the login record, this run's app
// information and the last balance. They are records like those of records/ and are read from
// there too (records/account.h, records/wallet.h); they live here because the store they fill
// sits below records/.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Decimal.h"
#include "core/JsonRecord.h"

namespace ts {

// SaveLoginInfo stores this record whole and its Token once more under a separate key, which is
// the one that decides whether a user counts as logged in.
struct LoginResultBean {
    // 64 bits wide, since an id above 2147483647 would not fit a 32-bit int.
    std::int64_t UserId = 0;
    std::string UserName;
    int Login = 0;
    std::string CurrencySymbol;
    std::string Token;
    std::string MobilePhone;
    std::string Email;
    std::string Code;
    std::int64_t MemberId = 0;
    std::string Avatar;
    std::string ContactIM;
    std::string CustomerServiceUrl;
    int IsBindGoogleCheck = 0;
    int IsSetPassWord = 0;
    std::string TransactionPwd;
    std::string CountryAreaCode;
    std::string CountryCode;
    std::string DocumenCode;
    std::string CreateTime;
    std::string SocialPlatformType;
    int Timezone = 0;
    TS_RECORD(LoginResultBean, UserId, UserName, Login, CurrencySymbol, Token, MobilePhone, Email, Code,
              MemberId, Avatar, ContactIM, CustomerServiceUrl, IsBindGoogleCheck, IsSetPassWord,
              TransactionPwd, CountryAreaCode, CountryCode, DocumenCode, CreateTime, SocialPlatformType,
              Timezone)
};

struct DividedIntoConfig {
    // Decimal instead of double, because binary floating point cannot hold a rate such as 0.1
    // exactly.
    Decimal RankRate1, RankRate2, RankRate3, RankRate4, RankRate5, BettorsRate, ParentRate, PlatformRate;
    TS_RECORD(DividedIntoConfig, RankRate1, RankRate2, RankRate3, RankRate4, RankRate5, BettorsRate,
              ParentRate, PlatformRate)
};

struct FastLoginListItem {
    std::string AppId;
    std::string PlatformName;
    // Text, unlike the int and bool flags of the other records, so it has to be compared as a
    // string.
    std::string IsOpen;
    TS_RECORD(FastLoginListItem, AppId, PlatformName, IsOpen)
};

struct AppInformationResp {
    bool IsOpenRechargeReward = false;
    int IsNew = 0;
    std::string Version;            // latest version
    std::string VersionMinAndroid;  // lowest version that may still run
    std::string DownloadLink;
    std::string ServiceTermsUrl;
    std::string PlatformIntroductionUrl;
    std::string CustomerServiceUrl;
    std::string HelpManualUrl;
    std::string AnnouncementUrl;
    std::vector<std::string> SocketList;
    // The ts:: qualifier is needed because the member bears the name of its type; unqualified, the
    // name would change its meaning within the class, which C++ does not allow.
    ts::DividedIntoConfig DividedIntoConfig;
    // Kept as one text, so "A,B" stands for two prefixes that the reader has to split.
    std::string InviteCodePrefix;  // prefixes separated by ","
    int MaxOrderNumber = 0;
    std::string RiskComplianceUrl;
    std::string PrivacyStatementUrl;
    Decimal ExperienceGold;
    int IsReceive = 0;
    int IsGiveAwayExpire = 0;
    int ReceiveDays = 0;
    int ExperienceDays = 0;
    std::vector<FastLoginListItem> FastLoginList;
    std::string MiningStrategyUrl;
    TS_RECORD(AppInformationResp, IsOpenRechargeReward, IsNew, Version, VersionMinAndroid, DownloadLink,
              ServiceTermsUrl, PlatformIntroductionUrl, CustomerServiceUrl, HelpManualUrl, AnnouncementUrl,
              SocketList, DividedIntoConfig, InviteCodePrefix, MaxOrderNumber, RiskComplianceUrl,
              PrivacyStatementUrl, ExperienceGold, IsReceive, IsGiveAwayExpire, ReceiveDays, ExperienceDays,
              FastLoginList, MiningStrategyUrl)
};

struct DiamondBalanceResultBean {
    std::int64_t DiamondBalance = 0;
    bool IsAlert = false;
    // Starts as 0, so check it before dividing the balance by it. With a balance of 100 and a cost
    // of 30, three uses are covered.
    std::int64_t TandleConsumeNum = 0;  // diamonds one prop use costs in the asked level
    std::string ContactIM;
    std::string ContactTG;
    std::string ContactMG;
    std::string ContactMS;
    std::string CustomerServiceUrl;
    Decimal Balance;  // money, US dollars

    // True when at least one of the four contacts has visible text; CustomerServiceUrl does not
    // count. With ContactIM "  " and the others empty the result is false, and a ContactTG of "x"
    // makes it true.
    bool ShowHighIcomeIcon() const {
        auto filled = [](const std::string& text) {
            // The search gives npos for an empty text as well as for one of blanks only, so one
            // test covers both.
            return text.find_first_not_of(" \t\r\n") != std::string::npos;
        };
        return filled(ContactIM) || filled(ContactTG) || filled(ContactMG) || filled(ContactMS);
    }
    TS_RECORD(DiamondBalanceResultBean, DiamondBalance, IsAlert, TandleConsumeNum, ContactIM, ContactTG,
              ContactMG, ContactMS, CustomerServiceUrl, Balance)
};

}  // namespace ts
