/*
 * Runs the quadratic, cubic and quartic solvers over tables of coefficients with known roots. One
 * helper calls a solver through a function pointer and compares the number of roots and then each
 * root in the order returned, so a change of that order fails too.
 */
#include "engine/geometry/solve.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Case {
    const char* what;
    std::vector<double> c; // lowest power first
    std::vector<double> roots;
};

void check(int (*solver)(const double*, double*), const Case& c, double tolerance = 1e-9)
{
    // Four slots are enough for a quartic, and -99 is no expected root.
    double s[4] = {-99, -99, -99, -99};
    const int n = solver(c.c.data(), s);
    // A wrong count leaves only this helper; the remaining cases still run.
    ASSERT_EQ(static_cast<int>(c.roots.size()), n) << c.what;
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(c.roots[i], s[i], tolerance) << c.what << " root " << i;
}

} // namespace

TEST(Solve, Quadratic)
{
    const Case cases[] = {
        {"double root", {1, -2, 1}, {1}},
        {"no real root", {1, 0, 1}, {}},
        {"two roots, larger first", {2, -3, 1}, {2, 1}},
        {"linear", {-4, 2, 0}, {2}},
        {"constant", {5, 0, 0}, {}},
        {"tiny leading coefficient", {-4, 2, 1e-17}, {2}},
    };
    for (const Case& c : cases)
        check(solveQuadratic, c);
}

TEST(Solve, Cubic)
{
    // A repeated root is listed once: 2 - 3x + x^3 is (x + 2)(x - 1)^2 and gives -2, 1.
    const Case cases[] = {
        {"three roots", {-6, 11, -6, 1}, {3, 2, 1}}, {"triple root", {0, 0, 0, 1}, {0}},
        {"one real root", {-1, 0, 0, 1}, {1}},       {"single then double root", {2, -3, 0, 1}, {-2, 1}},
        {"scaled", {-12, 22, -12, 2}, {3, 2, 1}},    {"degree falls to quadratic", {2, -3, 1, 0}, {2, 1}},
    };
    for (const Case& c : cases)
        check(solveCubic, c, 1e-7);
}

TEST(Solve, Quartic)
{
    const Case cases[] = {
        {"four roots", {24, -50, 35, -10, 1}, {2, 1, 4, 3}},
        {"zero constant", {0, -6, 11, -6, 1}, {1, 0, 3, 2}},
        {"x^4: triple root then the appended root", {0, 0, 0, 0, 1}, {0, 0}},
        {"no real root", {1, 0, 0, 0, 1}, {}},
        {"leading coefficient below epsilon", {-6, 11, -6, 1, 2e-16}, {3, 2, 1}},
        {"two real roots", {-1, 0, 0, 0, 1}, {1, -1}},
    };
    for (const Case& c : cases)
        check(solveQuartic, c, 1e-6);
}
