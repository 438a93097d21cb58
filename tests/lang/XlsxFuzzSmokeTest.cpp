// Drives the xlsx fuzz target on mutated workbooks: byte flips and cuts of the archive, and
// mutations of the XML inside a well-formed archive (which random bytes rarely reach).

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "core/XlsxWriter.h"

// The fuzz target's entry point, defined elsewhere and called here as a plain function. It needs C
// linkage so that the name matches its definition.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace ts {
namespace {

// The sheets mix plain and Chinese texts, so an edit can also land inside a multi-byte character.
const std::vector<XlsxSheet> kSheets = {
    {"Texts", {{"title"}, {"", "en-GB", "zh-CN"}, {"10051", "${0}", "{0}美元"}, {"10129", "Tip", "提示"}}},
    {"Other", {{"x"}}},
};

// Applies one to four random edits to a copy. The generator is passed by reference so that its
// state moves on and the next call makes different edits.
std::string Mutate(std::string text, std::mt19937& random) {
    static const std::string pieces[] = {"<",
                                         ">",
                                         "/>",
                                         "\"",
                                         "&",
                                         "&#x0;",
                                         "r=\"",
                                         "ZZZ999999",
                                         "t=\"s\"",
                                         "<v>99</v>",
                                         "<row r=\"0\">",
                                         "<c>",
                                         "</c>",
                                         "_x00",
                                         "\xFF"};
    const int edits = 1 + static_cast<int>(random() % 4);
    // An erase can remove all that is left, and the position below would then be a remainder by
    // zero, so the loop stops at an empty text.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = random() % text.size();
        switch (random() % 3) {
            case 0:
                text.insert(at, pieces[random() % std::size(pieces)]);
                break;
            case 1:
                // Erases up to 16 bytes; erase stops at the end of the text when fewer are left.
                text.erase(at, 1 + random() % 16);
                break;
            default:
                text[at] = static_cast<char>(random());
                break;
        }
    }
    return text;
}

TEST(XlsxFuzzSmokeTest, MutatedWorkbooksNeverCrash) {
    // The fixed seed gives the same mutations in each run, so a crash can be reproduced.
    std::mt19937 random(20240501);
    auto parts = XlsxWriter::Parts(kSheets, XlsxStrings::Shared);
    ASSERT_TRUE(parts);
    auto inlineParts = XlsxWriter::Parts(kSheets, XlsxStrings::Inline);
    ASSERT_TRUE(inlineParts);
    const auto original = XlsxWriter::Zip(*parts);
    ASSERT_TRUE(original);

    for (int i = 0; i < 400; ++i) {
        // Starts from a new copy, so edits do not pile up over the rounds. Odd rounds use shared
        // strings and even ones inline strings, which the reader handles in different ways.
        auto mutated = i % 2 ? *parts : *inlineParts;
        auto& part = mutated[random() % mutated.size()];
        part.second = Mutate(part.second, random);
        // Zipping after the edit gives the archive checksums that fit the changed part, so the
        // reader gets past the archive and into the XML.
        const auto bytes = XlsxWriter::Zip(mutated);
        ASSERT_TRUE(bytes);
        // There is nothing to compare: the test passes if the call returns, whatever the reader
        // makes of the input.
        LLVMFuzzerTestOneInput(bytes->data(), bytes->size());
    }
    for (int i = 0; i < 400; ++i) {
        auto bytes = *original;
        // One to eight flips of a single bit each. Two of them may hit the same bit and cancel
        // out.
        for (int flips = 1 + static_cast<int>(random() % 8); flips > 0; --flips) {
            bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        }
        // About one round in four also cuts the archive, at times down to zero bytes.
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
}

}  // namespace
}  // namespace ts
