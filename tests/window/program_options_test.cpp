/*
 * Checks which arguments are answered with a help or version text before the toolkit sees them,
 * and how that answer is written out. The first test runs a table of argument lists through
 * answerFor and compares the optional text returned, where no value means the arguments stay with
 * the toolkit. The other two give printAnswer a real stream, one that takes the text and one that
 * refuses it.
 */
#include "program_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using kestrune::optionAnswer;
using kestrune::printAnswer;

// Puts the program name in front, as in a real argv, so {"--help"} arrives with a count of 2.
std::optional<std::string> answerFor(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "kestrune");
    return optionAnswer(int(arguments.size()), arguments.data(), "9.8.7");
}

TEST(ProgramOptions, AnswersTheFirstOfHelpAndVersion) {
    const std::string version = "kestrune 9.8.7\n";
    struct Case {
        std::vector<const char*> arguments;
        std::optional<std::string> answer;  // "usage" for the help text
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{"--version"}, version},
        {{"--help"}, "usage"},
        {{"--version", "--help"}, version},
        {{"--help", "--version"}, "usage"},
        {{"-platform", "offscreen", "--version"}, version},
        // Qt's options and anything else are left to the toolkit.
        {{"-platform", "xcb"}, std::nullopt},
        {{"-version"}, std::nullopt},
        {{"--versions"}, std::nullopt},
        {{"--help=x"}, std::nullopt},
        {{"--", "--help"}, std::nullopt},
    };
    for (const Case& one : cases) {
        const std::optional<std::string> answer = answerFor(one.arguments);
        const std::string shown = one.arguments.empty() ? "" : one.arguments.front();
        // The help text is matched only by its first line, its version entry and its final
        // newline, so its other wording can change freely.
        if (one.answer == "usage") {
            ASSERT_TRUE(answer) << shown;
            EXPECT_EQ(answer->rfind("Usage: kestrune [--help | --version]", 0), 0U) << *answer;
            EXPECT_NE(answer->find("  --version "), std::string::npos);
            EXPECT_EQ(answer->back(), '\n');
        } else {
            EXPECT_EQ(answer, one.answer) << shown;
        }
    }
}

TEST(ProgramOptions, PrintsTheAnswerWhole) {
    std::FILE* const out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(printAnswer(out, "kestrune 9.8.7\n"), 0);
    std::rewind(out);
    char read[32] = {};
    // One byte less than the array is asked for, so the zero at the end survives for the string
    // comparison. The text is 14 characters and a newline, hence 15.
    EXPECT_EQ(std::fread(read, 1, sizeof read - 1, out), 15U);
    EXPECT_STREQ(read, "kestrune 9.8.7\n");
    std::fclose(out);
}

TEST(ProgramOptions, SaysSoWhenTheAnswerCannotBeWritten) {
    // Opening this device succeeds but writing to it fails for lack of space. So short a text can
    // wait in the stream's buffer, so the error shows only once that is flushed.
    std::FILE* const full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(printAnswer(full, "kestrune 9.8.7\n"), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    std::fclose(full);
    EXPECT_EQ(said.rfind("kestrune: writing the output failed: ", 0), 0U) << said;
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
}

}  // namespace
