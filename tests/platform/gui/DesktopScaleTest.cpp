// The desktop's factor as its settings tool says it, and the framework's own factor that has a
// display stand at that factor whatever the framework took. The windows at a factor that came
// late are tried in tests/app/ScreenDensityTest.cpp, on screens of their own.
#include "platform/gui/DesktopScale.h"

#include <gtest/gtest.h>

using vindoro::DesktopScale;

TEST (DesktopScale, TheToolsAnswerIsReadAsTheFrameworkReadsIt)
{
    struct Case
    {
        const char* output;
        std::optional<double> factor;
    };
    const Case cases[] = {
        { "uint32 2\n", 2.0 },
        { "uint32 1\n", 1.0 },
        // The desktop's "no factor of its own": the framework takes 1, not the screen's density.
        { "uint32 0\n", 1.0 },
        // An unknown key or schema is said on the error output only: no answer, the framework's
        // reading stands.
        { "", std::nullopt },
        { "uint32\n", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DesktopScale::factorOfToolOutput (c.output), c.factor) << "\"" << c.output << "\"";
}

TEST (DesktopScale, TheOwnFactorHasTheDisplayStandAtTheDesktopsFactor)
{
    struct Case
    {
        double desktop, display;
        float own;
        std::optional<float> wanted;
        const char* what;
    };
    const Case cases[] = {
        { 2.0, 1.0, 1.0f, 2.0f, "the framework took a 96 dpi screen's density for scale 1" },
        { 2.0, 2.0, 1.0f, std::nullopt, "the framework had the desktop's factor in time" },
        { 2.0, 4.0, 2.0f, 1.0f, "once set, the framework's next reading had the factor in time too" },
        { 2.0, 2.0, 2.0f, std::nullopt, "once set, the framework's next reading was late again" },
        { 1.0, 2.0, 1.0f, 0.5f, "a 192 dpi screen whose desktop asks for no scale" },
        { 2.0, 0.0, 1.0f, std::nullopt, "no screen" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DesktopScale::ownFactorFor (c.desktop, c.display, c.own), c.wanted) << c.what;
}
