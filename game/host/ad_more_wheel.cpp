// AdMore: the lucky wheel.

#include <algorithm>
#include <cmath>

#include "game/common/store_keys.h"
#include "game/host/ad_more.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"

namespace duskfall {

namespace {

constexpr double kSegmentDegrees = 45;
constexpr double kStopWindow = 22.5;  // degrees either side of the target
constexpr double kSpeedScale = 10000;
constexpr double kClaimDelay = 2.0;

/// Draw v from `from` up (to the row above) stops on segment r.
struct WheelRow {
    int from;
    int segment;
};
// Read from the top, first match wins, so `from` must keep falling. A draw of 60 passes 96, 86, 76
// and 66 and stops at 56, segment 2. Segment 7 takes 11 to 55, 45 of the 101 draws; segment 1
// takes 96 to 100, only 5.
constexpr WheelRow kWheelRows[] = {{96, 1}, {86, 0}, {76, 6}, {66, 5}, {56, 2}, {11, 7}, {4, 4}, {0, 3}};

/// The wheel's z angle, 0 to 360.
double zAngle(const Transform& wheel) {
    const double z = std::fmod(static_cast<double>(wheel.localEulerAngles().z), 360.0);
    // fmod keeps the sign of its input, so -90 comes out as 270.
    return z < 0 ? z + 360 : z;
}

double angleBetween(double a, double b) {
    // The shorter way round: 350 and 10 differ by 340, which gives 20. Without it, a target of 0
    // would not match a wheel standing at 350.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

}  // namespace

int AdMore::segmentFor(int v) {
    for (const WheelRow& row : kWheelRows)
        if (v >= row.from) return row.segment;
    // Reached only for a negative draw, which gets the last row's segment.
    return kWheelRows[std::size(kWheelRows) - 1].segment;
}

void AdMore::setUpWheel() {
    主抽奖 = &child(*抽奖, "主抽奖");
    spinning_ = false;
    r_ = -1;
    onClick(child(*主抽奖, "关闭"), [this] { spinning_ = false; });
    onClick(child(*主抽奖, "领取"), [this] { Spin(); });
    Transform& choice = child(*抽奖, "领取");
    onClick(child(choice, "双倍领取"), [this] { ClaimWheel(true); });
    onClick(child(choice, "单倍领取"), [this] { ClaimWheel(false); });
}

void AdMore::Spin() {
    if (spinning_ || !主抽奖 || !抽奖) return;
    spinning_ = true;
    // The upper bound is exclusive, giving 0 to 100.
    const int v = random().range(0, 101);
    log().info("随机到 " + std::to_string(v));
    // The result is settled before the wheel moves; the animation only has to arrive at it, and
    // ClaimWheel pays by r_, not by the wheel's angle.
    r_ = segmentFor(v);
    Transform* wheel = 主抽奖->find("wheelVideo");
    Transform* label = 抽奖->findDescendant("Text金币");
    Text* labelText = label ? label->gameObject().getComponent<Text>() : nullptr;
    if (!wheel || !labelText) {
        log().error(
            std::string("AdMore: the wheel needs \"wheelVideo\" under \"主抽奖\" and a Text \"Text金币\" in \"") +
            抽奖->path() + "\"");
        spinning_ = false;
        return;
    }
    wheel_ = wheel;
    t_ = 0;
    const int targetDegrees = static_cast<int>(kSegmentDegrees) * r_;
    target_ = targetDegrees;
    const int coins = 抽奖金币[static_cast<std::size_t>(r_)];
    log().info(std::to_string(coins) + "抽奖金币，目标值" + std::to_string(targetDegrees));
    labelText->setText(std::to_string(coins) + "金币");
    // Cleared before the new step is set, or update would drop that step after its first frame.
    spinDone_ = false;
    a = [this] { spinStep(); };
}

void AdMore::spinStep() {
    if (!wheel_) {  // the wheel went away under the spin
        spinning_ = false;
        spinDone_ = true;
        return;
    }
    const double dt = time().deltaTime();
    const double x = t_ / kWheelSeconds;
    // With a curve value of 1 at t = 4 s and a 0.02 s frame: 1 × 0.5 × 0.02 × 10000 = 100 degrees.
    // In the first frame x is 0, so nothing turns.
    double turn = static_cast<double>(curve.evaluate(static_cast<float>(x))) * x * dt * kSpeedScale;
    // The 40-degree limit is below the 45-degree width of the stop window, so no frame can step
    // over it; the creep keeps the wheel moving even where the curve gives 0.
    if (t_ > kWheelSeconds) turn = std::min(std::max(turn, kWheelCreep * dt), kWheelStepLimit);
    wheel_->rotate(Vec3(0, 0, static_cast<float>(turn)));
    t_ += dt;
    // For segment 6 the target is 270, so the wheel may rest anywhere from 247.5 to 292.5.
    if (t_ > kWheelSeconds && angleBetween(zAngle(*wheel_), target_) <= kStopWindow) {
        spinning_ = false;
        spinDone_ = true;
        // Leaves the wheel at rest for two seconds before the claim choice appears.
        invoke("InveteFun", kClaimDelay);
    }
}

void AdMore::InveteFun() {
    if (!抽奖) return;
    // Runs on a delay, so the panel is looked up again here and may be gone by then.
    if (Transform* choice = 抽奖->find("领取")) choice->gameObject().setActive(true);
}

void AdMore::ClaimWheel(bool twice) {
    if (r_ < 0 || !抽奖) return;  // nothing won yet
    // By default segment 7 pays 15 coins, or 30 doubled.
    addCoins(抽奖金币[static_cast<std::size_t>(r_)] * (twice ? 2 : 1));
    if (Transform* choice = 抽奖->find("领取")) choice->gameObject().setActive(false);
    if (Transform* done = 抽奖->find("领取成功")) done->gameObject().setActive(true);
}

}  // namespace duskfall
