// The Lanczos approximation of the gamma function for the 80-bit long double
// (64-bit significand).
//
// For z > 0
//
//   gamma(z) ~= L(z) * (z + g - 1/2)^(z - 1/2) / e^(z + g - 1/2),
//
// where L is a ratio of two degree-16 polynomials. Written over the common
// denominator z(z+1)...(z+15), the classical partial-fraction sum
// c0 + sum c_k / (z + k - 1) becomes num(z) / denom(z), whose denominator
// coefficients are the unsigned Stirling numbers of the first kind for 16;
// those are integers and are held exactly. The shift g was chosen with the
// coefficients so that the approximation error is far below the long double
// rounding error (about 1e-28 relative when evaluated exactly).
//
// lanczos_sum_expG_scaled is L(z) * e^-g, which lets the log-gamma kernel
// combine the sum with (z + g - 1/2) in logarithmic form without ever
// forming e^g. The two difference forms give L(1 + dz)/L(1) - 1 and
// L(2 + dz)/L(2) - 1 directly from the partial fractions, without the
// cancellation of subtracting two nearly equal sums.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_LANCZOS_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_LANCZOS_HPP

#include <cassert>

#include "vorna/math/tools/barriers.hpp"
#include "vorna/math/tools/big_constant.hpp"
#include "vorna/math/tools/exact_double_pair.hpp"
#include "vorna/math/tools/first_use.hpp"
#include "vorna/math/tools/rational.hpp"
#include "vorna/math/tools/table_probe.hpp"

namespace vorna {
namespace math {
namespace lanczos {

// Fills the coefficient tables of Lanczos while the library is loaded, so
// no caller ever waits on a first fill. Each of the four sums of Lanczos
// names `initializer` (through force_instantiate), and with it the
// load-time construction of this object; the guard of the static member, shared by
// all source files, makes the construction happen once.
template <class Lanczos, class T>
struct lanczos_initializer {
  struct init {
    init() {
      const T t(1);
      Lanczos::lanczos_sum(t);
      Lanczos::lanczos_sum_expG_scaled(t);
      Lanczos::lanczos_sum_near_1(t);
      Lanczos::lanczos_sum_near_2(t);
      Lanczos::g();
    }
    void force_instantiate() const {}
  };
  static const init initializer;
  static void force_instantiate() { initializer.force_instantiate(); }
};
template <class Lanczos, class T>
const typename lanczos_initializer<Lanczos, T>::init lanczos_initializer<Lanczos, T>::initializer;

// Names the table of one of the four sums (0 to 3) for its first-use gate:
// each sum is reached through the gate, so that a first fill that other
// threads wait for leaves their errno alone, also before the load-time
// entries have run.
template <class T, int Sum>
struct lanczos17m64_table {};

// num(z) / denom(z) for the two 17-term sums, evaluated as the rational
// sums of the library always are (tools/rational.hpp): for z <= 1 Horner's
// rule in z from the top coefficient down, otherwise (z > 1, or NaN) in
// w = 1/z from the constant term up, numerator and denominator side by side,
// and one division. The steps are taken in groups as the caller asks, so
// that a caller can place other work between them: each step waits a
// multiplication and an addition for the step before, and the processor can
// run independent work beside that chain only if it meets the work while
// the chain is still in progress. Every operation and its operands are
// those of the evaluation in one piece, so the value is the same to the
// bit.
template <class T>
class rational_steps {
 public:
  rational_steps(const tools::exact_double_pair (&num)[17], const double (&denom)[17], const T& z) {
    if (z <= 1) {
      num_ = &num[16];
      denom_ = &denom[16];
      stride_ = -1;
      x_ = z;
    } else {
      num_ = &num[0];
      denom_ = &denom[0];
      stride_ = 1;
      x_ = 1 / z;
    }
    n_ = *num_;
    d_ = *denom_;
  }

  // The next `count` steps of both sums; 16 in all.
  void take(int count) {
    assert(count <= left_);
    left_ -= count;
    for (int k = 0; k < count; ++k) {
      num_ += stride_;
      denom_ += stride_;
      n_ = n_ * x_ + *num_;
      d_ = d_ * x_ + static_cast<T>(*denom_);
    }
  }

  T value() const {
    assert(left_ == 0);
    return n_ / d_;
  }

 private:
  const tools::exact_double_pair* num_;
  const double* denom_;
  int stride_;
  int left_ = 16;
  T x_, n_, d_;
};

// 17 terms, g = 12.2252227365970611572265625, for a 64-bit significand.
struct lanczos17m64 {
  // Exactly 410210405 / 2^25: a double, so that conversions are exact.
  static double g() { return 12.2252227365970611572265625; }

