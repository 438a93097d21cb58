/*
 * Pins down how C++ structs map to JSON through TS_RECORD and JsonHelper. ToJson writes the listed
 * members in a fixed order, with base members first, and FromJson starts from a default object and
 * overwrites what the text supplies, matching keys in any case and converting some types
 * leniently. What cannot be converted fails with a message that names the path to the member. Many
 * tests compare the complete written text, so a change to a default, a member name or the order of
 * a TS_RECORD list shows up here.
 */
#include <gtest/gtest.h>

#include "core/JsonHelper.h"
#include "core/JsonRecord.h"

namespace ts {
namespace {

// A stand-in for an exact decimal: only the two members the reflection asks of such a type.
struct ExactNumber {
    // Written as 0.0, not 0, because the writer adds a point to whole decimals.
    std::string text = "0";

    // The failure text ends up after the member path, as in: JSON member 'Amount': "12,5" is not a
    // decimal.
    static Result<ExactNumber> FromNumberText(std::string_view t) {
        if (!JsonValue::IsNumberText(t)) return Fail("\"" + std::string(t) + "\" is not a decimal");
        return ExactNumber{std::string(t)};
    }
    // Hands back the text unchanged. The ".0" for whole values is added on the JsonHelper side, so
    // 26 leaves here as 26 and is written as 26.0.
    std::string ToNumberText() const { return text; }
};

// Enums travel as their number, so Blue is written as 2 and renumbering would change the JSON.
enum class Color { Red = 1, Blue = 2 };

// Must stay an aggregate, since tests build it as Inner{2, "c"}. Reordering the members would
// break those initialisers.
struct Inner {
    int Level = 0;
    std::string Name;
    TS_RECORD(Inner, Level, Name)
};

// Holds one member for each kind of type the tests cover. A new member must also go into the
// TS_RECORD list, because the macro sees just the names passed to it, and then into the expected
// texts below.
struct Everything {
    bool Flag = false;
    int Count = 0;
    std::int64_t Big = 0;
    std::uint32_t Small = 0;
    float Ratio = 0;
    double Rate = 0;
    std::string Text;
    ExactNumber Amount;
    std::optional<int> MaybeCount;
    std::optional<std::string> MaybeText;
    std::optional<ExactNumber> MaybeAmount;
    // Null is written as null, while Nested, held by value, is written as an object even when
    // untouched. The pointer also makes the whole struct movable but not copyable.
    std::unique_ptr<Inner> Child;
    Inner Nested;
    std::vector<Inner> List;
    std::map<std::string, int> Dict;
    JsonValue Raw;
    Color Tint = Color::Red;
    TS_RECORD(Everything, Flag, Count, Big, Small, Ratio, Rate, Text, Amount, MaybeCount, MaybeText,
              MaybeAmount, Child, Nested, List, Dict, Raw, Tint)
};

struct Base {
    int PageIndex = 0;
    TS_RECORD(Base, PageIndex)
};
// The macro lists the struct's own members and names the base, whose members come first in the
// output.
struct Derived : Base {
    std::string Keyword;
    TS_RECORD_DERIVED(Derived, Base, Keyword)
};
// Needs no macro of its own: it inherits the record description of Base and is written as
// {"PageIndex":0}.
struct DerivedWithoutOwnMembers : Base {};

TEST(JsonRecord, WritesEveryMemberWithDefaultsAndNulls) {
    EXPECT_EQ(JsonHelper::ToJson(Everything{}),
              R"({"Flag":false,"Count":0,"Big":0,"Small":0,"Ratio":0.0,"Rate":0.0,"Text":"","Amount":0.0,)"
              R"("MaybeCount":null,"MaybeText":null,"MaybeAmount":null,"Child":null,)"
              R"("Nested":{"Level":0,"Name":""},"List":[],"Dict":{},"Raw":null,"Tint":1})");
}

TEST(JsonRecord, WritesValuesExactly) {
    Everything e;
    e.Flag = true;
    e.Count = -7;
    e.Big = 9007199254740993;  // not representable as a double
    e.Ratio = 0.1f;
    // A whole double still gets a fraction and is written as 26.0, whereas the integer Count has
    // none.
    e.Rate = 26;
    e.Text = "a\"b\n\xE4\xB8\xAD";
    e.Amount = ExactNumber{"12.50"};
    e.MaybeCount = 3;
    e.MaybeAmount = ExactNumber{"26.0"};
    e.Child = std::make_unique<Inner>(Inner{2, "c"});
    e.List = {{1, "x"}, {2, "y"}};
    // The map sorts its keys, so "a" is written before "b" although it is given second here.
    e.Dict = {{"b", 2}, {"a", 1}};
    // Raw keeps a parsed tree as it is: 1.50 comes out with its trailing zero.
    e.Raw = *ParseJson(R"({"any":[1.50,"kept"]})");
    e.Tint = Color::Blue;
    EXPECT_EQ(JsonHelper::ToJson(e),
              R"({"Flag":true,"Count":-7,"Big":9007199254740993,"Small":0,"Ratio":0.1,"Rate":26.0,)"
              "\"Text\":\"a\\\"b\\n\xE4\xB8\xAD\",\"Amount\":12.50,"
              R"("MaybeCount":3,"MaybeText":null,"MaybeAmount":26.0,"Child":{"Level":2,"Name":"c"},)"
              R"("Nested":{"Level":0,"Name":""},"List":[{"Level":1,"Name":"x"},{"Level":2,"Name":"y"}],)"
              R"("Dict":{"a":1,"b":2},"Raw":{"any":[1.50,"kept"]},"Tint":2})");
}

TEST(JsonRecord, DecimalsKeepTheirScaleAndWholeOnesGetAPoint) {
    // A point is added just where the text has neither a point nor an exponent: 26 becomes 26.0,
    // but 1E+3 stays. The last value has 29 digits, far more than the 17 or so that a double can
    // carry.
    const std::pair<const char*, const char*> cases[] = {
        {"12.50", "12.50"}, {"26", "26.0"},
        {"-0", "-0.0"},     {"0.000", "0.000"},
        {"1E+3", "1E+3"},   {"79228162514264337593543950335", "79228162514264337593543950335.0"}};
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(JsonHelper::ToJson(ExactNumber{text}), written);
        Result<ExactNumber> back = JsonHelper::FromJson<ExactNumber>(written);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->text, written);  // read exactly as written, never through a double
    }
}

