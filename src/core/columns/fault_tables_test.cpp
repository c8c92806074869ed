/*
 * Pins the fault tables and their match rule to known results: which table a model gets, how seven
 * fault bytes become a mask, which entries match and in what order, and the exact texts. The
 * matching tests build a mask, run it and a drive-controller code over one model's table, and
 * compare positions or texts. The table tests read the entries directly and hold models 1 and 2
 * against model 0. Positions are written out as numbers, so adding, removing or moving a table row
 * means updating the cases here.
 */
#include "core/columns/fault_tables.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace strovik {
namespace {

using FaultBytes = std::array<std::uint8_t, 7>;

struct Match {
    std::size_t index;  // 0-based position in the model's table
    std::string text;   // "display : description"
};

// Walks the table by index rather than through forEachMatchingFault, because that template hands
// over the entry without its position. It uses the same mask conversion and the same
// faultEntryMatches, so table order is kept; a row that matches nothing gives an empty vector.
std::vector<Match> matchesFor(int model, const FaultBytes& bytes, std::uint8_t code) {
    std::uint64_t mask = 0;
    bigToLittleEndian7(bytes, mask);
    const auto table = faultTableFor(model);
    std::vector<Match> found;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (faultEntryMatches(table[i], mask, code))
            found.push_back({i, std::string(table[i].displayText) + " : " + std::string(table[i].description)});
    }
    return found;
}

// Comparing data() pointers proves that the span views the global table itself, not an equal copy.
// Code that keeps pointers to entries, as matchingFaults does, relies on that.
TEST(FaultTables, EachModelSelectsItsTableAndCount) {
    EXPECT_EQ(faultTableFor(0).data(), faultList.data());
    EXPECT_EQ(faultTableFor(1).data(), faultListQuenta.data());
    EXPECT_EQ(faultTableFor(2).data(), faultListMorvane.data());
    EXPECT_EQ(faultTableFor(0).size(), 133u);
    EXPECT_EQ(faultTableFor(1).size(), 105u);
    EXPECT_EQ(faultTableFor(2).size(), 106u);
}

TEST(BigToLittleEndian7, FirstByteIsMostSignificantLowByteAlwaysZero) {
    struct Case {
        FaultBytes bytes;
        std::uint64_t mask;
    };
    // Byte i lands at bits 63-8i down to 56-8i: 0x80 in byte 0 is bit 63, and 0x01 in byte 6 is
    // bit 8. The mixed pattern gives each byte its own value, so two swapped bytes would show up.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, 0},
        {{0x80, 0, 0, 0, 0, 0, 0}, std::uint64_t{1} << 63},
        {{0, 0, 0, 0, 0, 0, 0x01}, std::uint64_t{1} << 8},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD}, 0x0123456789ABCD00ULL},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFFFFFFF00ULL},
    };
    for (const auto& c : cases) {
        // Starts from a non-zero mask so that a conversion which only ORs bits in, without first
        // clearing the output, fails even for the all-zero case.
        std::uint64_t mask = 0xDEAD;
        bigToLittleEndian7(c.bytes, mask);
        EXPECT_EQ(mask, c.mask);
    }
}

