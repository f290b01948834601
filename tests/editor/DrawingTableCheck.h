#pragma once
// Checks shared by the drawing-table tests: the tree the position tables
// describe, and that the records agree with it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/InfoBDA.h"

// One base drawing: its slot first, then the slots of its sub-drawings.
using TreeSlots = std::vector<std::vector<int32_t>>;

// Every count and every position within the counts is as expected, the
// listed records are in use, every other record is free and nSlotUsed
// matches.
inline void ExpectTree(const TreeSlots& tree, const std::string& strWhere)
{
    SCOPED_TRACE(strWhere);
    const InfoBDAHeader& h = g_InfoBDA;
    ASSERT_EQ(h.nMainBDI, static_cast<int32_t>(tree.size()));
    std::set<int32_t> setUsed;
    for (size_t k = 0; k < tree.size(); ++k) {
        EXPECT_EQ(h.idxSlotMain[k], tree[k][0]) << "base " << k;
        ASSERT_EQ(h.nSubBDI[k], static_cast<int32_t>(tree[k].size()) - 1) << "base " << k;
        for (size_t j = 1; j < tree[k].size(); ++j)
            EXPECT_EQ(h.idxSlotSub[k][j - 1], tree[k][j]) << "base " << k << " sub " << j - 1;
        setUsed.insert(tree[k].begin(), tree[k].end());
    }
    EXPECT_EQ(h.nSlotUsed, static_cast<int32_t>(setUsed.size()));
    for (int32_t i = 0; i < h.nSlotAlloc; ++i)
        EXPECT_EQ(h.pBDI[i].bUse, setUsed.count(i) ? 1 : 0) << "slot " << i;
}

// A byte copy of the header and the records, to compare against after an
// operation that must change nothing.
struct TableSnapshot {
    InfoBDAHeader h;
    std::vector<BDInfo> bufRecords;
    TableSnapshot() : bufRecords(g_InfoBDA.pBDI, g_InfoBDA.pBDI + g_InfoBDA.nSlotAlloc)
    {
        std::memcpy(&h, &g_InfoBDA, sizeof(h));
    }
    bool Unchanged() const
    {
        return std::memcmp(&h, &g_InfoBDA, sizeof(h)) == 0
            && (bufRecords.empty()
                || std::memcmp(bufRecords.data(), g_InfoBDA.pBDI, sizeof(BDInfo) * bufRecords.size()) == 0);
    }
};
