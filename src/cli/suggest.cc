/*
 * Scores how alike two strings are and picks the best-scoring candidate for a mistyped word. The
 * score works on bytes, so letter case counts and a multi-byte character is several units.
 */
#include "cli/suggest.h"

#include <algorithm>

namespace cli {

namespace {

// Below this, a "suggestion" is more often noise than the intended name.
constexpr double kThreshold = 0.7;

}  // namespace

double jaro(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return 1.0;
  if (a.empty() || b.empty()) return 0.0;
  std::size_t range = std::max(a.size(), b.size()) / 2;
  // Equal bytes pair up only within this distance: two strings of 6 give 2, and a longer size of 3
  // or less gives 0, the same position only.
  range = range > 0 ? range - 1 : 0;
  std::vector<bool> a_used(a.size()), b_used(b.size());
  std::size_t matches = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::size_t lo = i > range ? i - range : 0;
    std::size_t hi = std::min(b.size(), i + range + 1);
    for (std::size_t j = lo; j < hi; ++j) {
      if (b_used[j] || a[i] != b[j]) continue;
      a_used[i] = b_used[j] = true;
      ++matches;
      break;
    }
  }
  if (matches == 0) return 0.0;
  std::size_t half_transpositions = 0;
  // Both strings have the same number of used bytes, so j finds a partner for every used i without
  // a bounds check.
  for (std::size_t i = 0, j = 0; i < a.size(); ++i) {
    if (!a_used[i]) continue;
    while (!b_used[j]) ++j;
    if (a[i] != b[j]) ++half_transpositions;
    ++j;
  }
  double m = static_cast<double>(matches);
  double t = static_cast<double>(half_transpositions / 2);
  return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) + (m - t) / m) /
         3.0;
}

std::optional<std::string> nearest(std::string_view word,
                                   const std::vector<std::string>& candidates) {
  std::optional<std::string> best;
  double best_score = kThreshold;
  for (const std::string& candidate : candidates) {
    double score = jaro(word, candidate);
    // Strictly greater, so a score of exactly 0.7 is refused and the earlier candidate wins a tie.
    if (score > best_score) {
      best_score = score;
      best = candidate;
    }
  }
  return best;
}

}  // namespace cli
