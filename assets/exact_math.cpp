// Sine and the exponential as range reduction and a Taylor series, in plain double arithmetic.
#include "assets/exact_math.h"

#include <cmath>

namespace assets::exact {

double Sin(double x) {
    // Reduce to [-pi, pi], then by sin(pi - r) = sin(r) to [-pi/2, pi/2]. Two turns of the
    // reduction keep the error of 2 pi's rounding far below what a sample or a pixel shows.
    const double turn = 2 * kPi;
    double r = x - std::nearbyint(x / turn) * turn;
    r -= std::nearbyint(r / turn) * turn;
    if (r > kPi / 2) {
        r = kPi - r;
    } else if (r < -kPi / 2) {
        r = -kPi - r;
    }
    // sin r = r - r^3/3! + r^5/5! - ...; at |r| <= pi/2 the terms after r^23 are below 1e-20.
    const double r2 = r * r;
    double term = r;
    double sum = r;
    for (int n = 3; n <= 23; n += 2) {
        term = -term * r2 / ((n - 1) * n);
        sum += term;
    }
    return sum;
}

double Exp(double x) {
    // e^x = 2^k e^r with |r| <= ln 2 / 2; ldexp multiplies by 2^k exactly.
    constexpr double kLn2 = 0.693147180559945309417;
    const double k = std::nearbyint(x / kLn2);
    const double r = x - k * kLn2;
    double term = 1;
    double sum = 1;
    for (int n = 1; n <= 18; ++n) {
        term = term * r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

}  // namespace assets::exact
