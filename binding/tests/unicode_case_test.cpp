#include "binding/unicode_case.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(LowerCase, UsesTheFullMapping) {
    const struct {
        const char* text;
        const char* lower;
    } cases[] = {
        {"ABC xyz 09_", "abc xyz 09_"},
        {"\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC"}, // ÄÖÜ
        {"\xCE\xA3", "\xCF\x83"},                                 // Σ
        {"\xD0\x96", "\xD0\xB6"},                                 // Ж
        {"\xC4\xB0", "i\xCC\x87"},                                // İ: two code points
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                 // Deseret, four bytes
        {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},                         // no case
        // Invalid bytes pass through: a lone continuation, an overlong form, a truncation.
        {"\x80Z\xC0\xAFZ\xE4\xB8", "\x80z\xC0\xAFz\xE4\xB8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lower_case(c.text), c.lower) << c.text;
    }
}

TEST(TitleCase, UpperAfterNonLettersLowerAfterLetters) {
    const struct {
        const char* text;
        const char* title;
    } cases[] = {
        {"f8", "F8"},
        {"media play pause", "Media Play Pause"},
        {"NUM LOCK", "Num Lock"},
        {"a1b", "A1B"},
        {"x-ray", "X-Ray"},
        {"\xC3\x9F"
         "a",
         "Ssa"}, // ß takes its title form
        {"\xC7\x86"
         "x",
         "\xC7\x85"
         "x"},                                      // dž becomes Dž, not DŽ
        {"\xC3\xA9t\xC3\x89", "\xC3\x89t\xC3\xA9"}, // étÉ
        {"\xE2\x85\xB0v", "\xE2\x85\xB0V"},         // a Roman numeral is no letter
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(title_case(c.text), c.title) << c.text;
    }
}

} // namespace
} // namespace vantrel
