// The withdraw page's rules: the tabs a types answer gives, the form of each type, reading and
// estimating typed amounts, the checks of both tabs in their order, and the quote texts.

#include <gtest/gtest.h>

#include "tests/uikit/UiKitFixture.h"
#include "wallet/WithdrawRules.h"

namespace ts::withdrawrules {
// GoogleTest finds this through the namespace of its argument, so it has to stay in the namespace
// of Verdict. A failed comparison then prints, for example, "toast 10075" instead of raw bytes.
void PrintTo(const Verdict& v, std::ostream* os) {
    // Indexed by the value of the kind, so the names must keep the order of the enum. A new kind
    // needs an entry here, or the index runs past the end.
    static const char* const kinds[] = {"dialog", "toast", "nothing", "proceed"};
    *os << kinds[static_cast<int>(v.kind)] << " " << v.key;
}
}  // namespace ts::withdrawrules

namespace ts::testwallet {
namespace {

using namespace withdrawrules;
using Kind = Verdict::Kind;

class WithdrawRulesTest : public testuikit::UiKitTest {};

// Built from text so that values such as 35.51 are exact. The text must be a valid number.
Decimal D(std::string_view text) {
    return Decimal::Parse(text).value();
}

// Sets only what the choice of tabs needs. The name follows from the id, as in T5 for type 5.
WithdrawTypeResp Type(int id, bool enabled) {
    WithdrawTypeResp t;
    t.WithdrawBaseTypeId = id;
    t.IsEnabled = enabled;
    t.WithdrawTypeName = "T" + std::to_string(id);
    return t;
}

TEST_F(WithdrawRulesTest, TypesDecideTheTabs) {
    // requested is the tab asked for, 1 for bank and 2 for coin. shown is the one that opens, with
    // 0 when there is neither. A request for a missing tab falls back to the other one.
    struct Case {
        std::vector<WithdrawTypeResp> types;
        int requested;
        std::vector<int> bankTypes;
        bool bankTab, coinTab;
        int shown;
    } cases[] = {
        // A disabled coin type still makes the coin tab; disabled bank types are not offered.
        {{Type(1, true), Type(3, false), Type(5, false), Type(8, true)}, 1, {1, 8}, true, true, 1},
        {{Type(1, true), Type(3, false)}, 2, {1}, true, true, 2},
        {{Type(3, true)}, 1, {}, false, true, 2},   // only coins: the bank tab stays hidden
        {{Type(1, true)}, 2, {1}, true, false, 1},  // no coin tab to return to
        {{Type(5, false)}, 1, {}, false, false, 0},
        {{}, 2, {}, false, false, 0},
    };
    for (const Case& c : cases) {
        const Tabs tabs = ChooseTabs(c.types, c.requested);
        // Only the ids are compared, in sequence, so the answer's order has to be kept as well.
        std::vector<int> ids;
        for (const WithdrawTypeResp& t : tabs.bankTypes) ids.push_back(t.WithdrawBaseTypeId);
        EXPECT_EQ(ids, c.bankTypes);
        EXPECT_EQ(tabs.bankTab, c.bankTab);
        EXPECT_EQ(tabs.coinTab, c.coinTab);
        EXPECT_EQ(tabs.shown, c.shown);
    }
}

TEST_F(WithdrawRulesTest, EachTypeAsksForItsFields) {
    // name and account are the text keys of the two fields. Only type 1 looks at the country: IN
    // gives the IFSC field, anything else the bank list. Type 7 has no key for the name.
    struct Case {
        int type;
        std::string country;
        bool bankList, ifsc;
        std::string_view name, account;
    } cases[] = {
        {1, "IN", false, true, "10075", "10076"},  {1, "BR", true, false, "10075", "10076"},
        {1, "in", true, false, "10075", "10076"},  // the country code is matched exactly
        {5, "IN", false, false, "10178", "10182"}, {8, "", false, false, "10181", "10182"},
        {9, "", false, false, "10179", "10182"},   {10, "", false, false, "10180", "10182"},
        {7, "", false, false, "", "10182"},
    };
    for (const Case& c : cases) {
        const TypeForm form = FormFor(c.type, c.country);
        // Type 1 occurs three times, so the country is printed too, to tell the cases apart.
        EXPECT_EQ(form.bankList, c.bankList) << c.type << c.country;
        EXPECT_EQ(form.ifsc, c.ifsc) << c.type << c.country;
        EXPECT_EQ(form.nameKey, c.name) << c.type;
        EXPECT_EQ(form.accountKey, c.account) << c.type;
    }
}

TEST_F(WithdrawRulesTest, TypedAmountsAndTheirEstimate) {
    struct Case {
        std::string typed;
        // No value means the text is left as typed, while an empty string means the field is
        // cleared. So "0" stays as it is, but "00" becomes empty.
        std::optional<std::string> field;  // what the field shows instead, if anything
        std::string amount;
        std::string estimateAt83_2;
    } cases[] = {
        {"0.5", ".5", "0.5", "41"},  // 0.5 × 83.2 = 41.6: the integer part, not rounded
        {"007", "7", "7", "582"},
        {"0", std::nullopt, "0", "0"},
        {"00", "", "0", "0"},
        {"12.345", std::nullopt, "12.345", "1027"},
        {"1.", std::nullopt, "1", "83"},
        {"abc", std::nullopt, "0", "0"},
        {"0.1", ".1", "0.1", "8"},  // read through a float, kept at 15 significant digits: exactly 0.1
        {"1e400", std::nullopt, "79228162514264337593543950335", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithoutLeadingZeros(c.typed), c.field) << c.typed;
        // Reads what the field shows after the correction, as on the page. ReadAmount() therefore
        // has to accept a text that starts with the point, such as ".5". Text that isn't a number
        // gives 0, and one that is too large gives the greatest Decimal.
        const Decimal amount = ReadAmount(c.field.value_or(c.typed));
        EXPECT_EQ(amount.ToString(), c.amount) << c.typed;
        // An empty estimate means the case is left out here. For the others the fraction is cut:
        // 12.345 × 83.2 = 1027.104 gives 1027, and 7 × 83.2 = 582.4 gives 582.
        if (!c.estimateAt83_2.empty())
            EXPECT_EQ(EstimateText(amount, D("83.2")), c.estimateAt83_2) << c.typed;
    }
    // Beyond a money value the estimate is still a whole number, cut toward zero.
    EXPECT_EQ(EstimateText(ReadAmount("1e400"), D("83.2")).find('.'), std::string::npos);
    EXPECT_EQ(EstimateText(D("21474836.47"), D("1")), "21474836");
}

// The check works on the text, not on the amount. Trailing zeros don't count, so 1.250 passes, but
// 0.1000000000000000001 is caught although a reading at 15 significant digits would make it 0.1.
TEST_F(WithdrawRulesTest, DecimalsBeyondCents) {
    struct Case {
        std::string text;
        bool tooMany;
    } cases[] = {{"1", false},    {"1.5", false}, {"1.25", false}, {"1.250", false},
                 {"1.255", true}, {".001", true}, {"", false},     {"0.1000000000000000001", true}};
    for (const Case& c : cases) EXPECT_EQ(HasTooManyDecimals(c.text), c.tooMany) << c.text;
}

TEST_F(WithdrawRulesTest, BankChecksInTheirOrder) {
    // The forms point to this object, so it has to outlive the table below. The balance and the
    // reward differ so that a case can lie between the two limits.
    WithdrawInfoResp info;
    info.Balance = D("35.50");
    info.UsdAmount = D("2.00");
    // A form that passes every check; each case spoils one thing (or more, to show which wins).
    const BankForm good{.amountText = "10",
                        .amount = D("10"),
                        .typeId = 1,
                        .name = "Mia",
                        .account = "12345",
                        .ifscShown = true,
                        .ifsc = "SBIN0001",
                        .bankId = 0,
                        .info = &info};
    // The lambdas run while the table is built. Each copies the good form and changes its own
    // copy, so no case affects the next. Where two or more fields are spoiled, the verdict shows
    // which check comes first.
    struct Case {
        const char* what;
        BankForm form;
        Verdict verdict;
    } cases[] = {
        {"passes", good, {Kind::kProceed, {}}},
        {"zero",
         [&] {
             auto f = good;
             // The type is missing too, but the amount is checked before it.
             f.amount = D("0"), f.amountText = "0", f.typeId = 0;
             return f;
         }(),
         {Kind::kDialog, "10214"}},
        {"negative",
         [&] {
             auto f = good;
             f.amount = D("-1");
             return f;
         }(),
         {Kind::kDialog, "10214"}},
        {"finer than cents",
         [&] {
             auto f = good;
             // The text and the amount are separate fields of the form, so both are set. The
             // missing name shows that decimals are checked earlier.
             f.amountText = "1.005", f.amount = D("1.005"), f.name = "";
             return f;
         }(),
         {Kind::kDialog, "20201"}},
        {"no type",
         [&] {
             auto f = good;
             // Without a type there is no telling which name to ask for, so the type comes first.
             f.typeId = 0, f.name = "";
             return f;
         }(),
         {Kind::kToast, "10177"}},
        {"no name, bank",
         [&] {
             auto f = good;
             // Both are missing, and the name is asked for first.
             f.name = "", f.account = "";
             return f;
         }(),
         {Kind::kToast, "10075"}},
        {"no name, type 5",
         [&] {
             auto f = good;
             // From here the missing name is asked for with the text of the type, the same keys
             // FormFor() gives.
             f.typeId = 5, f.name = "";
             return f;
         }(),
         {Kind::kToast, "10178"}},
        {"no name, type 8",
         [&] {
             auto f = good;
             f.typeId = 8, f.name = "";
             return f;
         }(),
         {Kind::kToast, "10181"}},
        {"no name, type 9",
         [&] {
             auto f = good;
             f.typeId = 9, f.name = "";
             return f;
         }(),
         {Kind::kToast, "10179"}},
        {"no name, type 10",
         [&] {
             auto f = good;
             f.typeId = 10, f.name = "";
             return f;
         }(),
         {Kind::kToast, "10180"}},
        {"no name, type 7",
         [&] {
             auto f = good;
             // Type 7 has no text for the name, so the form is refused without a message.
             f.typeId = 7, f.name = "";
             return f;
         }(),
         {Kind::kNothing, {}}},
        {"no account, bank",
         [&] {
             auto f = good;
             f.account = "";
             return f;
         }(),
         {Kind::kToast, "10076"}},
        {"no account, type 9",
         [&] {
             auto f = good;
             f.typeId = 9, f.account = "";
             return f;
         }(),
         {Kind::kToast, "10182"}},
        {"no account, type 7",
         [&] {
             auto f = good;
             // Refused without a message as well, where types such as 9 show 10182.
             f.typeId = 7, f.account = "";
             return f;
         }(),
         {Kind::kNothing, {}}},
        {"blank IFSC",
         [&] {
             auto f = good;
             f.ifsc = "  \t";
             return f;
         }(),
         {Kind::kToast, "10199"}},
        {"no bank chosen",
         [&] {
             auto f = good;
             // With the IFSC field hidden, type 1 needs a bank, and bankId 0 means none is chosen.
             f.ifscShown = false;
             return f;
         }(),
         {Kind::kToast, "10047"}},
        {"bank chosen",
         [&] {
             auto f = good;
             f.ifscShown = false, f.bankId = 4;
             return f;
         }(),
         {Kind::kProceed, {}}},
        {"IFSC of another type is no matter",
         [&] {
             auto f = good;
             // bankId is still 0, but the bank is only asked for with type 1.
             f.typeId = 5, f.ifscShown = false;
             return f;
         }(),
         {Kind::kProceed, {}}},
        {"the whole balance",
         [&] {
             auto f = good;
             // The limit itself is allowed, and 35.5 equals 35.50 because values are compared, not
             // their texts.
             f.amount = D("35.5");
             return f;
         }(),
         {Kind::kProceed, {}}},
        {"above the balance",
         [&] {
             auto f = good;
             // One cent over the limit. amountText still says 10, so the limit is taken from the
             // amount.
             f.amount = D("35.51");
             return f;
         }(),
         {Kind::kDialog, "10215"}},
        {"beyond any money",
         [&] {
             auto f = good;
             // The text has no decimal places and so passes that check. The amount is then the
             // greatest Decimal, which the limit refuses.
             f.amountText = "1e400", f.amount = ReadAmount("1e400");
             return f;
         }(),
         {Kind::kDialog, "10215"}},
        {"no info yet",
         [&] {
             auto f = good;
             // Until the info answer is in there is no limit to compare with, so the press does
             // nothing instead of going ahead.
             f.info = nullptr;
             return f;
         }(),
         {Kind::kNothing, {}}},
        {"record: the reward",
         [&] {
             auto f = good;
             f.recordMode = true, f.amount = D("2");
             return f;
         }(),
         {Kind::kProceed, {}}},
        {"record: above the reward",
         [&] {
             auto f = good;
             // 2.01 is far below the balance of 35.50, so the refusal shows that the reward of
             // 2.00 is the limit for a record.
             f.recordMode = true, f.amount = D("2.01");
             return f;
         }(),
         {Kind::kDialog, "10215"}},
        {"record: the typed text is not read",
         [&] {
             auto f = good;
             // 1.001 would be refused as finer than cents in the other mode. Here the amount comes
             // from the record, so the text has no say.
             f.recordMode = true, f.amountText = "1.001", f.amount = D("2");
             return f;
         }(),
         {Kind::kProceed, {}}},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckBank(c.form), c.verdict) << c.what;
}

TEST_F(WithdrawRulesTest, CoinChecksInTheirOrder) {
    WithdrawInfoResp info;
    info.Balance = D("35.50");
    info.UsdAmount = D("2");
    // A T followed by 33 characters, 34 in all, passes for TRX. The ETH form is 0x and 40 hex
    // digits.
    const std::string trx = "T" + std::string(33, 'a');
    const std::string eth = "0x" + std::string(40, 'F');  // the forms hold views: the texts live here
    const CoinForm good{.amountText = "10",
                        .amount = D("10"),
                        .coinName = "USDT",
                        .coinType = "TRC20",
                        .chainName = "trx",
                        .address = trx,
                        .info = &info};
    struct Case {
        const char* what;
        CoinForm form;
        Verdict verdict;
    } cases[] = {
        {"passes", good, {Kind::kProceed, {}}},
        {"zero before all",
         [&] {
             auto f = good;
             // Coin and address are missing as well, but the amount is checked before them.
             f.amount = D("0"), f.coinName = "", f.address = "";
             return f;
         }(),
         {Kind::kDialog, "10214"}},
        {"finer than cents",
         [&] {
             auto f = good;
             f.amountText = "0.001", f.amount = D("0.001");
             return f;
         }(),
         {Kind::kDialog, "20201"}},
        {"no coin",
         [&] {
             auto f = good;
             // Both are empty, and the coin is asked for before the chain.
             f.coinName = "", f.coinType = "";
             return f;
         }(),
         {Kind::kToast, "10083"}},
        {"no chain",
         [&] {
             auto f = good;
             // An empty coinType means no chain is chosen, even though chainName is still set.
             // This is reported before the missing address.
             f.coinType = "", f.address = "";
             return f;
         }(),
         {Kind::kToast, "10084"}},
        {"no address",
         [&] {
             auto f = good;
             f.address = "";
             return f;
         }(),
         {Kind::kToast, "10220"}},
        {"wrong address",
         [&] {
             auto f = good;
             // A well-formed address, but for another chain. An empty one has its own text, 10220.
             f.address = eth;
             return f;
         }(),
         {Kind::kToast, "10221"}},
        {"unknown chain",
         [&] {
             auto f = good;
             // TRC20 is a coin type, not a chain name. No address can be valid for an unknown
             // chain, so it gives the same text as a wrong address.
             f.chainName = "TRC20";
             return f;
         }(),
         {Kind::kToast, "10221"}},
        {"ETH",
         [&] {
             auto f = good;
             f.chainName = "ETH", f.address = eth;
             return f;
         }(),
         {Kind::kProceed, {}}},
        {"address checked before the limit",
         [&] {
             auto f = good;
             // 99 is over the balance too. The address is reported, so the limit comes last here
             // as on the bank tab.
             f.address = "T1", f.amount = D("99");
             return f;
         }(),
         {Kind::kToast, "10221"}},
        {"above the balance",
         [&] {
             auto f = good;
             f.amount = D("35.51");
             return f;
         }(),
         {Kind::kDialog, "10215"}},
        {"no info yet",
         [&] {
             auto f = good;
             f.info = nullptr;
             return f;
         }(),
         {Kind::kNothing, {}}},
        {"record: above the reward",
         [&] {
             auto f = good;
             // The good form's 10 is within the balance but above the reward of 2.
             f.recordMode = true;
             return f;
         }(),
         {Kind::kDialog, "10215"}},
        {"record: the reward",
         [&] {
             auto f = good;
             f.recordMode = true, f.amount = D("2.00");
             return f;
         }(),
         {Kind::kProceed, {}}},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckCoin(c.form), c.verdict) << c.what;
}

TEST_F(WithdrawRulesTest, QuoteTexts) {
    WithdrawFeeResp fee;
    // Amounts are cut to cents, not rounded: 10.999 gives $10.99 and 10.449 gives $10.44.
    fee.money = D("10.999");
    fee.fee = D("0.55");
    fee.Ratiofee = D("0.05");
    fee.AmountReceived = D("10.449");
    const FeeTexts texts = FormatFee(fee);
    EXPECT_EQ(texts.amount, "$10.99");
    EXPECT_EQ(texts.fee, "$0.55");
    EXPECT_EQ(texts.received, "$10.44");
    EXPECT_EQ(texts.ratio, "Fee: 5.00%");  // the exact product keeps the ratio's places
    // A plain zero has no decimal places to keep, so the text is 0% and not 0.00%.
    fee.Ratiofee = D("0");
    EXPECT_EQ(FormatFee(fee).ratio, "Fee: 0%");

    CoinFeeResp coin;
    coin.Amount = D("9.999");
    coin.ActualAmount = D("8.5");
    // The flag chooses the source: true takes Amount, false takes ActualAmount. Both are cut to
    // two places, so 9.999 gives 9.99.
    EXPECT_EQ(ArriveText(coin, true, "USDT"), "≈9.99 USDT");
    EXPECT_EQ(ArriveText(coin, false, "USDT"), "≈8.5 USDT");
    // Without a coin name the space in front of it stays.
    EXPECT_EQ(ArriveText(coin, false, ""), "≈8.5 ");

    // Each pair of bars becomes one line break, so four in a row leave an empty line. A single bar
    // is kept.
    EXPECT_EQ(Remark("a||b||||c|"), "a\nb\n\nc|");
}

}  // namespace
}  // namespace ts::testwallet
