// The zones that share a face, and the time steps that clear and mirror only their pairs: ACCM
// adds to no other pair, and a step cleared or mirrored through the partners leaves the matrix
// exactly as one cleared or mirrored whole.
#include "budget/exchange_partners.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "budget/accm.h"
#include "budget/accumulation_state.h"
#include "budget/term_labels.h"
#include "budgetfile/record_in_memory.h"
#include "tests/budget/accm_fixture.h"

namespace varnostelk {
namespace {

std::vector<std::uint16_t> partnersOf(const ExchangePartners& partners, std::int32_t zone) {
  const auto span = partners.of(zone);
  return {span.begin(), span.end()};
}

TEST(ExchangePartners, AreTheZonesAcrossEveryFaceInEveryDirection) {
  // Layer 1: 1 2 2 / 3 3 0; layer 2: 5 5 5 / 5 5 5.
  const std::vector<std::int32_t> zones = {1, 2, 2, 3, 3, 0, 5, 5, 5, 5, 5, 5};
  const auto partners = ExchangePartners::find(zones, makeGrid(3, 2, 2), 40);
  ASSERT_TRUE(partners.has_value());
  EXPECT_EQ(partners->highestZone(), 40);
  EXPECT_EQ(partnersOf(*partners, 0), (std::vector<std::uint16_t>{2, 3, 5}));
  EXPECT_EQ(partnersOf(*partners, 1), (std::vector<std::uint16_t>{2, 3, 5}));
  EXPECT_EQ(partnersOf(*partners, 2), (std::vector<std::uint16_t>{0, 1, 3, 5}));
  EXPECT_EQ(partnersOf(*partners, 3), (std::vector<std::uint16_t>{0, 1, 2, 5}));
  EXPECT_EQ(partnersOf(*partners, 4), std::vector<std::uint16_t>{});
  EXPECT_EQ(partnersOf(*partners, 5), (std::vector<std::uint16_t>{0, 1, 2, 3}));
  EXPECT_EQ(partnersOf(*partners, 40), std::vector<std::uint16_t>{});
}

TEST(ExchangePartners, AreLeftUnknownWhenMoreThanAnEighthOfThePairsShareAFace) {
  // Six pairs of four zones: any pair at all is more than an eighth of them.
  const std::vector<std::int32_t> zones = {1, 2, 3, 0};
  EXPECT_FALSE(ExchangePartners::find(zones, makeGrid(4, 1, 1), 3).has_value());
  EXPECT_FALSE(ExchangePartners::find(zones, makeGrid(4, 1, 1), 0).has_value());
}

bool sameBits(const FlowPair& a, const FlowPair& b) {
  return std::bit_cast<std::uint64_t>(a.in) == std::bit_cast<std::uint64_t>(b.in) &&
         std::bit_cast<std::uint64_t>(a.out) == std::bit_cast<std::uint64_t>(b.out);
}

// 120 zones in blocks of 2 x 2 x 1 cells, each block's zone drawn at random (one block in eleven
// in zone 0), and a constant-head cell now and then; values of Value (4-byte or 8-byte reals).
// The tally of known partners holds the whole matrix when it may take wholeBytes, else only the
// partners' pairs.
template <typename Value>
void expectStepsThroughPartnersBitForBit(std::size_t wholeBytes) {
  constexpr std::int32_t highestZone = 120;
  const GridSize grid = makeGrid(24, 20, 3);
  const auto cells = static_cast<std::size_t>(grid.cellCount);
  std::mt19937 random(20261221);
  std::vector<std::int32_t> blockZones(12 * 10 * 3);
  for (std::size_t block = 0; block < blockZones.size(); ++block) {
    blockZones[block] =
        block % 11 == 0 ? 0 : std::uniform_int_distribution<std::int32_t>(1, highestZone)(random);
  }
  std::vector<std::int32_t> zones(cells);
  for (std::int32_t k = 0; k < grid.layers; ++k) {
    for (std::int32_t i = 0; i < grid.rows; ++i) {
      for (std::int32_t j = 0; j < grid.columns; ++j) {
        zones[static_cast<std::size_t>((k * grid.rows + i) * grid.columns + j)] =
            blockZones[static_cast<std::size_t>((k * 10 + i / 2) * 12 + j / 2)];
      }
    }
  }
  ZoneFlowTally whole(highestZone, 50);
  ZoneFlowTally sparse(highestZone, 50);
  sparse.setExchangePartners(ExchangePartners::find(zones, grid, highestZone), wholeBytes);
  ASSERT_TRUE(sparse.exchangePartners().has_value());
  ASSERT_EQ(sparse.zoneExchangeMatrix.holdsPartnersOnly(), wholeBytes == 0);
  AccumulationState wholeState(zones, grid);
  AccumulationState sparseState(zones, grid);
  const auto expectSameMatrix = [&] {
    for (std::size_t a = 0; a <= highestZone; ++a) {
      for (std::size_t b = 0; b <= highestZone; ++b) {
        ASSERT_TRUE(sameBits(sparse.zoneExchangeMatrix[a][b], whole.zoneExchangeMatrix[a][b]))
            << "exchange " << a << ", " << b;
      }
    }
  };

  for (std::int32_t step = 1; step <= 3; ++step) {
    SCOPED_TRACE("time step " + std::to_string(step));
    whole.clearTimeStep(highestZone);
    sparse.clearTimeStep(highestZone);
    expectSameMatrix();
    std::vector<Value> constantHead(cells, Value{0});
    for (std::size_t c = static_cast<std::size_t>(step); c < cells; c += 37) constantHead[c] = 1;
    RecordForm form;
    form.storageForm = 1;
    for (auto [tally, state] : {std::pair{&whole, &wholeState}, std::pair{&sparse, &sparseState}}) {
      auto data = RecordInMemory<Value>::grid(constantHead);
      ACCM(*tally, constantHeadLabel, form, data, *state);
    }
    for (const TermLabel& label : {flowRightFaceLabel, flowFrontFaceLabel, flowLowerFaceLabel}) {
      std::vector<Value> values(cells);
      for (Value& value : values) value = std::uniform_real_distribution<Value>(-9, 9)(random);
      for (auto [tally, state] :
           {std::pair{&whole, &wholeState}, std::pair{&sparse, &sparseState}}) {
        auto data = RecordInMemory<Value>::grid(values);
        ACCM(*tally, label, form, data, *state);
      }
    }
    // Nothing outside the partners' pairs.
    for (std::int32_t a = 0; a <= highestZone; ++a) {
      std::vector<bool> partner(highestZone + 1, false);
      for (const std::uint16_t b : sparse.exchangePartners()->of(a)) partner[b] = true;
      for (std::int32_t b = 0; b <= highestZone; ++b) {
        if (!partner[static_cast<std::size_t>(b)]) {
          EXPECT_EQ(whole.zoneExchangeMatrix[a][b], FlowPair{}) << "exchange " << a << ", " << b;
        }
      }
    }
    whole.mirrorExchanges(highestZone);
    sparse.mirrorExchanges(highestZone);
    expectSameMatrix();
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(ExchangePartners, TimeStepsThroughThemHoldTheMatrixOfEveryPairBitForBit) {
  for (const std::size_t wholeBytes : {std::size_t{0}, ExchangeMatrix::wholeMatrixBytes * 64}) {
    SCOPED_TRACE(wholeBytes == 0 ? "the partners' pairs held" : "the whole matrix held");
    expectStepsThroughPartnersBitForBit<float>(wholeBytes);
    expectStepsThroughPartnersBitForBit<double>(wholeBytes);
  }
}

}  // namespace
}  // namespace varnostelk