  // The denominator of both sums: the coefficients of z(z+1)...(z+15),
  // constant term first. All are below 2^63 and convert exactly.
  static constexpr unsigned long long denom[17] = {
      0ULL,
      1307674368000ULL,
      4339163001600ULL,
      6165817614720ULL,
      5056995703824ULL,
      2706813345600ULL,
      1009672107080ULL,
      272803210680ULL,
      54631129553ULL,
      8207628000ULL,
      928095740ULL,
      78558480ULL,
      4899622ULL,
      218400ULL,
      6580ULL,
      120ULL,
      1ULL,
  };

  // The same as doubles (all are below 2^53), for the evaluation in steps.
  static constexpr double denom_doubles[17] = {
      double(denom[0]),  double(denom[1]),  double(denom[2]),  double(denom[3]),  double(denom[4]),
      double(denom[5]),  double(denom[6]),  double(denom[7]),  double(denom[8]),  double(denom[9]),
      double(denom[10]), double(denom[11]), double(denom[12]), double(denom[13]), double(denom[14]),
      double(denom[15]), double(denom[16]),
  };

  // The numerator of L(z), the coefficient of z^k at k, each a long double
  // held as the exact sum of two doubles.
  static constexpr tools::exact_double_pair sum_numerator[17] = {
      tools::split_exactly(553681095419291969.2230556393350368550504L),
      tools::split_exactly(731918863887667017.2511276782146694632234L),
      tools::split_exactly(453393234285807339.4627124634539085143364L),
      tools::split_exactly(174701893724452790.3546219631779712198035L),
      tools::split_exactly(46866125995234723.82897281620357050883077L),
      tools::split_exactly(9281280675933215.169109622777099699054272L),
      tools::split_exactly(1403600894156674.551057997617468721789536L),
      tools::split_exactly(165345984157572.7305349809894046783973837L),
      tools::split_exactly(15333629842677.31531822808737907246817024L),
      tools::split_exactly(1123152927963.956626161137169462874517318L),
      tools::split_exactly(64763127437.92329018717775593533620578237L),
      tools::split_exactly(2908830362.657527782848828237106640944457L),
      tools::split_exactly(99764700.56999856729959383751710026787811L),
      tools::split_exactly(2525791.604886139959837791244686290089331L),
      tools::split_exactly(44516.94034970167828580039370201346554872L),
      tools::split_exactly(488.0063567520005730476791712814838113252L),
      tools::split_exactly(2.50662827463100050241576877135758834683L),
  };

  // L(z). Callers pass z >= root_epsilon, +infinity or NaN: at z = 0 the
  // denominator vanishes.
  template <class T>
  static T lanczos_sum(const T& z) {
    rational_steps<T> sum = lanczos_sum_in_steps(z);
    sum.take(16);
    return sum.value();
  }

  // L(z) as its 16 steps, for the caller to take.
  template <class T>
  static rational_steps<T> lanczos_sum_in_steps(const T& z) {
    lanczos_initializer<lanczos17m64, T>::force_instantiate();
    return tools::first_use_gate<lanczos17m64_table<T, 0>>::pass([&] {
      VORNA_MATH_NOTE_TABLE_FILLED("lanczos.sum.num");
      return rational_steps<T>(tools::opaque_table(sum_numerator), denom_doubles, z);
    });
  }

  // L(z) * e^-g: the numerator above scaled by e^-g, the same denominator.
  template <class T>
  static T lanczos_sum_expG_scaled(const T& z) {
    lanczos_initializer<lanczos17m64, T>::force_instantiate();
    return tools::first_use_gate<lanczos17m64_table<T, 1>>::pass([&] {
      static constexpr tools::exact_double_pair num[17] = {
          tools::split_exactly(2715894658327.717377557655133124376674911L),
          tools::split_exactly(3590179526097.912105038525528721129550434L),
          tools::split_exactly(2223966599737.814969312127353235818710172L),
          tools::split_exactly(856940834518.9562481809925866825485883417L),
          tools::split_exactly(229885871668.749072933597446453399395469L),
          tools::split_exactly(45526171687.54610815813502794395753410032L),
          tools::split_exactly(6884887713.165178784550917647709216424823L),
          tools::split_exactly(811048596.1407531864760282453852372777439L),
          tools::split_exactly(75213915.96540822314499613623119501704812L),
          tools::split_exactly(5509245.417224265151697527957954952830126L),
          tools::split_exactly(317673.5368435419126714931842182369574221L),
          tools::split_exactly(14268.27989845035520147014373320337523596L),
          tools::split_exactly(489.3618720403263670213909083601787814792L),
          tools::split_exactly(12.38941330038454449295883217865458609584L),
          tools::split_exactly(0.2183627389504614963941574507281683147897L),
          tools::split_exactly(0.002393749522058449186690627996063983095463L),
          tools::split_exactly(0.1229541408909435212800785616808830746135e-4L),
      };
      VORNA_MATH_NOTE_TABLE_FILLED("lanczos.sum_expG_scaled.num");
      return tools::evaluate_rational(tools::opaque_table(num), denom, z);
    });
  }

