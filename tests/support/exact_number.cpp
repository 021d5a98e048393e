/*
 * Exact whole-number arithmetic on limbs of 32 bits, and comparison of scaled values on top of it.
 * The operations work in place, passing a carry or borrow from the lowest limb up. Zero is the
 * empty vector and the highest limb is nonzero; is_zero and the comparison by size depend on this
 * form, so an operation that can leave high zero limbs ends with trim. Scaled values are compared
 * by bringing copies to one common scale and comparing the resulting whole numbers.
 */
#include "exact_number.h"

#include <algorithm>

namespace exact {

// Zero gets no limb at all, and 2^32 becomes {0, 1}.
BigUint::BigUint(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

// Builds the number digit by digit as number * 10 + digit. Leading zeros leave it empty, so "007"
// ends as the single limb 7.
BigUint BigUint::from_decimal(std::string_view digits) {
  BigUint number;
  for (const char digit : digits) {
    number.multiply_small(10);
    number.add_small(static_cast<std::uint32_t>(digit - '0'));
  }
  return number;
}

void BigUint::multiply_small(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs_) {
    // Cannot overflow: (2^32 - 1) * (2^32 - 1) + (2^32 - 1) is still below 2^64.
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  // A factor of 0 turns the limbs into zeros, which must go to restore the empty form.
  trim();
}

void BigUint::add_small(std::uint32_t addend) {
  std::uint64_t carry = addend;
  // Runs until the carry dies out, so adding 0 to an empty number creates no limb.
  for (std::size_t i = 0; carry != 0; ++i) {
    if (i == limbs_.size()) limbs_.push_back(0);
    const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
}

// For 5^30 with chunk 13 this multiplies twice by 5^13 and once by the remaining 5^4.
void BigUint::multiply_power(std::uint32_t base, int chunk, int exponent) {
  std::uint32_t chunk_factor = 1;
  for (int i = 0; i < chunk; ++i) chunk_factor *= base;
  for (; exponent >= chunk; exponent -= chunk) multiply_small(chunk_factor);
  std::uint32_t rest = 1;
  for (; exponent > 0; --exponent) rest *= base;
  multiply_small(rest);
}

// 10^9 and 5^13 fit 32 bits.
void BigUint::multiply_pow10(int exponent) { multiply_power(10, 9, exponent); }
void BigUint::multiply_pow5(int exponent) { multiply_power(5, 13, exponent); }

void BigUint::shift_left(int bits) {
  // Zero must return here, or the insertion below would give it zero limbs.
  if (is_zero() || bits == 0) return;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  // With part 0 the shift by 32 - part would be undefined for a 32-bit limb. A shift by 70 is 2
  // whole limbs and 6 bits.
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint32_t next = limb >> (32 - part);
      limb = (limb << part) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  limbs_.insert(limbs_.begin(), whole, 0U);
}

void BigUint::add(const BigUint& other) {
  if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0U);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::uint64_t sum =
        std::uint64_t{limbs_[i]} + (i < other.limbs_.size() ? other.limbs_[i] : 0U) + carry;
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
}

void BigUint::subtract(const BigUint& smaller) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    // The difference is at least -2^32, so a single borrow of 2^32 makes it non-negative.
    std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                              (i < smaller.limbs_.size() ? std::int64_t{smaller.limbs_[i]} : 0);
    borrow = 0;
    if (difference < 0) {
      difference += std::int64_t{1} << 32;
      borrow = 1;
    }
    limbs_[i] = static_cast<std::uint32_t>(difference);
  }
  // High limbs may cancel: 2^32 - 1 leaves {0xFFFFFFFF, 0}.
  trim();
}

std::string BigUint::to_decimal() const {
  if (is_zero()) return "0";
  // Nine digits at a time, the remainders of repeated divisions by 10^9,
  // lowest first.
  constexpr std::uint32_t billion = 1000000000U;
  std::vector<std::uint32_t> rest = limbs_;
  std::vector<std::uint32_t> nines;
  while (!rest.empty()) {
    std::uint64_t remainder = 0;
    for (std::size_t i = rest.size(); i-- > 0;) {
      // The remainder is below 10^9, so the quotient of this step fits 32 bits.
      const std::uint64_t current = (remainder << 32) | rest[i];
      rest[i] = static_cast<std::uint32_t>(current / billion);
      remainder = current % billion;
    }
    while (!rest.empty() && rest.back() == 0) rest.pop_back();
    nines.push_back(static_cast<std::uint32_t>(remainder));
  }
  std::string digits = std::to_string(nines.back());
  for (std::size_t i = nines.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(nines[i]);
    // Groups below the highest need their inner zeros: 10^9 + 5 gives the groups 5 and 1, written
    // "1" and "000000005".
    digits.append(9 - part.size(), '0');
    digits += part;
  }
  return digits;
}

void BigUint::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

int compare(const BigUint& left, const BigUint& right) {
  // Without leading zero limbs, the number with more limbs is the larger.
  if (left.limbs_.size() != right.limbs_.size()) {
    return left.limbs_.size() < right.limbs_.size() ? -1 : 1;
  }
  for (std::size_t i = left.limbs_.size(); i-- > 0;) {
    if (left.limbs_[i] != right.limbs_[i]) return left.limbs_[i] < right.limbs_[i] ? -1 : 1;
  }
  return 0;
}

namespace {

// The whole numbers a * s, b * s, ... for the smallest s = 2^i * 5^j that
// makes all of them whole (10^k is taken as 2^k * 5^k, so that most of the
// scaling is shifts).
std::vector<BigUint> on_common_scale(std::initializer_list<const Scaled*> numbers) {
  int low2 = 0;
  int low5 = 0;
  bool first = true;
  for (const Scaled* number : numbers) {
    const int pow2 = number->pow2 + number->pow10;
    low2 = first ? pow2 : std::min(low2, pow2);
    low5 = first ? number->pow10 : std::min(low5, number->pow10);
    first = false;
  }
  std::vector<BigUint> whole;
  // The exponents left over are non-negative, as the multiplications require. For 5 * 2^-1 and 25
  // * 10^-1 both minimums are -1, and both numbers become 25.
  for (const Scaled* number : numbers) {
    BigUint value = number->mantissa;
    value.multiply_pow5(number->pow10 - low5);
    value.shift_left(number->pow2 + number->pow10 - low2);
    whole.push_back(value);
  }
  return whole;
}

}  // namespace

int compare(const Scaled& left, const Scaled& right) {
  const std::vector<BigUint> whole = on_common_scale({&left, &right});
  return compare(whole[0], whole[1]);
}

bool within(const Scaled& a, const Scaled& b, const Scaled& tolerance) {
  std::vector<BigUint> whole = on_common_scale({&a, &b, &tolerance});
  // The tolerance shares the scale, so the whole difference compares with it directly. Ordering
  // the two first keeps subtract within its precondition.
  BigUint& larger = compare(whole[0], whole[1]) >= 0 ? whole[0] : whole[1];
  const BigUint& smaller = compare(whole[0], whole[1]) >= 0 ? whole[1] : whole[0];
  larger.subtract(smaller);
  return compare(larger, whole[2]) <= 0;
}

}  // namespace exact
