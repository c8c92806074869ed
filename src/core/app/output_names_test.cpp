/*
 * Pins the exact names made from a drive and a charge label under the three naming choices, with
 * an ordinary VIN, an empty one and ones holding characters that must be replaced. The batch name
 * and the choice between a file's own VIN and the user's are checked the same way.
 */
#include "core/app/output_names.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strovik {
namespace {

// The byte count lies beyond the 24 characters nameStem keeps, so it must not show up in an
// expected name.
constexpr const char* kDriveLabel = "DRV  2012-05-03 14:22:10   1234 bytes";
constexpr const char* kChargeLabel = "CHG  2013-11-30 09:05:59   99 bytes";

TEST(OutputNames, FollowTheNamingChoice) {
    struct Case {
        const char* label;
        const char* vin;
        std::uint8_t choice;
        const char* name;
    };
    for (const Case& c : {
             Case{kDriveLabel, "1ABCD23E4FG567890", 0, "2012-05-03 14-22-10.csv"},
             Case{kDriveLabel, "1ABCD23E4FG567890", 1, "1ABCD23E4FG567890 D 2012-05-03 14-22-10.csv"},
             Case{kChargeLabel, "1ABCD23E4FG567890", 1, "1ABCD23E4FG567890 C 2013-11-30 09-05-59.csv"},
             Case{kDriveLabel, "1ABCD23E4FG567890", 2, "VIN1ABCD23E4FG567890 DRV  2012-05-03 14-22-10 Complete.csv"},
             // No VIN at all: the formats keep their blanks.
             Case{kDriveLabel, "", 1, " D 2012-05-03 14-22-10.csv"},
             Case{kChargeLabel, "", 2, "VIN CHG  2013-11-30 09-05-59 Complete.csv"},
             // A VIN can never take the name out of the folder.
             Case{kDriveLabel, "../../etc/x", 2, "VIN.._.._etc_x DRV  2012-05-03 14-22-10 Complete.csv"},
             Case{kDriveLabel, "a\\b:c*d?e\"f<g>h|i\x01j\x7Fk", 1, "a_b_c_d_e_f_g_h_i_j_k D 2012-05-03 14-22-10.csv"},
         })
        EXPECT_EQ(singleOutputName(c.label, c.vin, c.choice), c.name) << c.label << " / " << int(c.choice);
}

TEST(OutputNames, BatchNameCarriesTheUsersVinMadeSafe) {
    EXPECT_EQ(batchOutputName(""), "VIN BATCH.csv");
    EXPECT_EQ(batchOutputName("1ABCD23E4FG567890"), "VIN1ABCD23E4FG567890 BATCH.csv");
    // The tab is below 0x20 and turns into '_' like the slashes, while the dots stay.
    EXPECT_EQ(batchOutputName("x/../y\t"), "VINx_.._y_ BATCH.csv");
}

TEST(OutputNames, OwnVinCountsOnlyWithExactlySeventeenCharacters) {
    EXPECT_EQ(chooseVin("1ABCD23E4FG567890", "USER"), "1ABCD23E4FG567890");
    // One character short, at 16, so the user's text is taken.
    EXPECT_EQ(chooseVin("1ABCD23E4FG56789", "USER"), "USER");
    EXPECT_EQ(chooseVin("", "USER"), "USER");
}

}  // namespace
}  // namespace strovik
