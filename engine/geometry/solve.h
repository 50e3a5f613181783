// Real roots of polynomials of degree 2, 3 and 4 with real coefficients, in double precision.
//
// Coefficients come lowest power first (c[0] is the constant term). A leading coefficient within
// the double epsilon of zero lowers the degree: quartic, cubic, quadratic, linear. The roots are
// returned in the order the formulas produce them, neither sorted nor merged; the result is their
// number. The quartic solver uses its root array as scratch: it must hold 4 doubles.
#pragma once

// c[0..2]; s holds 2 roots.
int solveQuadratic(const double* c, double* s);
// c[0..3]; s holds 3 roots.
int solveCubic(const double* c, double* s);
// c[0..4]; s holds 4 roots.
int solveQuartic(const double* c, double* s);
