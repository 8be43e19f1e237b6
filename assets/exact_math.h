// Sine, cosine and the exponential from additions, multiplications and divisions only, so
// that the art and the sounds come out the same bits on every processor: the C library picks
// processor-specific variants of its own at run time, and they may round differently.
#pragma once

namespace assets::exact {

constexpr double kPi = 3.14159265358979323846;

// sin(x) for any x a picture or a sound needs (|x| up to a few thousand).
double Sin(double x);
inline double Cos(double x) {
    return Sin(x + kPi / 2);
}
// e^x.
double Exp(double x);

}  // namespace assets::exact
