// tilestack-tool money <op> <args...>: the money value and AppUtil's money text from the command
// line. Prints one line: the resulting value's text form (or the integer / text asked for).

#include <charconv>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "core/AppUtil.h"
#include "core/Decimal.h"
#include "core/NumberText.h"
#include "tools/Command.h"

namespace {

using ts::AppUtil;
using ts::Decimal;
using ts::Result;
using ts::tool::Args;

constexpr std::string_view kName = "money";

// Thrown by the parse helpers and Value from inside an op, and caught in Run, which turns the
// message into a BadInput line. This lets each op be a single expression with no error checks of
// its own.
struct Failure {
    std::string message;
};

Decimal ParseDecimal(const std::string& text) {
    auto parsed = Decimal::Parse(text);
    if (!parsed) throw Failure{parsed.error()};
    return *parsed;
}

// Takes the whole text or nothing. from_chars skips no leading spaces and accepts no "+", so " 5"
// and "+5" are refused.
int ParseInt(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // ec catches empty text and values outside int; the end check catches leftovers, as in "12x",
    // where parsing succeeds with 12 but stops at the "x".
    if (ec != std::errc() || end != text.data() + text.size())
        throw Failure{"not an integer: \"" + text + "\""};
    return value;
}

// Same whole-text rule as ParseInt, but fractions and exponents such as "1e3" are accepted. The
// float ops narrow the result afterwards.
double ParseDouble(const std::string& text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw Failure{"not a number: \"" + text + "\""};
    return value;
}

// Unwraps the Result that Decimal arithmetic and FromDouble return, so a failed calculation
// reaches the user the same way as a badly typed number.
Decimal Value(const Result<Decimal>& result) {
    if (!result) throw Failure{result.error()};
    return *result;
}

struct Op {
    // Run compares this with the argument count before calling run, which is why the ops index
    // a[0] and a[1] unchecked. An op that reads another argument must raise its arity too.
    size_t arity;
    std::function<std::string(const Args&)> run;  // args without the op name
};

// The table is built on the first call and then reused. The keys are the operation names as typed,
// except that "trimZeroFloat" is also reached through "trimZero --float".
const std::map<std::string, Op, std::less<>>& Ops() {
    static const std::map<std::string, Op, std::less<>> ops = {
        {"formatMoney",
         {2,
          [](const Args& a) { return AppUtil::formatMoney(ParseDecimal(a[0]), ParseInt(a[1])).ToString(); }}},
        {"formatMoneyStr",
         {2, [](const Args& a) { return AppUtil::formatMoneyStr(ParseDecimal(a[0]), ParseInt(a[1])); }}},
        {"CutDecimalWithN",
         {2,
          [](const Args& a) {
              return AppUtil::CutDecimalWithN(ParseDecimal(a[0]), ParseInt(a[1])).ToString();
          }}},
        {"CutDecimalUnuseZero",
         {1, [](const Args& a) { return AppUtil::CutDecimalUnuseZero(ParseDecimal(a[0])).ToString(); }}},
        {"trimZero", {1, [](const Args& a) { return AppUtil::trimZero(std::string_view(a[0])); }}},
        {"trimZeroFloat",
         {1, [](const Args& a) { return AppUtil::trimZero(static_cast<float>(ParseDouble(a[0]))); }}},
        {"add", {2, [](const Args& a) { return Value(ParseDecimal(a[0]) + ParseDecimal(a[1])).ToString(); }}},
        {"sub", {2, [](const Args& a) { return Value(ParseDecimal(a[0]) - ParseDecimal(a[1])).ToString(); }}},
        {"mul", {2, [](const Args& a) { return Value(ParseDecimal(a[0]) * ParseDecimal(a[1])).ToString(); }}},
        {"div", {2, [](const Args& a) { return Value(ParseDecimal(a[0]) / ParseDecimal(a[1])).ToString(); }}},
        {"fromDouble",
         {1, [](const Args& a) { return Value(Decimal::FromDouble(ParseDouble(a[0]))).ToString(); }}},
        {"toInt",
         {1,
          [](const Args& a) {
              // Value() unwraps only Result<Decimal>, so the integer result is checked here by
              // hand.
              const auto value = ParseDecimal(a[0]).ToInt32();
              if (!value) throw Failure{value.error()};
              return std::to_string(*value);
          }}},
        {"floatText",
         {1, [](const Args& a) { return ts::ShortestText(static_cast<float>(ParseDouble(a[0]))); }}},
    };
    return ops;
}

int Run(const Args& args) {
    if (args.empty()) return ts::tool::BadInput(kName, "missing operation (see tilestack-tool --help)");
    std::string name = args[0];
    Args rest(args.begin() + 1, args.end());
    // "trimZero --float 12.50" trims the float's text instead of the given text.
    if (name == "trimZero" && !rest.empty() && rest[0] == "--float") {
        // The switch must come before the lookup and the count check: "trimZero --float 12.50"
        // becomes trimZeroFloat with the single argument "12.50", matching its arity of 1.
        name = "trimZeroFloat";
        rest.erase(rest.begin());
    }
    const auto op = Ops().find(name);
    if (op == Ops().end()) return ts::tool::BadInput(kName, "unknown operation '" + name + "'");
    if (rest.size() != op->second.arity) {
        return ts::tool::BadInput(kName,
                                  name + " takes " + std::to_string(op->second.arity) + " argument(s)");
    }
    try {
        // A Failure leaves run before its text exists, so standard output stays empty on bad
        // input.
        std::cout << op->second.run(rest) << "\n";
        return 0;
    } catch (const Failure& failure) {
        return ts::tool::BadInput(kName, failure.message);
    }
}

}  // namespace

TILESTACK_TOOL_COMMAND(
    "money",
    "<formatMoney|formatMoneyStr|CutDecimalWithN> <d> <n> | <CutDecimalUnuseZero|fromDouble|toInt|"
    "floatText> <x> | trimZero [--float] <x> | <add|sub|mul|div> <a> <b>: prints the result",
    Run);