// Mask bit 8 (byte 6, bit 0) sits out of bit order in the table, between
// the entries of bits 45 and 44, and is printed in that place.
TEST(FaultMatching, AcNotConnectedKeepsItsTablePlace) {
    // Model 1 has the entry one place earlier, at 18 instead of 19, because its table has no row
    // for mask bit 49, which comes before this one.
    const struct {
        int model;
        std::size_t index;
    } cases[] = {{0, 19}, {1, 18}, {2, 19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const auto found = matchesFor(c.model, {0, 0, 0, 0, 0, 0, 0x01}, 0);
        // ASSERT rather than EXPECT, since found[0] is read next and must exist. A failure here
        // ends the whole test, so later models are not checked.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].index, c.index);
        EXPECT_EQ(found[0].text, "CONNECT AC POWER : AC Not Connected In Charge Mode");

        const auto table = faultTableFor(c.model);
        EXPECT_EQ(table[c.index - 1].matchValue, std::uint64_t{1} << 45);
        EXPECT_EQ(table[c.index + 1].matchValue, std::uint64_t{1} << 44);
    }
}

// What one model should print for a given input; an empty list means that no entry may match.
struct ModelCase {
    int model;
    std::vector<std::string> texts;
};

// Drops the positions, so that comparing two vectors checks the texts, their number and their
// order at once.
std::vector<std::string> textsOf(const std::vector<Match>& found) {
    std::vector<std::string> texts;
    for (const auto& m : found) texts.push_back(m.text);
    return texts;
}

// Byte 1 holds mask bits 55 to 48, so its value 0x02 is bit 49. Model 1 has no entry for that bit
// and must print nothing, while models 0 and 2 give it different texts.
TEST(FaultMatching, MaskBit49DiffersPerModel) {
    const ModelCase cases[] = {
        {0, {"SERVICE REQ'D H34  : Discharge Precharge Error"}},
        {1, {}},
        {2, {"SYSTEM FAULT A6  : AIM Module Not Responding"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textsOf(matchesFor(c.model, {0, 0x02, 0, 0, 0, 0, 0}, 0)), c.texts) << c.model;
}

// The fault bytes stay zero, so only drive-controller entries can match. Code 6 has a row in model
// 0 alone. Codes 0 and 100 have none in any table: 0 must not show up as a fault, and an unlisted
// code yields an empty result rather than a fallback text.
TEST(FaultMatching, DriveControllerCodesPerModel) {
    const struct {
        std::uint8_t code;
        ModelCase perModel[3];
    } cases[] = {
        {6, {{0, {"THERMAL CUTBACK D6  : DMC  Temperature Too High"}}, {1, {}}, {2, {}}}},
        {58,
         {{0, {"THERMAL CUTBACK S58  : SEVCON --  0x4602 Device too hot"}},
          {1, {"THERMAL CUTBACK S58  : SEVCON --  0x4602 Device too hot"}},
          {2, {"THERMAL CUTBACK S58  : SEVCON --  0x4602 Device too hot"}}}},
        {50,
         {{0, {"SERVICE REQ'D S50  : SEVCON --  0x4481 Handbrake"}},
          {1, {"SYSTEM FAULT S50  : SEVCON --  0x4481 Handbrake"}},
          {2, {"SYSTEM FAULT S50  : SEVCON --  0x4481 Handbrake"}}}},
        {67,
         {{0, {"TWIST THROTTLE T0 0 : SEVCON --  0x4981 Throttle Fault"}},
          {1, {"TWIST THROTTLE T0 0 : SEVCON --  0x4981 Throttle Fault"}},
          {2, {"TWIST THROTTLE T0 0 : SEVCON --  0x4981 Throttle Fault"}}}},
        {0, {{0, {}}, {1, {}}, {2, {}}}},
        {100, {{0, {}}, {1, {}}, {2, {}}}},
    };
    for (const auto& c : cases) {
        for (const auto& m : c.perModel)
            EXPECT_EQ(textsOf(matchesFor(m.model, {}, c.code)), m.texts)
                << "code " << int{c.code} << " model " << m.model;
    }
}

// Byte 3 holds mask bits 39 to 32, so 0x30 sets bits 37 and 36. Both entries must appear: equal
// display texts are not merged into one.
TEST(FaultMatching, DashBitsShareDisplayTextButNotDescription) {
    const auto found = matchesFor(0, {0, 0, 0, 0x30, 0, 0, 0}, 0);
    EXPECT_EQ(textsOf(found), (std::vector<std::string>{
                                  "DASH OFF - NO MESSAGE : Dash not connected, or not working",
                                  "DASH OFF - NO MESSAGE : Dash CAN Processor Failure",
                              }));
}

// 0xFF sets just bits 7 to 0, which the conversion of seven bytes leaves at zero, and code 0 keeps
// the drive-controller entries out. An entry that matched here would be keyed to a bit no log row
// can set.
TEST(FaultMatching, LowMaskByteNeverMatches) {
    for (int model = 0; model < 3; ++model) {
        for (const FaultEntry& e : faultTableFor(model)) EXPECT_FALSE(faultEntryMatches(e, 0xFF, 0)) << model;
    }
}

// All bits set and a code with an entry: every vehicle fault plus that one
// code, in table order.
TEST(FaultMatching, EverythingSetMatchesAllVehicleFaultsAndTheCode) {
    const FaultBytes all{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Seven bytes give 56 bits, hence 56 vehicle faults; model 1 lacks bit 49 and has 55. Code 99
    // is the last row of each table, so its index is the table size less one, such as 133 - 1 =
    // 132.
    const struct {
        int model;
        std::size_t vehicleFaults;
        std::size_t codeIndex;
        const char* codeText;
    } cases[] = {
        {0, 56, 132, "SERVICE REQ'D S99  : SEVCON --  0x54c8 Mosfet s/c M3 Bottom"},
        {1, 55, 104, "SYSTEM FAULT S99  : SEVCON --  0x54c8 Mosfet s/c M3 Bottom"},
        {2, 56, 105, "SYSTEM FAULT S99  : SEVCON --  0x54c8 Mosfet s/c M3 Bottom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const auto found = matchesFor(c.model, all, 99);
        ASSERT_EQ(found.size(), c.vehicleFaults + 1);
        // The vehicle faults fill the front of the table without gaps, so the n-th match must also
        // be the n-th row. The code's single entry then comes last.
        for (std::size_t i = 0; i < c.vehicleFaults; ++i) EXPECT_EQ(found[i].index, i);
        EXPECT_EQ(found.back().index, c.codeIndex);
        EXPECT_EQ(found.back().text, c.codeText);
    }
}

// Exact texts, with their trailing and doubled blanks, and the rows where
// models 1 and 2 carry texts of their own.
TEST(FaultTables, ExactTextsSpotChecks) {
    // Indexes 82 and 83 of model 0 lie on either side of a seam: rows 56 to 82 exist in that model
    // only. The row after the seam therefore turns up in model 2 at 83 - 27 = 56, with its prefix
    // renamed.
    const struct {
        int model;
        std::size_t index;
        std::uint32_t faultNumber;
        std::string_view display;
        std::string_view description;
    } cases[] = {
        {0, 0, 142, "SERVICE REQ'D V1 ", "VCU Temperature Too High"},
        {1, 0, 142, "SYSTEM FAULT V1 ", "VCU Temperature Too High"},
        {0, 4, 138, "SERVICE REQ'D D4 ", "DMC Not Communicating "},
        {0, 15, 127, "ALLOW COOLDOWN B35 ", "Battery Fault: Over Temperature Shutdown"},
        {0, 31, 107, "RECHARGE REQUIRED  B53 ", "Battery Fault: Critically discharged warning "},
        {2, 31, 107, "RECHARGE REQUIRED  B53 ", "Battery Fault: Critically discharged warning "},
        {0, 55, 83, "SERVICE MODE", "Diagnostic Cable Connected"},
        {1, 54, 83, "SERVICE MODE", "Diagnostic Cable Connected"},
        {0, 56, 82, "SERVICE REQ'D D9 ", "DMC -- Internal Memory Error"},
        {0, 79, 82, "SERVICE REQ'D D33 ",
         "DMC @ demand 0 drive current > 50A. In Braking the current must be negative"},
        {0, 82, 82, "SERVICE REQ'D D17 ", "DMC -- Battery Voltage Too Low"},
        {0, 83, 82, "SERVICE REQ'D S50 ", "SEVCON --  0x4481 Handbrake"},
        {2, 56, 82, "SYSTEM FAULT S50 ", "SEVCON --  0x4481 Handbrake"},
        {1, 64, 82, "THERMAL CUTBACK S59 ", "SEVCON --  0x4603 Motor in thermal c/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "model " << c.model << " index " << c.index);
        const FaultEntry& e = faultTableFor(c.model)[c.index];
        EXPECT_EQ(e.faultNumber, c.faultNumber);
        EXPECT_EQ(e.displayText, c.display);
        EXPECT_EQ(e.description, c.description);
    }
}

// Models 1 and 2 only rename "SERVICE REQ'D" and otherwise carry model 0's
// texts, apart from the rows with texts of their own. Comparing the tables
// entry by entry catches a slip in any one of them.
TEST(FaultTables, VariantsFollowModelZero) {
    const std::string_view oldPrefix = "SERVICE REQ'D";
    // Swaps the prefix and keeps the rest, blanks included: "SERVICE REQ'D V1 " becomes "SYSTEM
    // FAULT V1 ". Texts with another beginning, such as "SERVICE MODE", come back unchanged.
    auto renamed = [&](std::string_view text) {
        return text.starts_with(oldPrefix) ? "SYSTEM FAULT" + std::string(text.substr(oldPrefix.size()))
                                           : std::string(text);
    };
    // The vehicle faults that carry texts of their own in models 1 and 2.
    struct OwnText {
        int bit;
        std::string_view display;
        std::string_view description;
    };
    // Looked up by mask bit, not by position, because positions differ between the models. Both
    // texts are compared exactly, so a trailing blank counts.
    const OwnText ownTexts[] = {
        {49, "SYSTEM FAULT A6 ", "AIM Module Not Responding"},  // model 2 only
        {48, "BATTERY TOO HOT ",
         "Battery Fault: Over Temperature Shutdown, with different temperature limit for Drive or Charge"},
        {42, "BATTERY TOO COLD ", "Battery Fault: Battery is too cold to charge"},
        {41, "BATTERY TOO COLD ", "Battery Fault: Battery is too cold to drive"},
        {40, "SYSTEM FAULT C3 ", "Battery Fault: Safety Interlock is open"},
        {39, "SYSTEM FAULT B67 ", "Battery Fault: Battery tried to activate Fuse protection"},
        {38, "SYSTEM FAULT B48 ", "Battery Fault: Battery EEprom Malfunction"},
        {35, "SYSTEM FAULT C4 ", "Charger Fan Current Too High"},
        {34, "SYSTEM FAULT H52 ", "Gear Select or Side Stand Sensor Failure"},
        {26, "SYSTEM FAULT B60 ", "Battery Fault: Temperature Calibration Values were lost"},
        {25, "SYSTEM FAULT B61 ", "Battery Fault: Current Calibration Values were lost"},
        {24, "SYSTEM FAULT B62 ", "Battery Fault: One or more Heaters Failed"},
        {23, "SYSTEM FAULT B63 ", "Battery Fault: Battery Fan Failed"},
    };
    // Gives null when the entry should follow model 0's text. The kind is tested first because
    // matchValue is a mask bit in vehicle entries but a controller code in the others.
    auto ownTextOf = [&](const FaultEntry& e) -> const OwnText* {
        if (e.kind != FAULT_KIND_VEHICLE) return nullptr;
        for (const auto& o : ownTexts)
            if (e.matchValue == std::uint64_t{1} << o.bit) return &o;
        return nullptr;
    };

    // Leaves out rows 56 to 82, which are 27 entries: 133 - 27 = 106, the size of model 2. Model 1
    // also drops bit 49 and ends at 105.
    std::vector<FaultEntry> expectedShared;  // model 0 without table B
    for (std::size_t i = 0; i < faultList.size(); ++i)
        if (i < 56 || i >= 83) expectedShared.push_back(faultList[i]);

    for (int model : {1, 2}) {
        const auto table = faultTableFor(model);
        // j counts rows of the variant table and moves on its own, since a skipped model 0 row
        // must not use one up.
        std::size_t j = 0;
        for (const FaultEntry& e : expectedShared) {
            // Skips before j advances; otherwise each later row of model 1 would be compared with
            // its neighbour.
            if (model == 1 && e.matchValue == std::uint64_t{1} << 49 && e.kind == FAULT_KIND_VEHICLE) continue;
            SCOPED_TRACE(::testing::Message() << "model " << model << " index " << j);
            // Stops the test before table[j] could read past the end of a table that is too short.
            ASSERT_LT(j, table.size());
            const FaultEntry& v = table[j++];
            EXPECT_EQ(v.kind, e.kind);
            EXPECT_EQ(v.faultNumber, e.faultNumber);
            EXPECT_EQ(v.matchValue, e.matchValue);
            if (const OwnText* own = ownTextOf(e)) {
                EXPECT_EQ(v.displayText, own->display);
                EXPECT_EQ(v.description, own->description);
            } else {
                EXPECT_EQ(v.displayText, renamed(e.displayText));
                EXPECT_EQ(v.description, e.description);
            }
        }
        // The loop ends with model 0's rows, so extra rows at the end of a variant table would go
        // unnoticed without this check.
        EXPECT_EQ(j, table.size());
    }
}

// Model 0's vehicle faults cover mask bits 63..9 once each, plus bit 8.
TEST(FaultTables, VehicleFaultsCoverEachMaskBitOnce) {
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < 56; ++i) {
        ASSERT_EQ(faultList[i].kind, FAULT_KIND_VEHICLE);
        // A bit already seen means that two rows share it, and one set bit would then print two
        // faults. The comparison after the loop finds the opposite slip, a bit that no row covers.
        EXPECT_EQ(seen & faultList[i].matchValue, 0u) << i;
        seen |= faultList[i].matchValue;
    }
    EXPECT_EQ(seen, 0xFFFFFFFFFFFFFF00ULL);
    for (std::size_t i = 56; i < faultList.size(); ++i) EXPECT_EQ(faultList[i].kind, FAULT_KIND_DMC) << i;
}

}  // namespace
}  // namespace strovik