TEST(JsonRecord, ReadsWhatItWritesBack) {
    Everything e;
    // Spelled as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal,
    // even with a minus in front. This is the lowest int64 value, and the next line holds the
    // highest uint32.
    e.Big = -9223372036854775807 - 1;
    e.Small = 4294967295u;
    e.Ratio = 3.4028235e38f;
    // The double right after 0.3 takes 17 significant digits. A writer that used fewer would read
    // back as a different value.
    e.Rate = 0.30000000000000004;
    e.Amount = ExactNumber{"79228162514264337593543950335"};
    e.MaybeText = "";
    e.List = {{5, "five"}};
    const std::string text = JsonHelper::ToJson(e);
    Result<Everything> back = JsonHelper::FromJson<Everything>(text);
    ASSERT_TRUE(back) << back.error();
    // Everything has no equality operator, so writing it again compares the members in one step.
    EXPECT_EQ(JsonHelper::ToJson(*back), text);
    EXPECT_EQ(back->Ratio, e.Ratio);
    EXPECT_EQ(back->Rate, e.Rate);
    // An empty string that is set must not come back as an unset one.
    EXPECT_EQ(back->MaybeText, std::optional<std::string>(""));
}

TEST(JsonRecord, ReadsKeysInAnyCaseIgnoresUnknownAndKeepsDefaults) {
    // The unknown member is skipped together with its nested content. Members missing from the
    // text, such as Big and Amount, keep the values of a default Everything.
    Result<Everything> e = JsonHelper::FromJson<Everything>(
        R"({"flag":true,"COUNT":5,"nested":{"LEVEL":3},"Unknown":{"deep":[1,2]},"list":[{"name":"n"}]})");
    ASSERT_TRUE(e) << e.error();
    EXPECT_TRUE(e->Flag);
    EXPECT_EQ(e->Count, 5);
    EXPECT_EQ(e->Nested.Level, 3);
    EXPECT_EQ(e->Nested.Name, "");
    ASSERT_EQ(e->List.size(), 1u);
    EXPECT_EQ(e->List[0].Name, "n");
    EXPECT_EQ(e->Big, 0);
    EXPECT_EQ(e->Amount.text, "0");
}

