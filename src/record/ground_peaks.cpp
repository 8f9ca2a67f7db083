#include "record/ground_peaks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "core/printable.h"

namespace quor {

namespace {

constexpr std::string_view kNoBaseline = "none";
constexpr std::string_view kPolynomialBaseline = "poly:";

// Coefficients of s^0, s^1, ... of a polynomial in the scaled time s.
using Polynomial = std::vector<double>;

std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }

std::string orders_text() {
  return std::to_string(kLowestBaselineOrder) + " to " + std::to_string(kHighestBaselineOrder);
}

// Velocity and displacement from rest of an acceleration linear between
// samples: the trapezoid rule, and the cubic each step's linear
// acceleration gives.
void integrate_from_rest(const std::vector<double>& acceleration, double step, std::vector<double>& velocity,
                         std::vector<double>& displacement) {
  const std::size_t count = acceleration.size();
  velocity.assign(count, 0.0);
  displacement.assign(count, 0.0);
  const double half_step = step / 2;
  const double step_squared_sixth = step * step / 6;
  for (std::size_t i = 1; i < count; ++i) {
    const double a0 = acceleration[i - 1];
    const double a1 = acceleration[i];
    velocity[i] = velocity[i - 1] + (a0 + a1) * half_step;
    displacement[i] = displacement[i - 1] + velocity[i - 1] * step + (2 * a0 + a1) * step_squared_sixth;
  }
}

double value_at(const Polynomial& p, double s) {
  double value = 0;
  for (std::size_t k = p.size(); k-- > 0;) value = value * s + p[k];
  return value;
}

Polynomial product(const Polynomial& p, const Polynomial& q) {
  Polynomial out(p.size() + q.size() - 1, 0.0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = 0; j < q.size(); ++j) out[i + j] += p[i] * q[j];
  }
  return out;
}

Polynomial power(const Polynomial& p, int exponent) {
  Polynomial out = {1.0};
  for (int k = 0; k < exponent; ++k) out = product(out, p);
  return out;
}

double binomial(int n, int k) {
  double value = 1;
  for (int i = 0; i < k; ++i) value = value * (n - i) / (i + 1);
  return value;
}

// The power of s in the weight under which the P_j below are orthogonal:
// the square of the basis' common factor s^2.
constexpr int kWeightPower = 2 * kLowestBaselineOrder;

// The fit's basis for an order: s^2 P_j(2s - 1) for j = 0 to order - 2,
// P_j the Jacobi polynomials for the weight (1 + x)^4, so that the
// functions are orthogonal under s^4 on [0, 1] and the normal equations of
// a record's many samples are nearly diagonal (condition about 4 at order
// 10, against 1e14 for the powers of s). The coefficients are integers,
// from P_j(2s - 1) = sum over k of C(j, k) C(j + 4, k) (s - 1)^k s^(j - k),
// exact in doubles.
std::vector<Polynomial> fit_basis(int order) {
  const Polynomial s = {0.0, 1.0};
  const Polynomial s_minus_1 = {-1.0, 1.0};
  std::vector<Polynomial> basis;
  for (int j = 0; j + kLowestBaselineOrder <= order; ++j) {
    Polynomial p(order + 1, 0.0);
    for (int k = 0; k <= j; ++k) {
      const Polynomial term = product(power(s_minus_1, k), power(s, j - k + kLowestBaselineOrder));
      const double weight = binomial(j, k) * binomial(j + kWeightPower, k);
      for (std::size_t i = 0; i < term.size(); ++i) p[i] += weight * term[i];
    }
    basis.push_back(p);
  }
  return basis;
}

// Solves the symmetric positive definite system by Cholesky's
// factorisation, in place of `matrix` (lower triangle, row-major) and
// `rhs`; false when a pivot is not positive.
bool solve_positive_definite(std::vector<double>& matrix, std::vector<double>& rhs) {
  const std::size_t n = rhs.size();
  for (std::size_t j = 0; j < n; ++j) {
    double pivot = matrix[j * n + j];
    for (std::size_t k = 0; k < j; ++k) pivot -= matrix[j * n + k] * matrix[j * n + k];
    if (!(pivot > 0)) return false;
    matrix[j * n + j] = std::sqrt(pivot);
    for (std::size_t i = j + 1; i < n; ++i) {
      double sum = matrix[i * n + j];
      for (std::size_t k = 0; k < j; ++k) sum -= matrix[i * n + k] * matrix[j * n + k];
      matrix[i * n + j] = sum / matrix[j * n + j];
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < i; ++k) rhs[i] -= matrix[i * n + k] * rhs[k];
    rhs[i] /= matrix[i * n + i];
  }
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t k = i + 1; k < n; ++k) rhs[i] -= matrix[k * n + i] * rhs[k];
    rhs[i] /= matrix[i * n + i];
  }
  return true;
}

