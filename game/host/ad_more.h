#pragma once
// AdMore: the publisher's incentive screens in one process-wide canvas (its own
// object): a seven-day sign-in calendar, a lucky wheel and a stamina counter with a
// timed refill. They pay in their own coins "Coin" and stamina "TiLi", which nothing
// else in the game reads. Offers that would play a video grant their reward at once.
//
// Where the work is:
//   ad_more.cpp          start (one per process, the set-ups in order), the frame step,
//                        finding children and binding their buttons, the texts
//   ad_more_sign_in.cpp  the calendar: judging the day, claiming, the claimed marks
//   ad_more_wheel.cpp    the wheel: spin, the speed curve on scaled time, the claim
//   ad_more_stamina.cpp  stamina: incentives, purchase, the timed refill, spending
//
// Every panel is found by name below the own object, a direct child under the one
// before ("主页" → "金币" → "金币激励"); the descendant "Text金币" of the wheel panel
// is searched direct children first, then depth first. A name the canvas lacks stops
// the start at that point with one error line naming it, as `scenes check` would.
//
// The calendar judges the day when the component starts, with dates from the engine's
// clock in the device's zone: a day is signed when "DAY" equals today's day of the
// month, so signing on the 5th and coming back on the 5th of the next month without
// signing in between finds today signed. Missing days do not break the cycle; after
// the seventh claim the next day starts a new one. Claiming day w pays `签到金币`[w-1]
// (twice that for the double claim).
//
// The wheel draws v in 0..100 and stops on segment r (table in ad_more_wheel.cpp) at
// 45 × r degrees; it turns `curve`(t / 8) × (t / 8) × frame time × 10000 degrees a
// frame on scaled time and stops, after 8 s, once within 22.5 degrees of the target.
// Past the 8 s each frame turns at least kWheelCreep degrees a second and at most
// kWheelStepLimit degrees, so whatever the scene's curve the wheel always reaches
// its segment and never jumps across it.
//
// The refill runs at start and every 120 s: one stamina point per two minutes since
// the last refill ("beforeTime", before_time.h), while "TiLi" is at most 9, up to 10.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/animation_curve.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Text;

class AdMore : public Component {
public:
    /// Coins for sign-in day 1 to 7.
    std::array<int, 7> 签到金币{5, 10, 15, 20, 25, 30, 35};
    /// Coins of wheel segments 0 to 7.
    std::array<int, 8> 抽奖金币{35, 40, 20, 5, 10, 25, 30, 15};
    Ref<Transform> 签到;    ///< the sign-in panel, child "签到"
    Ref<Transform> 抽奖;    ///< the wheel panel, child "抽奖"
    Ref<Transform> 主签到;  ///< the row of seven day slots, in day order
    Ref<Transform> 主抽奖;  ///< the wheel's main view
    Ref<Transform> 体力;    ///< the stamina panel, child "体力"
    /// The step run every frame while the wheel spins.
    std::function<void()> a;
    /// Stamina given at the very first start.
    int defaultTiLi = 10;
    Ref<Text> 体力Txt;
    Ref<Text> 金币Txt;
    /// Speed profile of the wheel over its first eight seconds (time / 8 from 0 to 1).
    AnimationCurve curve;
    /// Not used by any operation.
    int ra = 0;

    struct ProcessState {
        bool onceGame = true;  ///< the sign-in panel has not been shown in this process
        int 原生count = 0;     ///< not used by any operation
    };
    static ProcessState& process(Engine& engine);

    /// Shows or hides the own object's first child.
    void isShow(bool show);
    /// Spends one stamina point: true when there was one; otherwise shows the stamina
    /// panel and returns false.
    bool judgeHaveTiLi();
    /// Shows the wheel panel's claim choice.
    void InveteFun();
    /// The timed refill.
    void addTiLi();
    void coinTxtUpdate();
    void tiLiTxtUpdate();

    /// Claims today's sign-in from slot highlight `cur`, doubled when `twice`.
    void OnClickSingInBtn(GameObject* cur, bool twice);
    /// Shows the claimed marks of the days signed in this cycle; returns "WEEK".
    int GetWeekDay();

    /// Spins the wheel unless it is spinning.
    void Spin();
    /// Pays the segment the wheel stopped on, doubled when `twice`.
    void ClaimWheel(bool twice);
    bool spinning() const { return spinning_; }
    /// The segment of the last spin, -1 before any.
    int segment() const { return r_; }
    /// The wheel segment for a draw v (0..100).
    static int segmentFor(int v);

    void start() override;
    void update() override;

    static void describe(ClassBuilder<AdMore>& c);

    static constexpr double kWheelSeconds = 8.0;
    static constexpr double kWheelCreep = 30.0;      ///< degrees a second, at least, past 8 s
    static constexpr double kWheelStepLimit = 40.0;  ///< degrees a frame, at most, past 8 s

private:
    // ad_more.cpp
    bool removeDuplicate();
    Transform& child(Transform& parent, std::string_view name) const;
    /// Stops the start: the canvas lacks `what`.
    [[noreturn]] void missing(const std::string& what) const;
    void onClick(Transform& at, std::function<void()> action);
    // ad_more_sign_in.cpp
    void setUpSignIn();
    void judgeDay();
    void showClaimedDays(int w);
    // ad_more_wheel.cpp
    void setUpWheel();
    void spinStep();
    // ad_more_stamina.cpp
    void setUpStamina();
    void buyStamina();
    void addCoins(int coins);
    void addStamina(int points);

    bool spinning_ = false;
    bool spinDone_ = false;
    int r_ = -1;
    double t_ = 0;
    double target_ = 0;
    Ref<Transform> wheel_;
};

}  // namespace duskfall
