#include "Fitter.h"

#include <cmath>

#include "Tracker.h"

namespace kalv {

namespace {

const double kHuge = 1e30;

void SetOffsets(BeamLine& line, const std::vector<FitParameter>& params, const std::vector<double>& t) {
  for (size_t k = 0; k < params.size(); ++k) {
    const FitParameter& p = params[k];
    for (size_t m = 0; m < p.cards.size(); ++m)
      line.cards[static_cast<size_t>(p.cards[m])].values[static_cast<size_t>(p.values[m])] =
          p.start[m] + p.signs[m] * t[k];
  }
}

// The residuals of the active constraints as the run reaches them; the
// states themselves are not kept.
class ResidualSink : public TrackSink {
 public:
  explicit ResidualSink(std::vector<double>& r) : r_(r) {}
  void Element(size_t, const ElementState& s, const SecondOrderTerms*) override {
    if (!s.constraint || !finite_) return;
    double v = (s.reached - s.wanted) / s.tolerance;
    if (!std::isfinite(v)) {
      finite_ = false;
      return;
    }
    r_.push_back(v);
  }
  bool Finite() const { return finite_; }

 private:
  std::vector<double>& r_;
  bool finite_ = true;
};

// Residuals of the active constraints; false when the line gives no result.
bool Residuals(const BeamLine& line, std::vector<double>& r) {
  DeckError error;
  r.clear();
  ResidualSink sink(r);
  if (!Tracker().Run(line, false, sink, error)) return false;
  return sink.Finite();
}

double Chi2(const std::vector<double>& r) {
  double s = 0.0;
  for (double v : r) s += v * v;
  return s;
}

// Solves a x = b in place by Gaussian elimination with partial pivoting.
bool Solve(std::vector<std::vector<double>> a, std::vector<double> b, std::vector<double>& x) {
  size_t n = b.size();
  for (size_t c = 0; c < n; ++c) {
    size_t piv = c;
    for (size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    if (std::fabs(a[piv][c]) < 1e-300) return false;
    std::swap(a[c], a[piv]);
    std::swap(b[c], b[piv]);
    for (size_t r = c + 1; r < n; ++r) {
      double f = a[r][c] / a[c][c];
      for (size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  x.assign(n, 0.0);
  for (size_t c = n; c-- > 0;) {
    double s = b[c];
    for (size_t k = c + 1; k < n; ++k) s -= a[c][k] * x[k];
    x[c] = s / a[c][c];
  }
  return true;
}

}  // namespace

bool Fitter::Fit(BeamLine& line, FitResult& result, DeckError& error) const {
  result = FitResult();
  // Parameters from the vary codes, in card order.
  std::vector<FitParameter>& params = result.parameters;
  std::vector<bool> cardVaried(line.cards.size(), false);
  for (size_t ci = 0; ci < line.cards.size(); ++ci) {
    const DeckCard& c = line.cards[ci];
    if (c.switchedOff || !BeamLine::IsVariable(c.type, 0)) continue;
    for (size_t vi = 0; vi < c.values.size() && vi < c.vary.size(); ++vi) {
      int code = c.vary[vi];
      if (code == 0 || !BeamLine::IsVariable(c.type, vi)) continue;
      int group = code < 0 ? -code : code;
      FitParameter* p = nullptr;
      if (group != 1) {
        for (FitParameter& q : params)
          if (q.code == group) p = &q;
      }
      if (!p) {
        params.push_back(FitParameter());
        p = &params.back();
        p->code = group;
      }
      p->cards.push_back(static_cast<int>(ci));
      p->values.push_back(static_cast<int>(vi));
      p->signs.push_back(code < 0 ? -1.0 : 1.0);
      p->start.push_back(c.values[vi]);
      cardVaried[ci] = true;
    }
  }
  // Bounds: each member's value stays within the limits of its code.
  for (const DeckCard& c : line.cards) {
    if (c.type != 50 || c.switchedOff) continue;
    int code = static_cast<int>(std::fabs(c.Value(0)));
    int signedCode = static_cast<int>(c.Value(0));
    for (FitParameter& p : params) {
      if (p.code != code) continue;
      for (size_t m = 0; m < p.start.size(); ++m) {
        // A limit binds the values of exactly its code: '50. -2.' the
        // anti-coupled ones.
        if ((p.signs[m] < 0) != (signedCode < 0)) continue;
        double lo = (c.Value(1) - p.start[m]) * p.signs[m];
        double hi = (c.Value(2) - p.start[m]) * p.signs[m];
        if (lo > hi) std::swap(lo, hi);
        p.lower = std::fmax(p.lower, lo);
        p.upper = std::fmin(p.upper, hi);
      }
    }
  }
  for (const FitParameter& p : params) {
    if (p.lower > p.upper) {
      error.line = line.cards[static_cast<size_t>(p.cards[0])].line;
      error.message = "the limits of vary code " + std::to_string(p.code) + " cannot all be met";
      return false;
    }
  }
  // The varied elements as the elements of the line name them.
  std::vector<bool> listed(line.cards.size(), false);
  for (const LineElement& e : line.elements) {
    size_t ci = static_cast<size_t>(e.card);
    if (cardVaried[ci] && !listed[ci]) {
      listed[ci] = true;
      result.variedLabels.push_back(line.cards[ci].label);
    }
  }

  // Nothing to fit or to measure in a first-order line: tracking it here
  // would only repeat the run that follows, which meets any fault of the
  // line at the same element with the same words.
  bool measured = false;
  for (const LineElement& e : line.elements) {
    const DeckCard& c = line.cards[static_cast<size_t>(e.card)];
    if (c.type == 10 && !c.switchedOff) measured = true;
  }
  if (params.empty() && !measured && !line.secondOrder) return true;

  std::vector<double> r;
  if (!Residuals(line, r)) {
    // Run again for the reason (a residual that is no number leaves none).
    std::vector<double> ignored;
    ResidualSink sink(ignored);
    Tracker().Run(line, false, sink, error);
    return false;
  }
  result.constraints = static_cast<int>(r.size());
  result.chi2 = Chi2(r);
  int maxIterations = line.contexts.back().maxIterations;
  if (params.empty() || r.empty()) {
    result.failed = false;
    for (double v : r)
      if (std::fabs(v) > 1.0 + 1e-9) result.failed = true;
    return true;
  }
  result.ran = true;

  const size_t n = params.size(), m = r.size();
  std::vector<double> t(n, 0.0), step(n);
  for (size_t k = 0; k < n; ++k) {
    double scale = 0.0;
    for (double v : params[k].start) scale = std::fmax(scale, std::fabs(v));
    step[k] = 1e-6 * std::fmax(scale, 1e-2);
    // A bound that excludes the starting value moves the start onto it.
    t[k] = std::fmin(std::fmax(0.0, params[k].lower), params[k].upper);
  }
  SetOffsets(line, params, t);
  if (!Residuals(line, r)) r.assign(m, kHuge);
  double chi2 = Chi2(r);
  double lambda = 1e-3;
  int quiet = 0;
  for (int it = 0; it < maxIterations && chi2 > 1e-24; ++it) {
    result.iterations = it + 1;
    // Jacobian by central differences.
    std::vector<std::vector<double>> J(m, std::vector<double>(n, 0.0));
    std::vector<double> rp, rm;
    for (size_t k = 0; k < n; ++k) {
      std::vector<double> tp = t, tm = t;
      tp[k] += step[k];
      tm[k] -= step[k];
      SetOffsets(line, params, tp);
      bool okp = Residuals(line, rp) && rp.size() == m;
      SetOffsets(line, params, tm);
      bool okm = Residuals(line, rm) && rm.size() == m;
      for (size_t i = 0; i < m; ++i) {
        if (okp && okm) J[i][k] = (rp[i] - rm[i]) / (2 * step[k]);
        else if (okp) J[i][k] = (rp[i] - r[i]) / step[k];
        else if (okm) J[i][k] = (r[i] - rm[i]) / step[k];
      }
    }
    std::vector<std::vector<double>> A(n, std::vector<double>(n, 0.0));
    std::vector<double> g(n, 0.0);
    for (size_t i = 0; i < m; ++i)
      for (size_t a = 0; a < n; ++a) {
        g[a] -= J[i][a] * r[i];
        for (size_t b = 0; b < n; ++b) A[a][b] += J[i][a] * J[i][b];
      }
    bool accepted = false;
    while (lambda < 1e12) {
      std::vector<std::vector<double>> D = A;
      for (size_t a = 0; a < n; ++a) D[a][a] += lambda * std::fmax(A[a][a], 1e-15);
      std::vector<double> dt;
      if (!Solve(D, g, dt)) { lambda *= 10; continue; }
      std::vector<double> tt(n);
      for (size_t a = 0; a < n; ++a) {
        // No step further than ten times the value's own scale.
        double cap = 1e7 * step[a];
        double d = std::fmax(-cap, std::fmin(cap, dt[a]));
        tt[a] = std::fmin(std::fmax(t[a] + d, params[a].lower), params[a].upper);
      }
      SetOffsets(line, params, tt);
      std::vector<double> rt;
      double c2 = Residuals(line, rt) && rt.size() == m ? Chi2(rt) : kHuge;
      if (c2 < chi2) {
        double gain = (chi2 - c2) / chi2;
        t = tt;
        r = rt;
        chi2 = c2;
        lambda = std::fmax(lambda / 10, 1e-12);
        accepted = true;
        quiet = gain < 1e-12 ? quiet + 1 : 0;
        break;
      }
      lambda *= 10;
    }
    if (!accepted || quiet >= 3) break;
  }
  SetOffsets(line, params, t);
  for (size_t k = 0; k < n; ++k) params[k].offset = t[k];
  result.chi2 = chi2;
  result.failed = false;
  for (double v : r)
    if (std::fabs(v) > 1.0 + 1e-9) result.failed = true;
  return true;
}

}  // namespace kalv
