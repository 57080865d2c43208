/*
 * Checks that withOpacity replaces a colour's alpha while faded multiplies it, 0.5 by 0.5 giving
 * 0.25, and that opacities out of range end at 0 or 1.
 */
#include "ViewModels/Shared/Palette.h"

#include <gtest/gtest.h>

TEST(Palette, opacitiesAreSetOrMultipliedAndKeptWithinRange)
{
    EXPECT_EQ(Palette::white(0.5), QColor::fromRgbF(1, 1, 1, 0.5f));
    EXPECT_EQ(Palette::black(0.25), QColor::fromRgbF(0, 0, 0, 0.25f));
    const QColor halfRed = QColor::fromRgbF(1, 0, 0, 0.5f);
    EXPECT_FLOAT_EQ(Palette::withOpacity(halfRed, 0.8).alphaF(), 0.8f);
    // Needs a tolerance because QColor stores alpha as an integer.
    EXPECT_NEAR(Palette::faded(halfRed, 0.5).alphaF(), 0.25, 1e-4);
    EXPECT_EQ(Palette::faded(halfRed, 0.5).rgb(), halfRed.rgb());
    // Never an invalid colour from an opacity out of range.
    EXPECT_EQ(Palette::white(1.4).alphaF(), 1.0f);
    EXPECT_EQ(Palette::faded(halfRed, 3).alphaF(), 1.0f);
    EXPECT_EQ(Palette::withOpacity(halfRed, -1).alphaF(), 0.0f);
    EXPECT_TRUE(Palette::systemOrange(7).isValid());
}
