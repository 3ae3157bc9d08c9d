#pragma once

#include "platform/core/enum_names.h"

namespace Platform {

/// The standard easing curves (numbers as the usual tweening libraries number them). Every curve runs
/// from 0 at t = 0 to 1 at t = 1; Back and Elastic overshoot on the way.
enum class Ease {
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
};

/// The eased value of linear progress t in 0..1 (clamped). Unset means the default, OutQuad.
float Evaluate(Ease ease, float t);

} // namespace Platform