// p''(t) as a polynomial in s = t / duration.
Polynomial second_derivative(const BaselineFit& fit) {
  const double scale = 1 / (fit.duration * fit.duration);
  Polynomial out;
  for (std::size_t k = 2; k < fit.coefficients.size(); ++k) {
    out.push_back(static_cast<double>(k * (k - 1)) * fit.coefficients[k] * scale);
  }
  return out;
}

}  // namespace

bool parse_baseline(std::string_view text, BaselineChoice& choice, std::string& error) {
  if (text == kNoBaseline) {
    choice.order = -1;
    return true;
  }
  const std::string_view digits = text.substr(0, kPolynomialBaseline.size()) == kPolynomialBaseline
                                      ? text.substr(kPolynomialBaseline.size())
                                      : std::string_view();
  const bool numeric = !digits.empty() && std::isdigit(static_cast<unsigned char>(digits[0]));
  const char* const end = digits.data() + digits.size();
  int order = 0;
  if (numeric && std::from_chars(digits.data(), end, order).ptr == end && order >= kLowestBaselineOrder &&
      order <= kHighestBaselineOrder) {
    choice.order = order;
    return true;
  }
  if (numeric) {
    error = quoted(text) + ": the order must be a whole number from " + orders_text() +
            " (the fit has no constant or linear term, as the ground starts at rest)";
  } else {
    error = quoted(text) + " is not none or poly:N (N from " + orders_text() + ")";
  }
  return false;
}

std::string baseline_name(const BaselineChoice& choice) {
  return choice.order < 0 ? std::string(kNoBaseline) : std::string(kPolynomialBaseline) + std::to_string(choice.order);
}

bool baseline_accepted(const RecordedMotion& motion, const BaselineChoice& baseline, std::string& error) {
  if (baseline.order < 0) return true;
  if (baseline.order < kLowestBaselineOrder || baseline.order > kHighestBaselineOrder) {
    error = baseline_name(baseline) + " is not an order from " + orders_text();
    return false;
  }
  if (motion.acceleration.size() >= static_cast<std::size_t>(baseline.order)) return true;
  const std::size_t count = motion.acceleration.size();
  error = "the record has " + std::to_string(count) + (count == 1 ? " sample" : " samples") + ", too few for " +
          baseline_name(baseline) + ", which needs " + std::to_string(baseline.order);
  return false;
}

BaselineFit baseline_fit(const std::vector<double>& displacement, double step, const BaselineChoice& baseline) {
  BaselineFit fit;
  const std::size_t count = displacement.size();
  if (baseline.order < kLowestBaselineOrder || baseline.order > kHighestBaselineOrder ||
      count < static_cast<std::size_t>(baseline.order)) {
    return fit;
  }
  const std::vector<Polynomial> basis = fit_basis(baseline.order);
  const std::size_t terms = basis.size();
  std::vector<double> gram(terms * terms, 0.0);
  std::vector<double> rhs(terms, 0.0);
  std::vector<double> phi(terms, 0.0);
  const double last = static_cast<double>(count - 1);
  for (std::size_t i = 1; i < count; ++i) {  // every function is 0 at s = 0
    const double s = static_cast<double>(i) / last;
    for (std::size_t j = 0; j < terms; ++j) phi[j] = value_at(basis[j], s);
    for (std::size_t j = 0; j < terms; ++j) {
      for (std::size_t k = 0; k <= j; ++k) gram[j * terms + k] += phi[j] * phi[k];
      rhs[j] += phi[j] * displacement[i];
    }
  }
  if (!solve_positive_definite(gram, rhs)) return fit;
  fit.duration = last * step;
  fit.coefficients.assign(baseline.order + 1, 0.0);
  for (std::size_t j = 0; j < terms; ++j) {
    for (std::size_t k = 0; k < basis[j].size(); ++k) fit.coefficients[k] += rhs[j] * basis[j][k];
  }
  return fit;
}

MotionHistories motion_histories(const RecordedMotion& motion, const BaselineChoice& baseline) {
  MotionHistories histories;
  histories.step = motion.step;
  histories.acceleration = motion.acceleration;
  integrate_from_rest(histories.acceleration, motion.step, histories.velocity, histories.displacement);
  const BaselineFit fit = baseline_fit(histories.displacement, motion.step, baseline);
  if (fit.coefficients.empty()) return histories;
  const Polynomial removed = second_derivative(fit);
  const double last = static_cast<double>(histories.acceleration.size() - 1);
  for (std::size_t i = 0; i < histories.acceleration.size(); ++i) {
    histories.acceleration[i] -= value_at(removed, static_cast<double>(i) / last);
  }
  integrate_from_rest(histories.acceleration, motion.step, histories.velocity, histories.displacement);
  return histories;
}

GroundPeaks ground_peaks(const MotionHistories& histories) {
  const auto peak = [](const std::vector<double>& values) {
    double largest = 0;
    for (const double v : values) largest = std::max(largest, std::fabs(v));
    return largest;
  };
  return {peak(histories.acceleration), peak(histories.velocity), peak(histories.displacement)};
}

}  // namespace quor
