// zembtool ops decode / track.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/run_command.h"

namespace zemb::test {
namespace {

// The first byte of each record is its type: 0x15 is 21, BendOp, and 0x16 is 22, TwistOp, as in
// the class table.
const char* const kBend = "15 00 01 08 00 01 00 00 00 FF 62 06 00 0B 00 02 00 00 00 00 54 02 FF 80 07 03";
const char* const kTwist = "16 00 00 12 00 03 00 00 00 C9 00 A2 02 E2 FE 38 06 D1 FD 80 07 9A 01";

// Runs the built zembtool with "ops" and the given arguments, and captures the exit code, stdout
// and stderr.
CommandResult ops(const std::string& args) { return runCommand(builtProgram("zembtool") + " ops " + args); }

TEST(OpsTool, DecodePrintsTheStoredRecord) {
    const CommandResult plasma = ops("decode 00 00 02 80 3C 8C 8C");
    ASSERT_EQ(plasma.exitCode, 0) << plasma.err;
    // Byte parameters print as kind 1 and triples as kind 3, each with its stored size and its
    // bytes in lowercase hex, all as one JSON line.
    EXPECT_EQ(plasma.out,
              "{\"type\":0,\"class\":\"PlasmaOp\",\"category\":1,\"paramCount\":4,\"length\":7,\"params\":["
              "{\"kind\":1,\"size\":1,\"hex\":\"00\"},{\"kind\":1,\"size\":1,\"hex\":\"02\"},"
              "{\"kind\":1,\"size\":1,\"hex\":\"80\"},{\"kind\":3,\"size\":3,\"hex\":\"3c8c8c\"}]}\n");

    const CommandResult bend = ops(std::string("decode '") + kBend + "'");
    ASSERT_EQ(bend.exitCode, 0) << bend.err;
    const auto json = nlohmann::json::parse(bend.out);
    EXPECT_EQ(json["class"], "BendOp");
    EXPECT_EQ(json["category"], 3);
    EXPECT_EQ(json["length"], 26);
    const auto& track = json["params"][2];
    // A track prints as kind -1 with the size of its decoded buffer: 2 header bytes plus 4 floats
    // of 4 bytes each is 18. It also shows lastKey and the floats, and length counts all 26 bytes
    // of the record.
    EXPECT_EQ(track["kind"], -1);
    EXPECT_EQ(track["size"], 18);
    EXPECT_EQ(track["hex"], "0100000000000000803f0040cc4100000000");
    EXPECT_EQ(track["lastKey"], 1);
    EXPECT_EQ(track["floats"], nlohmann::json::parse("[0,1,25.53125,0]"));
    // Printed floats read back as the exact single-precision values.
    EXPECT_EQ(static_cast<float>(json["params"][3]["floats"][5].get<double>()), 3.0f * 0.003921569f);
}

TEST(OpsTool, TrackEvaluatesAsTheClassReadsIt) {
    // --param picks the parameter index, and each --t adds one {t, value, active} object in the
    // order the times were given. At 31, after the last key, the track is no longer active.
    const CommandResult twist = ops(std::string("track '") + kTwist + "' --param 2 --t 10.53125 --t 12.765625 --t 31");
    ASSERT_EQ(twist.exitCode, 0) << twist.err;
    const auto json = nlohmann::json::parse(twist.out);
    ASSERT_EQ(json.size(), 3u);
    EXPECT_EQ(json[0]["t"], 10.53125);
    EXPECT_EQ(json[0]["value"], -4.46875);
    EXPECT_EQ(json[0]["active"], true);
    EXPECT_EQ(json[2]["value"], 6.40625);
    EXPECT_EQ(json[2]["active"], false);

    // NodeAnimatorOp: vector keys (0, 1, 2, 3) and (10, 5, 6, 7).
    const CommandResult animator =
        ops("track 20 00 12 00 01 00 00 00 40 00 80 00 C0 00 80 02 40 01 80 01 C0 01 "
            "02 00 00 00 02 00 00 00 00 --param 1 --t 10 --t 20");
    ASSERT_EQ(animator.exitCode, 0) << animator.err;
    // At 10, the last key's time, the track is still active. At 20 the value stays at the last
    // key's vector, but the track is no longer active.
    EXPECT_EQ(nlohmann::json::parse(animator.out),
              nlohmann::json::parse(R"([{"t":10,"value":[5,6,7],"active":true},)"
                                    R"({"t":20,"value":[5,6,7],"active":false}])"));
}

TEST(OpsTool, BadInputGivesOneLineAndStatus2) {
    const std::string cases[] = {
        "decode 1",                                      // odd hex
        "decode 0g",                                     // not hex
        "decode",                                        // nothing
        "decode 15 00 01 08 00",                         // truncated
        "decode 23",                                     // unknown type 35
        "track 00 00 02 80 3C 8C 8C --param 1 --t 0",    // not a track
        std::string("track '") + kTwist + "' --param 5 --t 0",  // no such parameter
        std::string("track '") + kTwist + "' --param 2",        // no time
        std::string("track '") + kTwist + "' --param 2 --t x",  // bad time
        std::string("track '") + kTwist + "' --t 1",            // no parameter
        "frobnicate 00",
    };
    for (const std::string& args : cases) {
        const CommandResult r = ops(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args;
        ASSERT_FALSE(r.err.empty()) << args;
        // find returns the first newline, so being at size - 1 means stderr holds exactly one line
        // ending in a newline.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << args << ": " << r.err;
    }
}

}  // namespace
}  // namespace zemb::test
