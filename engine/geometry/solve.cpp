/*
 * Finds real roots in closed form, each degree leaning on the one below: a quartic is split into
 * two quadratics with the help of a cubic, and a vanishing leading coefficient hands the call down
 * a degree. The cubic and quartic solvers divide by the leading coefficient, solve in a variable
 * shifted so that the second highest term disappears, and take the shift off the roots at the end.
 * No state is kept between calls.
 */
#include "engine/geometry/solve.h"

#include <cmath>

namespace
{

constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kThird = 0.3333333333333333;
constexpr double kPiThird = 1.0471975511965976;

bool isZero(double x)
{
    return -kEpsilon < x && x < kEpsilon;
}

// pow gives NaN for a negative base with a fractional exponent, so the sign is taken out first and
// put back.
double cubeRoot(double x)
{
    if (x > 0)
        return std::pow(x, kThird);
    if (x < 0)
        return -std::pow(-x, kThird);
    return 0;
}

} // namespace

int solveQuadratic(const double* c, double* s)
{
    if (isZero(c[2])) {
        if (isZero(c[1]))
            return 0;
        s[0] = -c[0] / c[1];
        return 1;
    }
    const double p = c[1] / (2 * c[2]);
    const double q = c[0] / c[2];
    const double d = p * p - q;
    if (d < 0)
        return 0;
    if (d == 0) {
        s[0] = -p;
        return 1;
    }
    const double root = std::sqrt(d);
    s[0] = root - p;
    s[1] = -root - p;
    return 2;
}

int solveCubic(const double* c, double* s)
{
    if (isZero(c[3]))
        return solveQuadratic(c, s);

    const double a = c[2] / c[3];
    const double b = c[1] / c[3];
    const double cc = c[0] / c[3];
    const double a2 = a * a;
    // With x = y - a / 3 the cubic becomes y^3 + 3 p y + 2 q = 0, and the sign of d = q^2 + p^3
    // decides the number of real roots.
    const double p = (-kThird * a2 + b) * kThird;
    const double q = (0.07407407407407407 * a * a2 - kThird * a * b + cc) * 0.5;
    const double p3 = p * p * p;
    const double d = q * q + p3;

    int count;
    if (isZero(d)) {
        if (isZero(q)) {
            s[0] = 0;
            count = 1;
        } else {
            // A double root is stored once: y^3 - 3 y + 2 has p = -1, q = 1, so u = -1 and the
            // roots are -2 and 1.
            const double u = cubeRoot(-q);
            s[0] = 2 * u;
            s[1] = -u;
            count = 2;
        }
    } else if (d < 0) {
        // d < 0 implies p < 0 and |q| < sqrt(-p3), so both square roots are real and acos gets an
        // argument within its domain.
        const double phi = kThird * std::acos(-q / std::sqrt(-p3));
        const double t = 2 * std::sqrt(-p);
        s[0] = t * std::cos(phi);
        s[1] = -t * std::cos(phi + kPiThird);
        s[2] = -t * std::cos(phi - kPiThird);
        count = 3;
    } else {
        const double w = std::sqrt(d);
        s[0] = cubeRoot(w - q) - cubeRoot(w + q);
        count = 1;
    }

    const double shift = kThird * a;
    for (int i = 0; i < count; ++i)
        s[i] -= shift;
    return count;
}

int solveQuartic(const double* c, double* s)
{
    if (isZero(c[4]))
        return solveCubic(c, s);

    const double a = c[3] / c[4];
    const double b = c[2] / c[4];
    const double cc = c[1] / c[4];
    const double d = c[0] / c[4];
    const double a2 = a * a;
    const double p = -0.375 * a2 + b;
    const double q = 0.125 * a2 * a - 0.5 * a * b + cc;
    const double r = -0.01171875 * a2 * a2 + 0.0625 * a2 * b - 0.25 * a * cc + d;

    int count;
    if (isZero(r)) {
        // y (y^3 + p y + q) = 0
        const double cubic[4] = {q, p, 0, 1};
        count = solveCubic(cubic, s);
        s[count++] = 0;
    } else {
        // A root z of this cubic lets y^4 + p y^2 + q y + r be written as (y^2 + z)^2 - (v y -
        // u)^2, with u^2 = z^2 - r and v^2 = 2 z - p.
        const double resolvent[4] = {0.5 * r * p - 0.125 * q * q, -r, -0.5 * p, 1};
        const int m = solveCubic(resolvent, s);
        double z = s[0];
        double u = z * z - r;
        double v = 2 * z - p;
        if (isZero(u)) {
            u = 0;
        } else if (u > 0) {
            u = std::sqrt(u);
        } else {
            // Try the second root of the resolvent.
            if (m < 2)
                return 0;
            z = s[1];
            u = z * z - r;
            v = 2 * z - p;
            if (isZero(u))
                u = 0;
            else if (u > 0)
                u = std::sqrt(u);
            else
                return 0;
        }
        if (isZero(v))
            v = 0;
        else if (v > 0)
            v = std::sqrt(v);
        else
            return 0;

        // The sign of v is chosen so that 2 u v = q. For y^4 - y^2 + 12 y + 12, z = 4, u = 2 and v
        // = 3: y^2 + 3 y + 2 gives -1 and -2, y^2 - 3 y + 6 gives none.
        const double first[3] = {z - u, q < 0 ? -v : v, 1};
        count = solveQuadratic(first, s);
        const double second[3] = {z + u, q < 0 ? v : -v, 1};
        count += solveQuadratic(second, s + count);
    }

    const double shift = 0.25 * a;
    for (int i = 0; i < count; ++i)
        s[i] -= shift;
    return count;
}
