/*
 * Checks the value rules of two widgets: a slider that clamps to its range and tells listeners
 * about real changes, and an image whose fill amount stays between 0 and 1. The slider fixture
 * starts at 5 in the range 2 to 10 and records each notified value in a list, so a test can tell a
 * silent change from a reported one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace bv {
namespace {

class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene("ui", [](Scene&) {});
    engine.LoadSceneNow("ui");
    slider = &engine.CreateObject("CameraDistanceSlider").AddComponent<Slider>();
    slider->SetRange(2.0F, 10.0F);
    // Set after the range, because values are clamped to the range in force at the time.
    slider->SetValueWithoutNotify(5.0F);
    slider->AddValueChangedListener([this](float v) { heard.push_back(v); });
  }

  VirtualClock clock;
  Engine engine{clock};
  Slider* slider = nullptr;
  std::vector<float> heard;
};

TEST_F(SliderTest, ClampsAndNotifiesOnlyOnChange) {
  struct Case {
    float set;
    float expect;
    bool notified;
  };
  // The cases share one slider and run in order, each starting from the value the one before left.
  // 11 is silent only because 50 has already put the value at 10.
  const Case cases[] = {
      {7.5F, 7.5F, true},   {7.5F, 7.5F, false},    // same value: silent
      {50.0F, 10.0F, true}, {11.0F, 10.0F, false},  // clamped to the same maximum: silent
      {-3.0F, 2.0F, true},  {std::numeric_limits<float>::infinity(), 10.0F, true},
  };
  for (const Case& c : cases) {
    heard.clear();
    slider->SetValue(c.set);
    EXPECT_EQ(slider->value, c.expect) << "set " << c.set;
    EXPECT_EQ(heard.size(), c.notified ? 1U : 0U) << "set " << c.set;
    if (c.notified && !heard.empty()) {
      EXPECT_EQ(heard[0], c.expect);
    }
  }
}

TEST_F(SliderTest, NanIsRefusedAndWithoutNotifyIsSilent) {
  // NaN is refused and the old value stays, whereas infinity above is clamped to the maximum.
  EXPECT_FALSE(slider->SetValue(std::nanf("")));
  EXPECT_EQ(slider->value, 5.0F);
  EXPECT_TRUE(slider->SetValueWithoutNotify(100.0F));
  EXPECT_EQ(slider->value, 10.0F);
  EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, NarrowingTheRangePullsTheValueInAndNotifies) {
  slider->SetRange(6.0F, 3.0F);  // either order
  EXPECT_EQ(slider->minValue, 3.0F);
  EXPECT_EQ(slider->maxValue, 6.0F);
  EXPECT_EQ(slider->value, 5.0F);
  EXPECT_TRUE(heard.empty());
  // The value 5 no longer fits and moves to 4, which listeners hear once.
  slider->SetRange(0.0F, 4.0F);
  EXPECT_EQ(slider->value, 4.0F);
  EXPECT_EQ(heard, std::vector<float>{4.0F});
}

TEST_F(SliderTest, WholeNumbersRoundAndNormalizedMapsTheRange) {
  slider->wholeNumbers = true;
  slider->SetValue(6.6F);
  EXPECT_EQ(slider->value, 7.0F);
  // (7 - 2) / (10 - 2) = 5/8, measured from the minimum and not from zero.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 5.0F / 8.0F);
  slider->SetNormalizedValue(1.0F);
  EXPECT_EQ(slider->value, 10.0F);
  // A range holding no whole number keeps the plain clamp instead of leaving it.
  slider->SetRange(0.2F, 0.8F);
  // Rounding 0.8 would give 1, outside the range.
  EXPECT_FLOAT_EQ(slider->value, 0.8F);
}

TEST(ImageFill, FillAmountStaysWithinZeroToOne) {
  Image image;
  EXPECT_EQ(image.fillAmount, 1.0F);
  struct Case {
    float set;
    float expect;
  };
  // NaN needs its own handling: it fails every ordered comparison, so a plain clamp would let it
  // through. Here it must become 0.
  for (const Case& c :
       {Case{0.25F, 0.25F}, Case{1.5F, 1.0F}, Case{-0.1F, 0.0F}, Case{std::nanf(""), 0.0F},
        Case{std::numeric_limits<float>::infinity(), 1.0F}}) {
    image.fillAmount = c.set;
    EXPECT_EQ(static_cast<float>(image.fillAmount), c.expect) << "set " << c.set;
  }
  image.fillAmount = 0.5F;
  image.fillAmount = image.fillAmount + 0.75F;  // arithmetic on the value clamps too
  EXPECT_EQ(image.fillAmount, 1.0F);
}

}  // namespace
}  // namespace bv