TEST(JsonRecord, AnExactKeyWinsOverOneInOtherCase) {
    // Two names that differ just in case, with token listed first. The input is applied in order:
    // Token becomes 2, token becomes 1, then TOKEN falls to token and overwrites the 1 with 3.
    struct TwoNames {
        int token = 0;
        int Token = 0;
        TS_RECORD(TwoNames, token, Token)
    };
    Result<TwoNames> r = JsonHelper::FromJson<TwoNames>(R"({"Token":2,"token":1,"TOKEN":3})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->token, 3);  // "TOKEN" matches no field exactly: the first field in other case takes it
    EXPECT_EQ(r->Token, 2);
}

TEST(JsonRecord, ConvertsLenientlyWhereTheWireFormatAllows) {
    struct Case {
        const char* json;
        const char* expectedOutput;  // the record written again
    };
    // Maybe starts at 9, not empty, so the cases can tell an absent member, which keeps 9, from an
    // explicit null, which clears it.
    struct Small {
        std::string Text;
        int Count = 0;
        bool Flag = false;
        double Rate = 0;
        float Ratio = 0;
        ExactNumber Amount;
        std::optional<int> Maybe = 9;
        TS_RECORD(Small, Text, Count, Flag, Rate, Ratio, Amount, Maybe)
    };
    // A number read into a string keeps its source text (12.50, 1E+3), while true becomes "True"
    // with a capital. In the other direction " 42 " is trimmed, "+5" may carry a sign, and "NaN"
    // is accepted for a double and written back quoted.
    const Case cases[] = {
        {R"({"Text":12.50})",
         R"({"Text":"12.50","Count":0,"Flag":false,"Rate":0.0,"Ratio":0.0,"Amount":0.0,"Maybe":9})"},
        {R"({"Text":1E+3,"Count":" 42 "})",
         R"({"Text":"1E+3","Count":42,"Flag":false,"Rate":0.0,"Ratio":0.0,"Amount":0.0,"Maybe":9})"},
        {R"({"Text":true,"Flag":"True"})",
         R"({"Text":"True","Count":0,"Flag":true,"Rate":0.0,"Ratio":0.0,"Amount":0.0,"Maybe":9})"},
        {R"({"Text":null,"Flag":1,"Rate":"2.5"})",
         R"({"Text":"","Count":0,"Flag":true,"Rate":2.5,"Ratio":0.0,"Amount":0.0,"Maybe":9})"},
        {R"({"Ratio":0.1,"Amount":"7.000"})",
         R"({"Text":"","Count":0,"Flag":false,"Rate":0.0,"Ratio":0.1,"Amount":7.000,"Maybe":9})"},
        {R"({"Maybe":null})",
         R"({"Text":"","Count":0,"Flag":false,"Rate":0.0,"Ratio":0.0,"Amount":0.0,"Maybe":null})"},
        {R"({"Maybe":""})",
         R"({"Text":"","Count":0,"Flag":false,"Rate":0.0,"Ratio":0.0,"Amount":0.0,"Maybe":null})"},
        {R"({"Count":"-2147483648","Maybe":"+5"})",
         R"({"Text":"","Count":-2147483648,"Flag":false,"Rate":0.0,"Ratio":0.0,"Amount":0.0,"Maybe":5})"},
        {R"({"Rate":"NaN"})",
         R"({"Text":"","Count":0,"Flag":false,"Rate":"NaN","Ratio":0.0,"Amount":0.0,"Maybe":9})"},
    };
    for (const Case& c : cases) {
        Result<Small> r = JsonHelper::FromJson<Small>(c.json);
        ASSERT_TRUE(r) << c.json << ": " << r.error();
        // Comparing the whole record also shows that the conversion left the other members alone.
        EXPECT_EQ(JsonHelper::ToJson(*r), c.expectedOutput) << c.json;
    }
}

TEST(JsonRecord, RefusesValuesThatDoNotConvertAndNamesThePath) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Refused rather than rounded, wrapped or defaulted: 1.5 for an int, and 2147483648, one above
    // the int maximum. The path counts list items from zero, so the second item's Level is
    // List[1].Level, and a failure at the top has no member to name and says "JSON value". The
    // last text is 10 characters long and breaks off at its end, hence offset 10.
    const Case cases[] = {
        {R"({"Count":1.5})", "JSON member 'Count': cannot read the number 1.5 as an integer"},
        {R"({"Count":"abc"})", "JSON member 'Count': cannot read the string \"abc\" as an integer"},
        {R"({"Count":2147483648})", "JSON member 'Count': the number 2147483648 does not fit an integer"},
        {R"({"Count":null})", "JSON member 'Count': cannot read null as an integer"},
        {R"({"Count":true})", "cannot read true as an integer"},
        {R"({"Small":-1})", "does not fit an integer from 0 to 4294967295"},
        {R"({"Big":99999999999999999999})",
         "JSON member 'Big': the number 99999999999999999999 does not fit"},
        {R"({"Flag":"yes"})", "cannot read the string \"yes\" as a boolean"},
        {R"({"Rate":1e999})", "Number too big"},
        {R"({"Rate":"1e999"})", "out of range for a double"},
        {R"({"Ratio":"inf"})", "as a float"},
        {R"({"Text":{}})", "JSON member 'Text': cannot read an object as a string"},
        {R"({"Amount":"12,5"})", "JSON member 'Amount': \"12,5\" is not a decimal"},
        {R"({"Amount":null})", "cannot read null as a number"},
        {R"({"List":[{"Level":1},{"Level":"x"}]})", "JSON member 'List[1].Level': cannot read"},
        {R"({"List":{"Level":1}})", "JSON member 'List': cannot read an object as an array"},
        {R"({"Dict":{"a":1,"b":[]}})", "JSON member 'Dict.b': cannot read an array as an integer"},
        {R"({"Nested":[]})", "JSON member 'Nested': cannot read an array as an object"},
        {R"([])", "JSON value: cannot read an array as an object"},
        {R"(null)", "JSON text is null"},
        {R"({"Count":1)", "JSON parse error at offset 10"},
    };
    for (const Case& c : cases) {
        Result<Everything> r = JsonHelper::FromJson<Everything>(c.json);
        ASSERT_FALSE(r) << c.json;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << c.json << " -> " << r.error();
    }
}

