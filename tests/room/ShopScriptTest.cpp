// The shop's six offers as the scene sets them up: each rank of both items
// once, under the object name the shop finds it by, with its description
// where the explanation table has it, and prices that rise with the rank.

#include "room/ShopScript.h"
#include "scenes/ShopScene.h"
#include "state/DataTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <variant>

namespace {

TEST(ShopOffers, EachRankOfBothItemsOnceWithItsDescriptionAndARisingPrice) {
  auto loaded = LoadDataTables(std::string(WUMBLES_SOURCE_DIR) + "/assets/tables");
  ASSERT_TRUE(std::holds_alternative<DataTables>(loaded)) << std::get<DataTablesError>(loaded).message;
  const ExplainData& explain = std::get<DataTables>(loaded).explainData;

  std::set<std::pair<int32_t, int32_t>> seen;
  int32_t previousPrice[3] = {0, 0, 0};
  for (const scenes::ShopOffer& o : scenes::ShopOffers()) {
    SCOPED_TRACE(o.object);
    const bool compass = o.category == ShopScript::CATEGORY_COMPASS;
    ASSERT_TRUE(compass || o.category == ShopScript::CATEGORY_WAND);
    ASSERT_GE(o.rank, 1);
    ASSERT_LE(o.rank, ShopScript::MAX_RANK);
    EXPECT_TRUE(seen.emplace(o.category, o.rank).second) << "sold twice";
    EXPECT_EQ(std::string(o.object), (compass ? "compass" : "wand") + std::to_string(o.rank));
    EXPECT_GT(o.price, previousPrice[o.category]) << "a higher rank must cost more";
    previousPrice[o.category] = o.price;
    // The description starts with the god naming the offer and ends, within
    // its eleven rows, by asking for the price test.
    ASSERT_LT(static_cast<size_t>(o.novelNo + ShopScript::DESCRIPTION_ROWS), explain.RowCount());
    EXPECT_FALSE(explain.textJa[static_cast<size_t>(o.novelNo)].empty());
    bool checks = false;
    for (int32_t k = o.novelNo; k <= o.novelNo + ShopScript::DESCRIPTION_ROWS && !checks; ++k)
      checks = explain.actionName[static_cast<size_t>(k)] == "CheckPrice";
    EXPECT_TRUE(checks) << "the description never asks CheckPrice";
  }
  EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