  // L(1 + dz) / L(1) - 1 as a sum of partial fractions: d[k-1] belongs to
  // the term whose denominator k(dz + k) vanishes at dz = -k.
  template <class T>
  static T lanczos_sum_near_1(const T& dz) {
    lanczos_initializer<lanczos17m64, T>::force_instantiate();
    return tools::first_use_gate<lanczos17m64_table<T, 2>>::pass([&] {
      static const T d[16] = {
          VORNA_MATH_BIG_CONSTANT(4.493645054286536365763334986866616581265),
          VORNA_MATH_BIG_CONSTANT(-16.95716370392468543800733966378143997694),
          VORNA_MATH_BIG_CONSTANT(26.19196892983737527836811770970479846644),
          VORNA_MATH_BIG_CONSTANT(-21.3659076437988814488356323758179283908),
          VORNA_MATH_BIG_CONSTANT(9.913992596774556590710751047594507535764),
          VORNA_MATH_BIG_CONSTANT(-2.62888300018780199210536267080940382158),
          VORNA_MATH_BIG_CONSTANT(0.3807056693542503606384861890663080735588),
          VORNA_MATH_BIG_CONSTANT(-0.02714647489697685807340312061034730486958),
          VORNA_MATH_BIG_CONSTANT(0.0007815484715461206757220527133967191796747),
          VORNA_MATH_BIG_CONSTANT(-0.6108630817371501052576880554048972272435e-5),
          VORNA_MATH_BIG_CONSTANT(0.5037380238864836824167713635482801545086e-8),
          VORNA_MATH_BIG_CONSTANT(-0.1483232144262638814568926925964858237006e-13),
          VORNA_MATH_BIG_CONSTANT(0.1346609158752142460943888149156716841693e-14),
          VORNA_MATH_BIG_CONSTANT(-0.660492688923978805315914918995410340796e-15),
          VORNA_MATH_BIG_CONSTANT(0.1472114697343266749193617793755763792681e-15),
          VORNA_MATH_BIG_CONSTANT(-0.1410901942033374651613542904678399264447e-16),
      };
      VORNA_MATH_NOTE_TABLE_FILLED("lanczos.sum_near_1.d");
      T sum = 0;
      for (unsigned k = 1; k <= 16; ++k)
        sum = sum - (d[k - 1] * dz) / (dz * static_cast<T>(k) + static_cast<T>(k * k));
      return sum;
    });
  }

  // L(2 + dz) / L(2) - 1, the same way; the denominators
  // (z + kz + k^2) - 1 with z = 2 + dz are (k + 1)(dz + k + 1) written out.
  template <class T>
  static T lanczos_sum_near_2(const T& dz) {
    lanczos_initializer<lanczos17m64, T>::force_instantiate();
    return tools::first_use_gate<lanczos17m64_table<T, 3>>::pass([&] {
      static const T d[16] = {
          VORNA_MATH_BIG_CONSTANT(23.56409085052261327114594781581930373708),
          VORNA_MATH_BIG_CONSTANT(-88.92116338946308797946237246006238652361),
          VORNA_MATH_BIG_CONSTANT(137.3472822086847596961177383569603988797),
          VORNA_MATH_BIG_CONSTANT(-112.0400438263562152489272966461114852861),
          VORNA_MATH_BIG_CONSTANT(51.98768915202973863076166956576777843805),
          VORNA_MATH_BIG_CONSTANT(-13.78552090862799358221343319574970124948),
          VORNA_MATH_BIG_CONSTANT(1.996371068830872830250406773917646121742),
          VORNA_MATH_BIG_CONSTANT(-0.1423525874909934506274738563671862576161),
          VORNA_MATH_BIG_CONSTANT(0.004098338646046865122459664947239111298524),
          VORNA_MATH_BIG_CONSTANT(-0.3203286637326511000882086573060433529094e-4),
          VORNA_MATH_BIG_CONSTANT(0.2641536751640138646146395939004587594407e-7),
          VORNA_MATH_BIG_CONSTANT(-0.7777876663062235617693516558976641009819e-13),
          VORNA_MATH_BIG_CONSTANT(0.7061443477097101636871806229515157914789e-14),
          VORNA_MATH_BIG_CONSTANT(-0.3463537849537988455590834887691613484813e-14),
          VORNA_MATH_BIG_CONSTANT(0.7719578215795234036320348283011129450595e-15),
          VORNA_MATH_BIG_CONSTANT(-0.7398586479708476329563577384044188912075e-16),
      };
      VORNA_MATH_NOTE_TABLE_FILLED("lanczos.sum_near_2.d");
      const T z = dz + 2;
      T sum = 0;
      for (unsigned k = 1; k <= 16; ++k)
        sum = sum - (d[k - 1] * dz) / (((z + static_cast<T>(k) * z) + static_cast<T>(k * k)) - 1);
      return sum;
    });
  }
};

}  // namespace lanczos
}  // namespace math
}  // namespace vorna

#endif