TEST(JsonRecord, NullablesAcceptNullAtTheTop) {
    // Null is an error for a plain record at the top, as the cases above show, but a nullable type
    // has a value for it.
    Result<std::optional<Inner>> none = JsonHelper::FromJson<std::optional<Inner>>("null");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    Result<std::unique_ptr<Inner>> ptr = JsonHelper::FromJson<std::unique_ptr<Inner>>(R"({"Level":4})");
    ASSERT_TRUE(ptr);
    EXPECT_EQ((*ptr)->Level, 4);
    // A null nested record leaves the member at its defaults.
    Result<Everything> e = JsonHelper::FromJson<Everything>(R"({"Nested":null,"List":null,"Child":null})");
    ASSERT_TRUE(e) << e.error();
    EXPECT_EQ(e->Child, nullptr);
    // "" reads as null for records, lists, dictionaries and nullables, but stays "" for strings.
    Result<Everything> empty = JsonHelper::FromJson<Everything>(
        R"({"Nested":"","List":"","Dict":"","Child":"","MaybeCount":"","MaybeText":"","MaybeAmount":""})");
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(empty->Child, nullptr);
    EXPECT_FALSE(empty->MaybeCount);
    EXPECT_FALSE(empty->MaybeAmount);
    EXPECT_EQ(empty->MaybeText, std::optional<std::string>(""));
    // A plain int has no null to fall back on, so the text that empties MaybeCount is an error
    // here.
    EXPECT_FALSE(JsonHelper::FromJson<Everything>(R"({"Count":""})"));
}

