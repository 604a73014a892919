#include <gtest/gtest.h>

#include "monitor/core/serial_text.h"

namespace vx {
namespace {

TEST(SerialText, VezmiRiadokDropsTheCharacterBeforeTheLineFeed) {
    struct Case {
        std::string in, line, rest;
    } cases[] = {
        {"abc\r\ndef", "abc", "def"},
        {"abc\ndef", "ab", "def"},  // no CR: its last character goes
        {"\ndef", "", "def"},
        {"\r\n", "", ""},
        {"no line feed", "", "no line feed"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(VezmiRiadok(s), c.line) << c.in;
        EXPECT_EQ(s, c.rest) << c.in;
    }
}

TEST(SerialText, PocetVyskytovCountsAnOccurrenceFollowedDirectlyByAnotherOnce) {
    struct Case {
        std::string s;
        int n;
    } cases[] = {
        {"", 0},
        {"30.(", 0},
        {"30.()", 1},
        {"30.()30.()", 1},
        {"30.() 30.()", 2},
        {"x30.()y30.()z30.()", 3},
        {"30.(123)30.()", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(PocetVyskytov("30.()", c.s), c.n) << c.s;
    EXPECT_EQ(PocetVyskytov("", "abc"), 0);
}

TEST(SerialText, CurrentMinuteGetsTheCurrentSeconds) {
    DateTime now{2024, 6, 12, 14, 30, 27, 0};
    EXPECT_EQ(CasNaMinutu("14:30", now), "14:30:27");
    EXPECT_EQ(CasNaMinutu("14:29", now), "14:29:00");
    EXPECT_EQ(CasNaMinutu("", now), ":00");
}

TEST(SerialText, NumbersThatDoNotBeginWithADigitAreAnonymous) {
    EXPECT_EQ(CisloAleboAnonym("0905123456"), "0905123456");
    EXPECT_EQ(CisloAleboAnonym(""), "anonymous");
    EXPECT_EQ(CisloAleboAnonym("+421905"), "anonymous");
    EXPECT_EQ(CisloAleboAnonym("Unknown"), "anonymous");
    std::string s = "ab";
    NastavZnak(s, 3, '.');
    NastavZnak(s, 0, '.');
    EXPECT_EQ(s, "ab");
}

// An unsolicited result code between the lines of a reply goes with the
// line break it brought, so that the lines read as if it were not there.
TEST(SerialText, UnsolicitedCodesLeaveTheLinesAroundThemAsTheyWere) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"A\r\n\r\nRING\r\nB", "A\r\nB"},             // between two whole lines
        {"X\r\nRING\r\n\r\nOK\r\n", "X\r\nOK\r\n"},   // before a line that brings its own break
        {"\r\nRING\r\n\r\nP01: 0612", "\r\nP01: 0612"},  // ahead of everything
        {"x\r\nRING\r\nY", "x\r\nY"},                   // without a break of its own
        {"RING\r\nY", "Y"},
        {"A\r\n\r\nRING\r\n\r\nNO CARRIER\r\nB", "A\r\nB"},
        {"A\r\n  RING 2 \r\nB", "A\r\nB"},
        {"A\r\n\r\nCONNECT 64000/X75\r\n\r\nBUSY\r\n\r\nNO DIALTONE\r\n\r\nNO DIAL TONE\r\n\r\nNO ANSWER\r\nB",
         "A\r\nB"},
        // Not codes, or not yet whole: they stay.
        {"A\r\nRINGING\r\nB", "A\r\nRINGING\r\nB"},
        {"A\r\nRING2\r\nB", "A\r\nRING2\r\nB"},
        {"A\r\nOK\r\nB", "A\r\nOK\r\nB"},
        {"A\r\nERROR\r\n", "A\r\nERROR\r\n"},
        {"A\r\nRING", "A\r\nRING"},
        {"A\nRING\nB", "A\nRING\nB"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        VynechajNevyziadane(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

}  // namespace
}  // namespace vx