TEST(JsonRecord, DerivedRecordsWriteBaseMembersFirst) {
    Derived d;
    d.PageIndex = 2;
    d.Keyword = "k";
    EXPECT_EQ(JsonHelper::ToJson(d), R"({"PageIndex":2,"Keyword":"k"})");
    // Base members are matched and converted like the struct's own: pageindex in lower case with
    // the string "3" sets PageIndex to 3.
    Result<Derived> back = JsonHelper::FromJson<Derived>(R"({"keyword":"q","pageindex":"3"})");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->PageIndex, 3);
    EXPECT_EQ(back->Keyword, "q");
    EXPECT_EQ(JsonHelper::ToJson(DerivedWithoutOwnMembers{}), R"({"PageIndex":0})");
}

TEST(JsonRecord, HugeNumbersStayText) {
    // The same digits go into three kinds of member. Id, a string, comes out quoted; Amount and
    // Raw come out as bare numbers.
    struct Holder {
        std::string Id;
        ExactNumber Amount;
        JsonValue Raw;
        TS_RECORD(Holder, Id, Amount, Raw)
    };
    // With 39 digits it overflows 64-bit integers and would be rounded by a double, so a detour
    // through either type would show.
    const std::string huge = "123456789012345678901234567890123456789";
    Result<Holder> h = JsonHelper::FromJson<Holder>("{\"Id\":" + huge + ",\"Amount\":" + huge +
                                                    ".10,\"Raw\":-" + huge + "e-5}");
    ASSERT_TRUE(h) << h.error();
    EXPECT_EQ(h->Id, huge);
    EXPECT_EQ(h->Amount.text, huge + ".10");
    EXPECT_EQ(JsonHelper::ToJson(*h),
              "{\"Id\":\"" + huge + "\",\"Amount\":" + huge + ".10,\"Raw\":-" + huge + "e-5}");
}

TEST(JsonRecord, ListsAndDictionariesAtTheTop) {
    Result<std::vector<Inner>> list =
        JsonHelper::FromJson<std::vector<Inner>>(R"([{"Level":1},{"name":"b"}])");
    ASSERT_TRUE(list) << list.error();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].Name, "b");
    EXPECT_EQ(JsonHelper::ToJson(*list), R"([{"Level":1,"Name":""},{"Level":0,"Name":"b"}])");

    // Keys are converted to int, so the map sorts 2 before 10; as strings, "10" would come first.
    // The value 10 is a number in the text and becomes the string "10".
    Result<std::map<int, std::string>> byNumber =
        JsonHelper::DeserializeStringToDictionary<int, std::string>(R"({"2":"two","10":10})");
    ASSERT_TRUE(byNumber) << byNumber.error();
    EXPECT_EQ(byNumber->at(10), "10");
    EXPECT_EQ(JsonHelper::ToJson(*byNumber), R"({"2":"two","10":"10"})");
    // A key that does not convert fails the whole call. The extra parentheses keep the comma
    // between the template arguments from splitting the macro's argument.
    EXPECT_FALSE((JsonHelper::DeserializeStringToDictionary<int, int>(R"({"x":1})")));

    Result<std::map<std::string, std::string>> empty =
        JsonHelper::DeserializeStringToDictionary<std::string, std::string>("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace ts
